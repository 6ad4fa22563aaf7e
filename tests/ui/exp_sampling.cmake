qlx_add_test(ui_exp_sampling_tests NO_QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exp_sampling_test.cpp
  LIBS qlx_ui)
