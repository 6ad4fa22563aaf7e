# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The run's stop and limit events across threads (also run under ThreadSanitizer).
qlx_add_test(ui_exp_run_threads_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exp_run_threads_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS tsan)
add_dependencies(ui_exp_run_threads_tests Portlink Gaugeterm collector-emulator qlx_resources)
