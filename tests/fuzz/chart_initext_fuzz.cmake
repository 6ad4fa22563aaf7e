# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Built from the units it exercises, so that the fuzzer does not depend on the
# rest of the chart maths.
qlx_add_fuzzer(chart_initext_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_initext_fuzz.cpp
          ${CMAKE_SOURCE_DIR}/chart/math/RtHelpers.cpp
          ${CMAKE_SOURCE_DIR}/chart/math/RtMessages.cpp
          ${CMAKE_SOURCE_DIR}/chart/math/TRtIniList.cpp
  LIBS qlx_base Qt6::Core
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/chart_initext_fuzz)
