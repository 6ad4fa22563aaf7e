# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(chart_calculated_series_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CalculatedSeriesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GraphFixture.h
  LIBS qlx_chart Qt6::Test
  GUI)
