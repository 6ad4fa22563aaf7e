qlx_add_test(chart_vectors_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VectorsTest.cpp
  LIBS qlx_chartmath)
