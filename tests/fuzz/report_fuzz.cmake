# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The report and the guide page of a package opened into the experiment window's
# report and guide tabs, offscreen, beside a workbook of the opening's corpus.
qlx_add_fuzzer(report_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/support/FuzzApp.h
  LIBS qlx_ui
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/report_fuzz)
target_compile_definitions(report_fuzz PRIVATE QLX_FUZZ_BIN_DIR="${QLX_BIN_DIR}"
  QLX_FUZZ_REPORT_WORKBOOK="${CMAKE_CURRENT_LIST_DIR}/corpus/experiment_open_fuzz/NORMAL.xml")
add_dependencies(report_fuzz qlx_resources Gaugeterm Gauge30)
