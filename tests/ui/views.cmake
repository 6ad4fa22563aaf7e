qlx_add_test(ui_grid_table_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/GridTableTest.cpp
  LIBS qlx_ui)
target_include_directories(ui_grid_table_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/views)
qlx_add_test(ui_meter_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/MeterTest.cpp
  LIBS qlx_ui)
target_include_directories(ui_meter_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/views)
qlx_add_test(ui_formula_editor_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/FormulaEditorTest.cpp
  LIBS qlx_ui)
target_include_directories(ui_formula_editor_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/views)
