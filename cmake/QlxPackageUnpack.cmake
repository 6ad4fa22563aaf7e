# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian packages as Debian does (tools/deb-build.sh: dpkg-buildpackage
# on a clean copy of the tree) into OUT and unpacks qlx and qlx-tools with dpkg-deb
# into a fresh root, as a technician's machine would receive them.
#   cmake -DSOURCE_DIR=<tree> -DOUT=<packages here> -DROOT=<unpack here> -P QlxPackageUnpack.cmake
foreach(_var SOURCE_DIR OUT ROOT)
  if(NOT ${_var})
    message(FATAL_ERROR "${_var} is not set")
  endif()
endforeach()

execute_process(COMMAND bash ${SOURCE_DIR}/tools/deb-build.sh ${OUT} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the Debian build failed (${_rc})")
endif()
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT})
foreach(_package qlx qlx-tools)
  file(GLOB _deb ${OUT}/${_package}_*.deb)
  list(LENGTH _deb _count)
  if(NOT _count EQUAL 1)
    message(FATAL_ERROR "expected one ${_package} package in ${OUT}, found: ${_deb}")
  endif()
  execute_process(COMMAND dpkg-deb -x ${_deb} ${ROOT} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x ${_deb} failed (${_rc})")
  endif()
  message(STATUS "unpacked ${_deb} into ${ROOT}")
endforeach()
