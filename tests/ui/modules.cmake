# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The modules loaded on first use: found and loaded, and each action that needs a
# missing one says so.
qlx_add_test(ui_modules_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modules_test.cpp
  LIBS qlx_ui)
