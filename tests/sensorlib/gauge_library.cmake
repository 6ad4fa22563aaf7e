# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(gauge_library_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gauge_library_test.cpp
  LIBS qlx_engine)
add_dependencies(gauge_library_test Gaugeterm Gauge30)
target_compile_definitions(gauge_library_test PRIVATE
  GAUGE_LIBRARY="$<TARGET_FILE:Gaugeterm>" GAUGE30_LIBRARY="$<TARGET_FILE:Gauge30>")
