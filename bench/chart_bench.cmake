# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Chart drawing: a graph with one million-point line against Qt Charts 6.4 (the
# peer, linked into this benchmark only), full draws, appends and zoomed redraws.
find_package(Qt6 COMPONENTS Charts REQUIRED)
qlx_add_bench(chart_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_bench.cpp
  LIBS qlx_chart Qt6::Charts Qt6::Widgets)
