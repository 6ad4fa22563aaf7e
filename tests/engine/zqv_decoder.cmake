qlx_add_test(engine_zqv_decoder_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zqv_decoder_test.cpp
  LIBS qlx_engine)
