# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_bench(acquisition_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/acquisition_bench.cpp LIBS qlx_engine)
add_dependencies(acquisition_bench Gaugeterm qlx_resources)
