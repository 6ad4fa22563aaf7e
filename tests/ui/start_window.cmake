# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(ui_start_window_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_window_test.cpp
  LIBS qlx_ui)
