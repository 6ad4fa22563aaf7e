# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Escape and Enter in every dialog of the program; Tab through a free page's panels.
qlx_add_test(ui_dialog_keys_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/DialogKeysTest.cpp
  LIBS qlx_ui qlx_widgetaudit)
