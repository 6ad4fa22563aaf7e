# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The sample filter and the acquisition thread with stand-ins for the link and the
# sensor library; the thread tests also run under ThreadSanitizer.
qlx_add_test(engine_filter_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filter_test.cpp ${CMAKE_CURRENT_LIST_DIR}/AcquisitionFakes.h
  LIBS qlx_engine
  LABELS tsan)
qlx_add_test(engine_acquire_thread_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/acquire_thread_test.cpp ${CMAKE_CURRENT_LIST_DIR}/AcquisitionFakes.h
  LIBS qlx_engine
  LABELS tsan)
# A whole run through libPortlink.so, libGaugeterm.so and the collector emulator,
# into the workbook columns.
qlx_add_test(engine_acquisition_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/acquisition_e2e_test.cpp
  LIBS qlx_engine qlx_emulator_core qlx_testharness
  LABELS tsan
  TIMEOUT 180)
add_dependencies(engine_acquisition_e2e_test Portlink Gaugeterm collector-emulator qlx_resources)
# Acquisition under quick stop/start cycles, short runs, a lost line, a swapped
# sensor and combined line faults, against the collector emulator.
qlx_add_test(engine_acquisition_faults_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/acquisition_faults_test.cpp
  LIBS qlx_engine qlx_emulator_core qlx_testharness
  LABELS tsan integration
  TIMEOUT 300)
add_dependencies(engine_acquisition_faults_test Portlink Gaugeterm collector-emulator qlx_resources)
