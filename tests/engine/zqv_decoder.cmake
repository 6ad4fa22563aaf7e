# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(engine_zqv_decoder_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zqv_decoder_test.cpp
  LIBS qlx_engine)
