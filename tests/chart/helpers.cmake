qlx_add_test(chart_helpers_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HelpersTest.cpp
  LIBS qlx_chartmath Qt6::Test)
