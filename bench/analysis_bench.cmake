# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Analysis maths: the FFT against single-precision FFTW (linked into this
# benchmark only), the polynomial fit by QR against the normal equations, and
# the simplex fit.
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
qlx_add_bench(analysis_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_bench.cpp
  LIBS qlx_chartviewmath PkgConfig::FFTW3F)
