# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The collector lost in the middle of a run and back again, through the experiment
# window, the real run-time libraries and the collector emulator.
qlx_add_test(ui_exp_link_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exp_link_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 300)
add_dependencies(ui_exp_link_tests Portlink Gaugeterm collector-emulator qlx_resources)
