# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up of the real program to the first paint of its start window (no collector,
# and the collector emulator), against a bare Qt window started the same way.
add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/startup_floor.cpp
  ${CMAKE_SOURCE_DIR}/ui/main/uFirstPaintProbe.cpp)
target_link_libraries(startup_floor PRIVATE Qt6::Widgets)
set_target_properties(startup_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
qlx_add_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp LIBS Qt6::Core)
add_dependencies(startup_bench startup_floor qlx collector-emulator)
