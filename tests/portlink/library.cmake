# Through the real libPortlink.so, bound by name as the programs bind it, against
# the collector emulator on a pseudo-terminal.
qlx_add_test(portlink_library_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PortlinkLibraryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PortlinkHarness.cpp ${CMAKE_CURRENT_LIST_DIR}/PortlinkHarness.h
  LIBS Qt6::Core
  LABELS tsan)
target_include_directories(portlink_library_test PRIVATE ${CMAKE_SOURCE_DIR}/portlink)
add_dependencies(portlink_library_test Portlink collector-emulator)
