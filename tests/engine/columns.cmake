# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Workbook columns and the view data readers.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
qlx_add_test(engine_columns_test
  SOURCES ${_dir}/ColumnsTest.cpp ${_dir}/ViewDataTest.cpp ${_dir}/ColumnSlotSideTest.cpp
  LIBS qlx_engine)
# Appends on one thread while readers follow on another.
qlx_add_test(engine_columns_threads_test
  SOURCES ${_dir}/ColumnsThreadsTest.cpp
  LIBS qlx_engine
  LABELS tsan)
