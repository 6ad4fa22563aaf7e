# CSV tables, the plain exchange format beside the stored-data files.
qlx_add_test(engine_csv_table_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CsvTableTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvHeaderCellTest.cpp
  LIBS qlx_engine)
