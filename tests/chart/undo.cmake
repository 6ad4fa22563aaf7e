qlx_add_test(chart_undo_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UndoStackTest.cpp
  LIBS qlx_chartmath)
