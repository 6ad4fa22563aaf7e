# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# qlx_glob_library(<target> <dir> [PUBLIC ...] [PRIVATE ...] [EXCLUDE <file>...]): a static
# library of every .cpp/.h under <dir>, its subfolders included, but the excluded files
# (built into a library of their own). Each folder is a stage of the data's
# way (core, device, sensors ...). Only the root is on the include path (set once for
# the whole tree), so that an include line of another folder names its path from the
# root. A folder with no sources yet gives an interface library so that dependants
# can already link it.
function(qlx_glob_library target dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE _hdr CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(_excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM _src ${dir}/${_excluded})
    list(REMOVE_ITEM _hdr ${dir}/${_excluded})
  endforeach()
  if(_src)
    add_library(${target} STATIC ${_src} ${_hdr})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
  endif()
endfunction()
