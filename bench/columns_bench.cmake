# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_bench(columns_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/columns_bench.cpp LIBS qlx_engine)
