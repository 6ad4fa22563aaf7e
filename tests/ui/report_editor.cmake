# The report editor: outline, files, formatting, ruler, find, printing, links.
qlx_add_test(ui_report_editor_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report/report_editor_test.cpp
  LIBS qlx_ui)
# The picture, video and capture panels on a fake player and recorder, and playback
# of a small AVI through the real media framework.
qlx_add_test(ui_media_panels_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report/media_panels_test.cpp
  LIBS qlx_ui)
