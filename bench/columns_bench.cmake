qlx_add_bench(columns_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/columns_bench.cpp LIBS qlx_engine)
