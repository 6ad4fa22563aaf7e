# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The start window against the collector emulator: the link lets the read-out tool
# have the collector and takes it back for the next experiment.
qlx_add_test(ui_start_window_live_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_window_live_test.cpp
  LIBS qlx_ui qlx_testharness
  TIMEOUT 120)
add_dependencies(ui_start_window_live_tests Portlink Gaugeterm collector-emulator qlx_resources)
