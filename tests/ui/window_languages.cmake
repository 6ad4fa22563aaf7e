# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program's form translation sources: finished, and holding the texts of the code.
qlx_add_test(ui_translation_sources_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/translation_sources_test.cpp
  LIBS Qt6::Core)

# Every window and dialog in Chinese, English and Russian on a 1024 x 768 screen.
qlx_add_test(ui_window_languages_tests CLASSROOM_SCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_languages_test.cpp
  LIBS qlx_ui qlx_testharness qlx_widgetaudit
  LABELS integration
  TIMEOUT 600)
add_dependencies(ui_window_languages_tests Portlink Gaugeterm collector-emulator qlx_resources qlx_translations)
