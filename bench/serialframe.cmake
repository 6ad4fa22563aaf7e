# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_bench(bench_serialframe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_serialframe.cpp
  LIBS qlx_serialframe)
