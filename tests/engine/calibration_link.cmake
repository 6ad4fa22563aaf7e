# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(calibration_link_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/calibration_link_test.cpp
  LIBS qlx_engine)
