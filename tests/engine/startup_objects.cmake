# Start-up through the real run-time libraries and the collector emulator.
qlx_add_test(startup_objects_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_objects_test.cpp
          ${CMAKE_SOURCE_DIR}/tests/portlink/PortlinkHarness.cpp
  LIBS qlx_engine
  LABELS integration)
target_include_directories(startup_objects_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/portlink)
add_dependencies(startup_objects_test Portlink Gaugeterm Gauge30 collector-emulator qlx_resources)
