# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The report editor: outline, files, formatting, ruler, find, printing, links.
qlx_add_test(ui_report_editor_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report/report_editor_test.cpp
  LIBS qlx_ui Qt6::PrintSupport)
# The picture, video and capture panels on a fake player and recorder.
qlx_add_test(ui_media_panels_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report/media_panels_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/SlowLeakStacks.cpp
  LIBS qlx_ui)
# Playback of a small AVI through the real media framework (without the leak check:
# see the test).
qlx_add_test(ui_media_playback_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report/media_playback_test.cpp
  LIBS qlx_ui)
# The report button and the content panels in the experiment window, against the
# collector emulator.
qlx_add_test(ui_report_window_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report/report_window_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/SlowLeakStacks.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 600)
add_dependencies(ui_report_window_tests Portlink Gaugeterm collector-emulator qlx_resources)
