# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Through libPortlink.so and the collector emulator of the program folder; skipped
# while either is missing.
qlx_add_test(link_integration_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_integration_test.cpp
  LIBS qlx_engine qlx_testharness
  LABELS integration
  TIMEOUT 120)
if(TARGET Portlink)
  add_dependencies(link_integration_test Portlink)
endif()
if(TARGET collector-emulator)
  add_dependencies(link_integration_test collector-emulator)
endif()
