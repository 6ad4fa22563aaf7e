# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The hand-over to the main thread while the application ends under the workers'
# feet, as a window closing during a run does (also under ThreadSanitizer). It makes
# and ends its own application objects, so it has no shared test main.
qlx_add_test(main_thread_mailbox_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainThreadMailboxTest.cpp
  LIBS qlx_engine
  NO_QT
  LABELS tsan)
