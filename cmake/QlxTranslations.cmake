# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# QLX's form translations. Every top folder that has windows keeps its sources as
# <folder>/translations/qlx_<lang>.ts; all of them are compiled together into one
# Lang/qlx_<lang>.qm in the program folder, which Lang/default.sib names. Chinese is
# the language the forms are written in and needs no file. The sources are refreshed
# from the code by tools/update-translations.sh (or the target qlx_update_translations).

find_program(QLX_LRELEASE NAMES lrelease lrelease-qt6 HINTS /usr/lib/qt6/bin /usr/lib/qt6/libexec)
find_program(QLX_LUPDATE NAMES lupdate lupdate-qt6 HINTS /usr/lib/qt6/bin /usr/lib/qt6/libexec)

if(NOT QLX_LRELEASE)
  message(WARNING "lrelease not found: QLX's English and Russian form texts are not built")
  return()
endif()

set(_qlx_qm_files)
foreach(_lang en ru)
  # A new folder's sources are found when CMake next looks at the tree.
  file(GLOB _ts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/translations/qlx_${_lang}.ts)
  list(SORT _ts)
  if(NOT _ts)
    continue()
  endif()
  set(_qm ${QLX_BIN_DIR}/Lang/qlx_${_lang}.qm)
  add_custom_command(OUTPUT ${_qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QLX_BIN_DIR}/Lang
    COMMAND ${QLX_LRELEASE} -silent ${_ts} -qm ${_qm}
    DEPENDS ${_ts}
    COMMENT "Compiling qlx_${_lang}.qm" VERBATIM)
  list(APPEND _qlx_qm_files ${_qm})
endforeach()
add_custom_target(qlx_translations ALL DEPENDS ${_qlx_qm_files})
add_dependencies(qlx qlx_translations)

if(QLX_LUPDATE)
  add_custom_target(qlx_update_translations
    COMMAND ${CMAKE_COMMAND} -E env QLX_LUPDATE=${QLX_LUPDATE} bash ${CMAKE_SOURCE_DIR}/tools/update-translations.sh
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Refreshing the form translation sources from the code" VERBATIM)
endif()
