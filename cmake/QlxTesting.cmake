# qlx_add_test(<name> SOURCES ... LIBS ... [GUI])
# One small executable per tested concern. GUI tests get a QApplication, the
# others a QCoreApplication; both run headless.
function(qlx_add_test name)
  cmake_parse_arguments(ARG "GUI;NO_QT" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_NO_QT)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  elseif(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qlx_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qlx_testmain_core)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(_labels unit)
  if(ARG_LABELS)
    set(_labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${_labels}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QLX_BIN_DIR=${QLX_BIN_DIR};QLX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
