qlx_add_bench(bench_serialframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_serialframe.cpp
  LIBS qlx_serialframe)
