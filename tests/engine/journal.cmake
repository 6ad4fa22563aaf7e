# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The run journal: its blocks against cuts and spoilt bytes, its writer, and the
# experiment recovered from it.
qlx_add_test(engine_run_journal_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RunJournalTest.cpp
  LIBS qlx_engine
  LABELS tsan)
