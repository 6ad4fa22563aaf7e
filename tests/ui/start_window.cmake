qlx_add_test(ui_start_window_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_window_test.cpp
  LIBS qlx_ui)
