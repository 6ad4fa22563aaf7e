# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The stored-run file name Siphon builds from the collector's header bytes.
qlx_add_fuzzer(zqvname_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zqvname_fuzz.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/zqvname_fuzz)
