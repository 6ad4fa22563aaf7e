# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Siphon: the read-out against a fake collector, its settings, its window, and the
# whole way through libPortlink.so to the collector emulator.
add_library(qlx_test_fakecollector STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FakeCollector.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeCollector.h)
target_link_libraries(qlx_test_fakecollector PUBLIC qlx_readout)

qlx_add_test(readout_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/readout_test.cpp
  LIBS qlx_test_fakecollector qlx_readout Qt6::Test)

if(TARGET qlx_siphon_ui)
  qlx_add_test(siphon_window_tests GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/siphon_window_test.cpp
    LIBS qlx_test_fakecollector qlx_siphon_ui)
  # The language test reads the program folder's compiled form translations.
  add_dependencies(siphon_window_tests siphon)
  # The window and its folder dialog in the three languages on a 1024 x 768 screen.
  qlx_add_test(siphon_languages_tests CLASSROOM_SCREEN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/siphon_languages_test.cpp
    LIBS qlx_test_fakecollector qlx_siphon_ui qlx_widgetaudit)
  add_dependencies(siphon_languages_tests siphon qlx_resources)
endif()

qlx_add_test(readout_integration_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/readout_integration_test.cpp
  LIBS qlx_readout qlx_testharness
  LABELS integration)
# Runs only once the transport library and the emulator are part of the build.
foreach(_peer Portlink collector-emulator)
  if(TARGET ${_peer})
    add_dependencies(readout_integration_tests ${_peer})
  endif()
endforeach()
