# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

add_library(fake_portlink MODULE ${CMAKE_CURRENT_LIST_DIR}/fake_portlink.cpp)
set_target_properties(fake_portlink PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

qlx_add_test(device_link_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_link_test.cpp
  LIBS qlx_engine)
add_dependencies(device_link_test fake_portlink)
target_compile_definitions(device_link_test PRIVATE FAKE_PORTLINK_PATH="$<TARGET_FILE:fake_portlink>")
