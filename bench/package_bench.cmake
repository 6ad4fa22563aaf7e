# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The experiment package of six columns x 60,000 rows: save and open, against writing
# the same XML and packing it with the zip program.
qlx_add_bench(package_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_bench.cpp LIBS qlx_ui)
