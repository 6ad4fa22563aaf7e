# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The package opening (unpacking and the workbook inside) over arbitrary bytes. The
# unpacking unit lives with the windows, which the fuzz build leaves out: it is
# compiled in here.
qlx_add_fuzzer(package_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_fuzz.cpp ${CMAKE_SOURCE_DIR}/ui/package/uPackageFiles.cpp
  LIBS qlx_engine
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/package_fuzz)
