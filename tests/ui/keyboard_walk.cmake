# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The keyboard walk the window tests make, on windows built to show each fault.
qlx_add_test(ui_keyboard_walk_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_walk_test.cpp
  LIBS qlx_widgetaudit)
