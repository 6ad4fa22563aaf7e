# The sample filter and the acquisition thread with stand-ins for the link and the
# sensor library; the thread tests also run under ThreadSanitizer.
qlx_add_test(engine_filter_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filter_test.cpp ${CMAKE_CURRENT_LIST_DIR}/AcquisitionFakes.h
  LIBS qlx_engine
  LABELS unit tsan)
qlx_add_test(engine_acquire_thread_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/acquire_thread_test.cpp ${CMAKE_CURRENT_LIST_DIR}/AcquisitionFakes.h
  LIBS qlx_engine
  LABELS unit tsan)
