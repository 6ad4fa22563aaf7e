# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The class view on the loopback: state to page, and CPU per viewer.
qlx_add_bench(classview_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/classview_bench.cpp
  LIBS qlx_classview)
add_dependencies(classview_bench qlx_resources)
