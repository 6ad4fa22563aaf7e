# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The guide's key table against the keys the experiment window answers, in every language.
qlx_add_test(ui_guide_keys_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/guide_keys_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 300)
add_dependencies(ui_guide_keys_tests Portlink Gaugeterm collector-emulator qlx_resources qlx_translations)
