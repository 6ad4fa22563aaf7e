# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(portlink_queue_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportQueueTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SerialPortTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SerialLineFinderTest.cpp
  LIBS qlx_portlink_core util
  NO_QT
  LABELS tsan)
