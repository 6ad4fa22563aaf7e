# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Excel export's rows against libxlsxwriter's own and against what openpyxl reads.
qlx_add_test(ui_xlsx_export_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/XlsxExportTest.cpp
  LIBS qlx_ui PkgConfig::XLSXWRITER)
