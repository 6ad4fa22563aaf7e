# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Report and note files come from packages: the rich-text reader over any bytes,
# and what it reads must write and read again.
qlx_add_fuzzer(rtf_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rtf_fuzz.cpp
  LIBS qlx_rtf
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/rtf_fuzz)
