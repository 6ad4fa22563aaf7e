# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The programs through AT-SPI, as a screen reader reads them: a session bus and an X
# server of the test's own, the accessibility bus started inside them.
find_program(QLX_DBUS_RUN_SESSION dbus-run-session)
find_program(QLX_XVFB_RUN xvfb-run)
# Debian's own Python, the one python3-pyatspi is installed for.
find_program(QLX_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT QLX_DBUS_RUN_SESSION OR NOT QLX_XVFB_RUN OR NOT QLX_SYSTEM_PYTHON)
  return()
endif()
add_test(NAME accessibility_atspi_names
  COMMAND ${QLX_DBUS_RUN_SESSION} -- ${QLX_XVFB_RUN} -a -s "-screen 0 1024x768x24"
    ${QLX_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/atspi_names.py --bin ${QLX_BIN_DIR})
math(EXPR _timeout "300 * ${QLX_TEST_TIMEOUT_FACTOR}")
set_tests_properties(accessibility_atspi_names PROPERTIES TIMEOUT ${_timeout} LABELS accessibility)
