# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A sanitizer's build runs every test several times slower than the others: its
# presets raise the tests' time limits by this factor.
set(QLX_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Factor on every test's time limit")

# qlx_add_test(<name> SOURCES ... LIBS ... [GUI] [CLASSROOM_SCREEN] [NO_QT] [LABELS <label>] [TIMEOUT <s>])
# One small executable per tested concern. GUI tests get a QApplication, the
# others a QCoreApplication; both run headless. CLASSROOM_SCREEN gives a GUI test
# an offscreen screen of 1024 x 768 (a school projector's) instead of Qt's default.
function(qlx_add_test name)
  cmake_parse_arguments(ARG "GUI;NO_QT;CLASSROOM_SCREEN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_NO_QT)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  elseif(ARG_CLASSROOM_SCREEN)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qlx_testmain_classroom)
  elseif(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qlx_testmain_gui)
    qlx_test_precompile(${name} WIDGETS)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qlx_testmain_core)
    qlx_test_precompile(${name} CORE)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${QLX_TEST_TIMEOUT_FACTOR}")
  # gtest_discover_tests passes property values through a command line that splits
  # them at ";", so each test gets one label (the first given) and no environment:
  # the test main chooses the offscreen platform itself, and TestSupport finds the
  # program folder and the sources without help.
  set(_label unit)
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 _label)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      LABELS ${_label})
  # One target per label builds just the tests that carry it (the tsan build preset
  # builds qlx_tests_tsan, not the whole tree); a test not built is left out of a run
  # by label, as its stand-in has none.
  if(NOT TARGET qlx_tests_${_label})
    add_custom_target(qlx_tests_${_label})
  endif()
  add_dependencies(qlx_tests_${_label} ${name})
endfunction()
