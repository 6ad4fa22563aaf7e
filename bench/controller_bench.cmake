# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The chart controller: filling its data table, a pan drag with fitted curves.
qlx_add_bench(controller_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/controller_bench.cpp LIBS qlx_ui qlx_chartview)
