# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(chart_initext_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/IniTextTest.cpp
  LIBS qlx_chartmath)
