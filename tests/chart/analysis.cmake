# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(chart_interpolation_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InterpolationTest.cpp
  LIBS qlx_chartmath)
qlx_add_test(chart_approxspline_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ApproxSplineTest.cpp
  LIBS qlx_chartmath)
qlx_add_test(chart_regression_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegressionTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NistData.h
  LIBS qlx_chartmath)
qlx_add_test(chart_simplexfit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimplexFitTest.cpp
  LIBS qlx_chartmath)
# The polynomial fit's coefficient uncertainties against NIST's certified ones.
qlx_add_test(chart_polynomial_uncertainty_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PolynomialUncertaintyTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NistData.h
  LIBS qlx_chartmath)
target_compile_definitions(chart_polynomial_uncertainty_test PRIVATE QLX_NIST_DIR="${CMAKE_CURRENT_LIST_DIR}/nist")
