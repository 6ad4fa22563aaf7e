# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# CSV tables, the plain exchange format beside the stored-data files.
qlx_add_test(engine_csv_table_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CsvTableTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvHeaderCellTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CsvRowsPiecesTest.cpp
  LIBS qlx_engine)
