# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(engine_xml_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XmlTest.cpp ${CMAKE_CURRENT_LIST_DIR}/XmlStreamTest.cpp
  LIBS qlx_engine)
