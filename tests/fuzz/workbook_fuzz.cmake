# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_fuzzer(workbook_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_fuzz.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/workbook_fuzz)
