# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# No view holds its lock while it calls into its window; the view thread fetching
# while the main thread changes and saves the views (also under ThreadSanitizer).
qlx_add_test(workbook_view_lock_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook/ViewLockTest.cpp
  LIBS qlx_engine
  LABELS tsan)
