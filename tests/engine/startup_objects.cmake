# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up through the real run-time libraries and the collector emulator.
qlx_add_test(startup_objects_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_objects_test.cpp
  LIBS qlx_engine qlx_testharness
  LABELS integration)
add_dependencies(startup_objects_test Portlink Gaugeterm Gauge30 collector-emulator qlx_resources)
