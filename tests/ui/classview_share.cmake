# "分享到课堂" in the experiment window, on the loopback.
qlx_add_test(ui_classview_share_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/classview_share_test.cpp
  LIBS qlx_ui
  TIMEOUT 120)
add_dependencies(ui_classview_share_tests qlx_resources)
