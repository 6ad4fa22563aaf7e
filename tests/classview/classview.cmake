# The class view: its router, code and addresses alone; its server on the loopback.
qlx_add_test(classview_unit_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RequestRouterTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ShareCodeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ShareAddressTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ClassViewFrameTest.cpp
  LIBS qlx_classview)
qlx_add_test(classview_server_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClassViewServerTest.cpp
  LIBS qlx_classview Qt6::WebSockets
  TIMEOUT 120)
add_dependencies(classview_server_tests qlx_resources)
