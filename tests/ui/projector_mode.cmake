# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The projector mode on a 1024 x 768 screen and a 1920 x 1080 one beside it, against
# the collector emulator. Its own test main gives the platform both screens.
add_library(qlx_testmain_two_screens STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
target_link_libraries(qlx_testmain_two_screens PUBLIC GTest::gtest GTest::gmock Qt6::Widgets Qt6::Test qlx_testpaths)
target_compile_definitions(qlx_testmain_two_screens PRIVATE QLX_TEST_CLASSROOM_SCREEN QLX_TEST_FULL_HD_SCREEN)

add_executable(ui_projector_mode_tests ${CMAKE_CURRENT_LIST_DIR}/projector_mode_test.cpp)
set_target_properties(ui_projector_mode_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(ui_projector_mode_tests PRIVATE qlx_ui qlx_testharness qlx_widgetaudit qlx_testmain_two_screens)
add_dependencies(ui_projector_mode_tests Portlink Gaugeterm collector-emulator qlx_resources qlx_translations)
math(EXPR _timeout "300 * ${QLX_TEST_TIMEOUT_FACTOR}")
gtest_discover_tests(ui_projector_mode_tests
  DISCOVERY_TIMEOUT 60
  PROPERTIES
    TIMEOUT ${_timeout}
    LABELS integration)
