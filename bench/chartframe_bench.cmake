# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The chart frame: live appends, full and incremental repaints, a pan drag.
qlx_add_bench(chartframe_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/chartframe_bench.cpp LIBS qlx_ui qlx_chartview)
