# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The language table of message-box texts.
qlx_add_fuzzer(lang_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lang_fuzz.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/lang_fuzz)
