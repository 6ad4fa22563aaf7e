# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs kept side by side through the experiment window against the collector emulator.
qlx_add_test(ui_exp_runs_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exp_runs_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 600)
add_dependencies(ui_exp_runs_tests Portlink Gaugeterm collector-emulator qlx_resources)
