# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A later start hands its file to the running instance over a local socket.
qlx_add_test(ui_file_handover_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_handover_test.cpp
  LIBS qlx_ui Qt6::Network)
