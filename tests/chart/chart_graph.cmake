# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(chart_graph_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GraphTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GraphFixture.h
  LIBS qlx_chart Qt6::Test
  GUI)
qlx_add_test(chart_series_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SeriesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GraphFixture.h
  LIBS qlx_chart Qt6::Test
  GUI)
qlx_add_test(chart_legend_marker_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LegendMarkerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GraphFixture.h
  LIBS qlx_chart Qt6::Test
  GUI)
qlx_add_test(chart_property_links_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PropertyLinksTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GraphFixture.h
  LIBS qlx_chart Qt6::Test
  GUI)
qlx_add_test(chart_shape_series_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShapeSeriesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GraphFixture.h
  LIBS qlx_chart Qt6::Test
  GUI)
qlx_add_test(chart_series_breaks_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SeriesBreaksTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GraphFixture.h
  LIBS qlx_chart Qt6::Test
  GUI)
