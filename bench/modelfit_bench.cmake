# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A four-coefficient sine written as a user model, fitted by our Levenberg-Marquardt
# beside GSL's gsl_multifit_nlinear (linked into this benchmark only).
pkg_check_modules(GSL REQUIRED IMPORTED_TARGET gsl)
qlx_add_bench(modelfit_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modelfit_bench.cpp
  LIBS qlx_chartviewmath PkgConfig::GSL)
