# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(gauge_calibration_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gauge_calibration_test.cpp
  LIBS qlx_gauge_core)
add_dependencies(gauge_calibration_test Gaugeterm)
target_compile_definitions(gauge_calibration_test PRIVATE GAUGE_LIBRARY="$<TARGET_FILE:Gaugeterm>")
