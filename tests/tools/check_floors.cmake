# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The include lines' check (floors, paths from the root) over small trees of its own.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME tools_check_floors_test
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_floors_test.py ${CMAKE_SOURCE_DIR})
