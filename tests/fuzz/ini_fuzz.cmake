# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The settings and definition files through their readers, the photogate wizard and
# the language module among them, so it links the window library like the opening.
qlx_add_fuzzer(ini_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/support/FuzzApp.h
  LIBS qlx_ui
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/ini_fuzz)
target_compile_definitions(ini_fuzz PRIVATE QLX_FUZZ_BIN_DIR="${QLX_BIN_DIR}")
add_dependencies(ini_fuzz qlx_resources Gaugeterm Gauge30)
