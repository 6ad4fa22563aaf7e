# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The opening of an experiment into its windows, offscreen, from a workbook XML
# packed as a package; and the import of a stored run into an experiment window.
# Both go through the start window, so they link the window library and read the
# resources and the sensor library from the fuzz build's program folder.
foreach(_target experiment_open_fuzz storeddata_import_fuzz)
  qlx_add_fuzzer(${_target}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${_target}.cpp ${CMAKE_CURRENT_LIST_DIR}/support/FuzzApp.h
    LIBS qlx_ui
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/${_target})
  target_compile_definitions(${_target} PRIVATE QLX_FUZZ_BIN_DIR="${QLX_BIN_DIR}")
  add_dependencies(${_target} qlx_resources Gaugeterm Gauge30)
endforeach()
