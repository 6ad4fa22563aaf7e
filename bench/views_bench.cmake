# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The data table (append, live tick, one screen of cells) and the dial's repaint.
qlx_add_bench(views_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/views_bench.cpp LIBS qlx_ui)
