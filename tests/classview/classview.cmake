# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The class view: its router, code and addresses alone; its server on the loopback.
qlx_add_test(classview_unit_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RequestRouterTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ShareCodeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ShareAddressTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ClassViewFrameTest.cpp
  LIBS qlx_classview)
qlx_add_test(classview_server_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClassViewServerTest.cpp
  LIBS qlx_classview Qt6::WebSockets
  TIMEOUT 300)
add_dependencies(classview_server_tests qlx_resources)
# The page in Debian's chromium, headless, against a server on the loopback; Debian's own
# Python, which has python3-selenium.
add_test(NAME classview_page_browser_test
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/page_browser_test.py $<TARGET_FILE:qlx-classview-feed> ${QLX_BIN_DIR}
          ${CMAKE_BINARY_DIR}/classview-shots)
math(EXPR _timeout "180 * ${QLX_TEST_TIMEOUT_FACTOR}")
set_tests_properties(classview_page_browser_test PROPERTIES TIMEOUT ${_timeout} LABELS integration)
add_dependencies(classview_server_tests qlx-classview-feed)
