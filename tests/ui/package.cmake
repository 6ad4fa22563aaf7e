# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Experiment packages: save, open, the guide converter and hostile packages.
qlx_add_test(ui_package_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/package_test.cpp
  LIBS qlx_ui PkgConfig::LIBZIP
  TIMEOUT 600)
add_dependencies(ui_package_tests Gaugeterm qlx_resources)
qlx_add_test(ui_import_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/import_test.cpp
  LIBS qlx_ui
  TIMEOUT 600)
add_dependencies(ui_import_tests Gaugeterm qlx_resources)
qlx_add_test(ui_package_live_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/package_live_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 300)
add_dependencies(ui_package_live_tests Portlink Gaugeterm collector-emulator qlx_resources)
qlx_add_test(ui_guide_converter_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/guide_test.cpp
  LIBS qlx_ui)
# Unsaved work: the three-answer question of every way out of an experiment, which
# saves keep the work, and packages that cannot be read.
qlx_add_test(ui_unsaved_work_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/unsaved_work_test.cpp
  LIBS qlx_ui
  TIMEOUT 600)
add_dependencies(ui_unsaved_work_tests Gaugeterm qlx_resources)
# A run of the collector emulator through a CSV file and back.
qlx_add_test(ui_csv_live_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/csv_live_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 300)
add_dependencies(ui_csv_live_tests Portlink Gaugeterm collector-emulator qlx_resources)
# The start's offer of a run the journal kept when the program ended without a save.
qlx_add_test(ui_run_recovery_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/run_recovery_test.cpp
  LIBS qlx_ui)
add_dependencies(ui_run_recovery_tests Gaugeterm qlx_resources)
