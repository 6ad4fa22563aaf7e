# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The formula engine: words and tokenizer, compiler and evaluator, formula
# programs and the formula object of calculated columns.
qlx_add_test(formula_tests NO_QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TokenizerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EvaluateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ErrorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CompilerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FormulaTest.cpp
  LIBS qlx_formula)

# The error kept by one thread and read by another.
qlx_add_test(formula_thread_tests NO_QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormulaThreadTest.cpp
  LIBS qlx_formula
  LABELS tsan)
