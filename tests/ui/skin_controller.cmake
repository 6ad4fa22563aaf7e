# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(ui_skin_controller_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_controller_test.cpp
  LIBS qlx_widgets qlx_widgetaudit)

qlx_add_test(ui_qt_translation_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/qt_translation_test.cpp
  LIBS qlx_widgets)
