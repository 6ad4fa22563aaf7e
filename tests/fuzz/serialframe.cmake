# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The serial-line frame decoder of the transport library: bytes straight off a line.
qlx_add_fuzzer(fuzz_serialframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_serialframe.cpp ${CMAKE_SOURCE_DIR}/portlink/SerialFrame.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/serialframe)
