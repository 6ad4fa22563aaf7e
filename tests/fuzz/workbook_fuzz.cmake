qlx_add_fuzzer(workbook_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_fuzz.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/workbook_fuzz)
