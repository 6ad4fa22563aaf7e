# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(ui_widget_text_audit_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/widget_text_audit_test.cpp
  LIBS qlx_widgetaudit)
