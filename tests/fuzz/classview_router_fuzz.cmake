# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The class view's request router over whatever a device on the network may send.
qlx_add_fuzzer(classview_router_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/classview_router_fuzz.cpp
  LIBS qlx_classview
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/classview_router_fuzz)
