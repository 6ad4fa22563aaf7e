# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The comma-separated table reader over arbitrary file bytes, with its round trip.
qlx_add_fuzzer(csv_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/csv_fuzz.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/csv_fuzz)
