# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Format texts come from workbook files: any text with any value must format.
qlx_add_fuzzer(formatfloat_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formatfloat_fuzz.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/formatfloat_fuzz)
