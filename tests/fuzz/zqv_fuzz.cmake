# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The stored-data decoder over arbitrary file text.
qlx_add_fuzzer(zqv_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zqv_fuzz.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/zqv_fuzz)
