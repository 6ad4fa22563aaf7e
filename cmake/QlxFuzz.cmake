# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fuzz builds instrument every library for coverage and the sanitizers; only the
# fuzz executables themselves link the libFuzzer driver.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QLX_FUZZ needs clang (e.g. CC=clang-14 CXX=clang++-14)")
endif()
add_compile_options(-g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)

# qlx_add_fuzzer(<name> SOURCES ... LIBS ... CORPUS <dir>)
function(qlx_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT DEFINED QLX_FUZZ_SECONDS)
    set(QLX_FUZZ_SECONDS 20)
  endif()
  # A short run from the seed corpus kept in the tree; new inputs go to a scratch
  # folder so the tree's corpus stays small.
  set(_scratch ${CMAKE_BINARY_DIR}/fuzz/corpus-${name})
  file(MAKE_DIRECTORY ${_scratch})
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${QLX_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10
            -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}- ${_scratch} ${ARG_CORPUS})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
