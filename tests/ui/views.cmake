# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(ui_grid_table_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/GridTableTest.cpp
  LIBS qlx_ui)
qlx_add_test(ui_meter_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/MeterTest.cpp
  LIBS qlx_ui)
qlx_add_test(ui_formula_editor_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/FormulaEditorTest.cpp
  LIBS qlx_ui)
# A run from the collector emulator shown in a table and a meter.
qlx_add_test(ui_live_table_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/LiveTableTest.cpp
  LIBS qlx_ui qlx_testharness
  TIMEOUT 180)
add_dependencies(ui_live_table_test Portlink Gaugeterm collector-emulator qlx_resources)
