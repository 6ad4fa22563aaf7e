# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The chart frame: its series, tools and dialogs, offscreen.
qlx_add_test(chartview_frame_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameSeriesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FrameToolsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ChartDialogsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ChartSummaryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ChartKeysTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LineLookTest.cpp
  LIBS qlx_ui qlx_chartview Qt6::Network)
# The frame fed live from the collector emulator, and points crossing threads
# around a line's removal (also run under ThreadSanitizer).
qlx_add_test(chartview_frame_live_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameLiveTest.cpp
  LIBS qlx_ui qlx_chartview qlx_testharness
  LABELS tsan
  TIMEOUT 180)
add_dependencies(chartview_frame_live_tests Portlink Gaugeterm collector-emulator qlx_resources)
# The chart frame with its tool bar and controller, every chart dialog and the
# colour picker in Chinese, English and Russian on a 1024 x 768 screen.
qlx_add_test(chartview_languages_tests CLASSROOM_SCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChartLanguagesTest.cpp
  LIBS qlx_ui qlx_chartview qlx_widgetaudit)
add_dependencies(chartview_languages_tests qlx_resources qlx_translations)
# A paused run from the collector emulator: its gap live, read again and reopened.
qlx_add_test(chartview_frame_pause_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FramePauseTest.cpp
  LIBS qlx_ui qlx_chartview qlx_testharness
  TIMEOUT 180)
add_dependencies(chartview_frame_pause_tests Portlink Gaugeterm collector-emulator qlx_resources)
# The tangent, box zoom and undo of deleted points.
qlx_add_test(chartview_frame_analysis_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameAnalysisTest.cpp
  LIBS qlx_ui qlx_chartview)
