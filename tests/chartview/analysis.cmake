qlx_add_test(chartview_fft_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FFTTest.cpp
  LIBS qlx_chartviewmath NO_QT)
qlx_add_test(chartview_amoeba_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AmoebaTest.cpp
  LIBS qlx_chartviewmath NO_QT)
qlx_add_test(chartview_curvefit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CurveFitTest.cpp ${CMAKE_CURRENT_LIST_DIR}/../chart/NistData.h
  LIBS qlx_chartviewmath NO_QT)
