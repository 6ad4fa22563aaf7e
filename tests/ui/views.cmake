qlx_add_test(ui_grid_table_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/GridTableTest.cpp
  LIBS qlx_ui)
target_include_directories(ui_grid_table_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/views)
