# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Files built to freeze the program (packages, workbooks, CSV tables, ini files far
# beyond a school's): each refused or read in bounded memory, the reads off the main
# thread with Cancel.
qlx_add_test(ui_file_limits_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_limits_test.cpp
  LIBS qlx_ui ZLIB::ZLIB ${CMAKE_DL_LIBS}
  TIMEOUT 120)
add_dependencies(ui_file_limits_tests Gaugeterm qlx_resources)
