# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The hand-over listener over whatever is written to its socket, through a real
# connection.
qlx_add_fuzzer(handover_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/handover_fuzz.cpp
  LIBS qlx_ui
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/handover_fuzz)
