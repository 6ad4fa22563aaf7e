qlx_add_test(chart_initext_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/IniTextTest.cpp
  LIBS qlx_chartmath)
