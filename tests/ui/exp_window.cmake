# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The experiment window through the real run-time libraries and the collector emulator.
qlx_add_test(ui_exp_window_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exp_window_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 600)
add_dependencies(ui_exp_window_tests Portlink Gaugeterm collector-emulator qlx_resources)
# The logo archive the build draws.
target_compile_definitions(ui_exp_window_tests PRIVATE QLX_LOGO_ARCHIVE="${QLX_BIN_DIR}/Zelt.dll")
