# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# An hour's run at 1.25 ms (two columns of 2,880,000 rows): package save and open,
# CSV export and the first chart draw, each against one second; memory while open.
qlx_add_bench(hour_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hour_bench.cpp LIBS qlx_ui qlx_chart Qt6::Widgets)
