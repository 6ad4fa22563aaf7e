# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Through the real libPortlink.so, bound by name as the programs bind it, against
# the collector emulator on a pseudo-terminal.
qlx_add_test(portlink_library_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PortlinkLibraryTest.cpp
  LIBS qlx_testharness
  LABELS tsan)
add_dependencies(portlink_library_test Portlink collector-emulator)
