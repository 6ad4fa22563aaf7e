# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Built from the units it exercises, so that the fuzzer does not depend on the
# rest of the chart.
qlx_add_fuzzer(chart_markup_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_markup_fuzz.cpp
          ${CMAKE_SOURCE_DIR}/chart/RtMarkup.cpp
          ${CMAKE_SOURCE_DIR}/chart/math/RtHelpers.cpp
          ${CMAKE_SOURCE_DIR}/chart/math/RtMessages.cpp
  LIBS qlx_base Qt6::Gui
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/chart_markup_fuzz)
