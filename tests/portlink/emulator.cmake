# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The collector emulator's own pieces: scenario and stored-run reading, waveforms,
# and the collector's answers driven by a given clock.
qlx_add_test(portlink_emulator_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EmulatorTest.cpp
  LIBS qlx_emulator_core)
