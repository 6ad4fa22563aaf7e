# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(chart_axis_widget_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AxisWidgetTest.cpp
  LIBS qlx_chart
  GUI)
qlx_add_test(chart_axis_paint_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AxisPaintTest.cpp
  LIBS qlx_chart
  GUI)
qlx_add_test(chart_axis_caption_cache_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AxisCaptionCacheTest.cpp
  LIBS qlx_chart
  GUI)
