# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The colour themes' chart line colours, as pupils with a colour-vision deficiency see them.
qlx_add_test(theme_line_colors_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ThemeLineColorsTest.cpp
  LIBS qlx_engine)
