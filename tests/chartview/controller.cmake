# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The chart controller: its tree, menus, styles, data table, fits and derived lines.
qlx_add_test(chartview_controller_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DerivedFitTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ModelFitDialogTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FitRangeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StraightenTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ThemedChartPartsTest.cpp
  LIBS qlx_ui qlx_chartview qlx_widgetaudit)
# A run on the collector emulator, then the controller's fit, derivative and column.
qlx_add_test(chartview_controller_live_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerLiveTest.cpp
  LIBS qlx_ui qlx_chartview qlx_testharness
  TIMEOUT 180)
add_dependencies(chartview_controller_live_tests Portlink Gaugeterm collector-emulator qlx_resources)
