# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Siphon's and the transport's settings and Siphon's translation list, read by the
# program's own readers into Siphon's window, offscreen. The transport library is
# not part of the fuzz build: its settings unit is compiled in here.
qlx_add_fuzzer(siphon_settings_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/siphon_settings_fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/support/FuzzApp.h
          ${CMAKE_SOURCE_DIR}/portlink/PortlinkSettings.cpp
  LIBS qlx_siphon_ui qlx_ui
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/siphon_settings_fuzz)
target_compile_definitions(siphon_settings_fuzz PRIVATE QLX_FUZZ_BIN_DIR="${QLX_BIN_DIR}")
add_dependencies(siphon_settings_fuzz qlx_resources Gaugeterm Gauge30)
