# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Build types for the sanitizers: -DCMAKE_BUILD_TYPE=Tsan or Asan (see CMakePresets.json).
#
# Qt is not built for the thread sanitizer, so its locks are futex calls the sanitizer
# cannot see, and a hand-over Qt guards itself can be reported as a race. The tsan
# test preset still takes Qt's own copies and frees as accesses (a race with a copy
# Qt makes of the program's buffer is one of ours); the reports that lie wholly
# inside Qt are named by function in tests/support/tsan-qt.supp, printed when used.
set(_qlx_san_common "-O1 -g -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TSAN "${_qlx_san_common} -fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_TSAN "${_qlx_san_common} -fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_TSAN "-fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_TSAN "-fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_MODULE_LINKER_FLAGS_TSAN "-fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_ASAN "${_qlx_san_common} -fsanitize=address,undefined -fno-sanitize-recover=undefined" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_ASAN "${_qlx_san_common} -fsanitize=address,undefined -fno-sanitize-recover=undefined" CACHE STRING "" FORCE)
# clang links its sanitizer runtime statically into executables only, so a shared
# library or plug-in linked with -Wl,--no-undefined (libPortlink.so, the modules) would
# find no __asan_* functions. With clang every file links the shared runtime instead,
# which the programs and tests find through their run path; GCC does so by default.
set(_qlx_asan_link "-fsanitize=address,undefined")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                  OUTPUT_VARIABLE _qlx_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(_qlx_asan_runtime_dir "${_qlx_asan_runtime}" DIRECTORY)
  string(APPEND _qlx_asan_link " -shared-libsan -Wl,-rpath,${_qlx_asan_runtime_dir}")
endif()
set(CMAKE_EXE_LINKER_FLAGS_ASAN "${_qlx_asan_link}" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_ASAN "${_qlx_asan_link}" CACHE STRING "" FORCE)
# The plug-ins loaded on first use are modules, linked with these.
set(CMAKE_MODULE_LINKER_FLAGS_ASAN "${_qlx_asan_link}" CACHE STRING "" FORCE)
mark_as_advanced(CMAKE_MODULE_LINKER_FLAGS_TSAN CMAKE_MODULE_LINKER_FLAGS_ASAN)
mark_as_advanced(CMAKE_CXX_FLAGS_TSAN CMAKE_C_FLAGS_TSAN CMAKE_EXE_LINKER_FLAGS_TSAN CMAKE_SHARED_LINKER_FLAGS_TSAN
                 CMAKE_CXX_FLAGS_ASAN CMAKE_C_FLAGS_ASAN CMAKE_EXE_LINKER_FLAGS_ASAN CMAKE_SHARED_LINKER_FLAGS_ASAN)
