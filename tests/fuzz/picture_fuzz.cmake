# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The shared loader of pictures from files (panels, report, logo, parameter pictures).
qlx_add_fuzzer(picture_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_fuzz.cpp
  LIBS qlx_rtf
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/picture_fuzz)
