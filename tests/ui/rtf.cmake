qlx_add_test(ui_rtf_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RtfTest.cpp
  LIBS qlx_rtf)
