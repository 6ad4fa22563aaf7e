# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Typed numbers and the colour picker's saved custom colours.
qlx_add_fuzzer(typed_input_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/typed_input_fuzz.cpp
  LIBS qlx_engine qlx_chart
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/typed_input_fuzz)
