# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Siphon's read-out (read loops, block dispatch, frame machine) over the reports a
# collector may send, through fake transport entry points.
qlx_add_fuzzer(siphon_readout_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/siphon_readout_fuzz.cpp
  LIBS qlx_readout
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/siphon_readout_fuzz)
