# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(chart_axis_scale_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AxisScaleTest.cpp
  LIBS qlx_chartmath)
qlx_add_test(chart_axis_ticks_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AxisTicksTest.cpp
  LIBS qlx_chartmath)
qlx_add_test(chart_auto_range_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AutoRangeTest.cpp
  LIBS qlx_chartmath)
