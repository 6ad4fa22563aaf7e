# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Self-painted widgets of the experiment window (the dial meter, the bar of kept runs)
# under the dark and high-contrast themes.
qlx_add_test(ui_themed_paint_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/themed_paint_test.cpp
  LIBS qlx_ui qlx_widgetaudit)
