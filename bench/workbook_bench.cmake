# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Saving and loading a workbook of 1,000,000 rows: seconds and peak memory.
qlx_add_bench(workbook_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_bench.cpp LIBS qlx_engine)
