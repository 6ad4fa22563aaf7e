# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The trigger dialog, the photogate wizard with its gate dialog, and the rotation dialog.
qlx_add_test(ui_setup_dialogs_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/SetupDialogsTest.cpp
  LIBS qlx_ui)
# The experiment window's set-up buttons through the real libraries and the emulator.
qlx_add_test(ui_setup_dialogs_live_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_dialogs_live_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 300)
add_dependencies(ui_setup_dialogs_live_test Portlink Gaugeterm collector-emulator qlx_resources)
