# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(ui_accessible_names_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/accessible_names_test.cpp
  LIBS qlx_widgets)
