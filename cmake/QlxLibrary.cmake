# qlx_glob_library(<target> <dir> [PUBLIC ...] [PRIVATE ...]): a static library of every
# .cpp/.h under <dir>, its subfolders included. Each folder is a stage of the data's
# way (core, device, sensors ...); all of them are on the public include path so that
# a unit is included by its bare file name. A folder with no sources yet gives an
# interface library so that dependants can already link it.
function(qlx_glob_library target dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE _hdr CONFIGURE_DEPENDS ${dir}/*.h)
  set(_dirs ${dir})
  foreach(_file IN LISTS _hdr)
    get_filename_component(_d ${_file} DIRECTORY)
    list(APPEND _dirs ${_d})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  if(_src)
    add_library(${target} STATIC ${_src} ${_hdr})
    target_include_directories(${target} PUBLIC ${_dirs})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${_dirs})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC} ${ARG_PRIVATE})
  endif()
endfunction()
