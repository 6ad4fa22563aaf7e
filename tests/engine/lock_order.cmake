# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The recorder of the program's lock order: an inversion is caught.
qlx_add_test(engine_lock_order_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LockOrderTest.cpp
  LIBS qlx_engine)
