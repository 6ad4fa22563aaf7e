# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Compile and evaluate any text as a formula.
qlx_add_fuzzer(formula_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formula_fuzz.cpp
  LIBS qlx_formula
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/formula_fuzz)
