# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(gauge_threads_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gauge_threads_test.cpp
  LIBS qlx_engine
  LABELS tsan)
add_dependencies(gauge_threads_test Gaugeterm)
target_compile_definitions(gauge_threads_test PRIVATE GAUGE_LIBRARY="$<TARGET_FILE:Gaugeterm>")
