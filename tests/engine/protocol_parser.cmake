# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(protocol_parser_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/protocol_parser_test.cpp
  LIBS qlx_engine)
