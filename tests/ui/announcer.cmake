# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What a screen reader is told without a change of focus.
qlx_add_test(ui_announcer_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/announcer_test.cpp
  LIBS qlx_widgets)
