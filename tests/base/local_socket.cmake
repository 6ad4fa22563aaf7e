# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The local socket layer under the file hand-over and the snapshot message.
qlx_add_test(base_local_socket_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalSocketTest.cpp
  LIBS qlx_localsocket)
