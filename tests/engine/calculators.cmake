# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

qlx_add_test(engine_calculators_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CalcTestSupport.h
    ${CMAKE_CURRENT_LIST_DIR}/GdmKindsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GdmManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZdTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccelerationTest.cpp
  LIBS qlx_engine)
