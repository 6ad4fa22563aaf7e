# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_fuzzer(protocol_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/protocol_fuzz.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/protocol_fuzz)
