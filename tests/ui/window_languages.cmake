# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program's form translation sources: finished, and holding the texts of the code.
qlx_add_test(ui_translation_sources_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/translation_sources_test.cpp
  LIBS Qt6::Core)

# Every window and dialog in Chinese, English and Russian on a 1024 x 768 screen.
qlx_add_test(ui_window_languages_tests CLASSROOM_SCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_languages_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/SlowLeakStacks.cpp
  LIBS qlx_ui qlx_testharness qlx_widgetaudit
  LABELS integration
  TIMEOUT 600)
add_dependencies(ui_window_languages_tests Portlink Gaugeterm collector-emulator qlx_resources qlx_translations)

# The same windows on a 150 % and a 200 % desktop of the same room: no text cut.
math(EXPR _timeout "1800 * ${QLX_TEST_TIMEOUT_FACTOR}")
foreach(_scale 1.5 2)
  string(REPLACE "." "_" _name "ui_window_languages_scale_${_scale}")
  add_test(NAME ${_name} COMMAND ui_window_languages_tests --gtest_filter=Languages/WindowLanguages.*)
  set_tests_properties(${_name} PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=${_scale}" TIMEOUT ${_timeout} LABELS integration)
endforeach()
