# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The calculators' derived variables in the sensor-slot table.
qlx_add_test(engine_derived_variables_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/derived_variables_test.cpp
  LIBS qlx_engine)
