# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Evaluation speed of typical calculated-column formulas, against muparser as
# the peer (muparser is linked into this benchmark only).
pkg_check_modules(MUPARSER REQUIRED IMPORTED_TARGET muparser)
qlx_add_bench(formula_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formula_bench.cpp
  LIBS qlx_formula PkgConfig::MUPARSER)
# The written order is the reference: no fused multiply-adds in its C++ form.
target_compile_options(formula_bench PRIVATE -ffp-contract=off)
