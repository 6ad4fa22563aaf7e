# The chart frame: its series, tools and dialogs, offscreen.
qlx_add_test(chartview_frame_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameSeriesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FrameToolsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ChartDialogsTest.cpp
  LIBS qlx_ui qlx_chartview)
