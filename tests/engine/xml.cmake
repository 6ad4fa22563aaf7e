qlx_add_test(engine_xml_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XmlTest.cpp
  LIBS qlx_engine)
