# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# "分享到课堂" in the experiment window, on the loopback.
qlx_add_test(ui_classview_share_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/classview_share_test.cpp
  LIBS qlx_ui Qt6::WebSockets
  TIMEOUT 120)
add_dependencies(ui_classview_share_tests qlx_resources)
# A run of the collector emulator followed by a page on the loopback.
qlx_add_test(ui_classview_live_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/classview_live_test.cpp
  LIBS qlx_ui qlx_testharness Qt6::WebSockets
  LABELS integration
  TIMEOUT 300)
add_dependencies(ui_classview_live_tests Portlink Gaugeterm collector-emulator qlx_resources)
