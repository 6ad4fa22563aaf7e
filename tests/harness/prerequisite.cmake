# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The test suite's own helpers.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
qlx_add_test(harness_prerequisite_test SOURCES ${_dir}/PrerequisiteTest.cpp)
