# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(ui_startup_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
  LIBS qlx_engine)
add_dependencies(ui_startup_tests qlx Portlink Gaugeterm qlx_resources)
