qlx_add_test(calibration_link_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/calibration_link_test.cpp
  LIBS qlx_engine)
