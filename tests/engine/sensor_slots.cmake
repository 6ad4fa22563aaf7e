# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(sensor_slots_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sensor_slots_test.cpp
  LIBS qlx_engine)

# The hand-over between the acquisition and data-handling threads, also run under
# ThreadSanitizer.
qlx_add_test(slot_pool_threads_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/slot_pool_threads_test.cpp
  LIBS qlx_engine
  LABELS tsan)
