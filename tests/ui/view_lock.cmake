# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A data table reloaded and a workbook saved while the view thread fetches a run
# from the collector emulator (also under ThreadSanitizer).
qlx_add_test(ui_view_lock_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/ViewLockLiveTest.cpp
  LIBS qlx_ui qlx_testharness
  LABELS tsan
  TIMEOUT 180)
add_dependencies(ui_view_lock_test Portlink Gaugeterm collector-emulator qlx_resources)
