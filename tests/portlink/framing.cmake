# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(portlink_framing_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SerialFrameTest.cpp
  LIBS qlx_serialframe
  NO_QT)
