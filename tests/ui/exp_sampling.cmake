# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(ui_exp_sampling_tests NO_QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exp_sampling_test.cpp
  LIBS qlx_ui)
