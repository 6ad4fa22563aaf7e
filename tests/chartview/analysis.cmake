# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(chartview_fft_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FFTTest.cpp
  LIBS qlx_chartviewmath NO_QT)
qlx_add_test(chartview_amoeba_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AmoebaTest.cpp
  LIBS qlx_chartviewmath NO_QT)
qlx_add_test(chartview_curvefit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CurveFitTest.cpp ${CMAKE_CURRENT_LIST_DIR}/../chart/NistData.h
  LIBS qlx_chartviewmath NO_QT)
# Models the user writes, fitted by Levenberg-Marquardt: the engine, and NIST's
# nonlinear reference datasets from both certified starts.
qlx_add_test(chartview_usermodel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserModelTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NistNonlinearTest.cpp
  LIBS qlx_chartviewmath NO_QT)
target_compile_definitions(chartview_usermodel_test PRIVATE QLX_NIST_DIR="${CMAKE_CURRENT_LIST_DIR}/nist")
# The freehand stroke of a prediction smoothed to a line.
qlx_add_test(chartview_prediction_stroke_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PredictionStrokeTest.cpp
  LIBS qlx_chartviewmath NO_QT)
# A chart line heard as sound, rendered into a buffer.
qlx_add_test(chartview_sonifier_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SonifierTest.cpp
  LIBS qlx_chartviewmath NO_QT)
# The unit of a formula column worked out from its variables' units.
qlx_add_test(chartview_formula_unit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormulaUnitTest.cpp
  LIBS qlx_chartviewmath NO_QT)
