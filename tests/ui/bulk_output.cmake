# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The bytes of a workbook and its table exports against files of earlier versions.
qlx_add_test(ui_bulk_output_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/BulkOutputTest.cpp
  LIBS qlx_ui)
