# Build types for the sanitizers: -DCMAKE_BUILD_TYPE=Tsan or Asan (see CMakePresets.json).
#
# Qt is not built for the thread sanitizer, so its locks are futex calls the sanitizer
# cannot see. Qt paints large areas with its own worker threads, and an allocation
# made on one of them and freed on another, in Qt alone, is then reported as a race.
# The tsan test preset runs with ignore_noninstrumented_modules=1: allocations and
# copies that Qt itself makes are not taken as accesses, while every access in code
# built here still is.
set(_qlx_san_common "-O1 -g -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TSAN "${_qlx_san_common} -fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_TSAN "${_qlx_san_common} -fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_TSAN "-fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_TSAN "-fsanitize=thread" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_ASAN "${_qlx_san_common} -fsanitize=address,undefined -fno-sanitize-recover=undefined" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_ASAN "${_qlx_san_common} -fsanitize=address,undefined -fno-sanitize-recover=undefined" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_ASAN "-fsanitize=address,undefined" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_ASAN "-fsanitize=address,undefined" CACHE STRING "" FORCE)
mark_as_advanced(CMAKE_CXX_FLAGS_TSAN CMAKE_C_FLAGS_TSAN CMAKE_EXE_LINKER_FLAGS_TSAN CMAKE_SHARED_LINKER_FLAGS_TSAN
                 CMAKE_CXX_FLAGS_ASAN CMAKE_C_FLAGS_ASAN CMAKE_EXE_LINKER_FLAGS_ASAN CMAKE_SHARED_LINKER_FLAGS_ASAN)
