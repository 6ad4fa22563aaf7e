# The chart controller: its tree, menus, styles, data table, fits and derived lines.
qlx_add_test(chartview_controller_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DerivedFitTest.cpp
  LIBS qlx_ui qlx_chartview)
