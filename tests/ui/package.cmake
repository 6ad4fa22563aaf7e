# Experiment packages: save, open, the guide converter and hostile packages.
qlx_add_test(ui_package_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/package_test.cpp
  LIBS qlx_ui PkgConfig::LIBZIP
  TIMEOUT 600)
target_include_directories(ui_package_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/package)
add_dependencies(ui_package_tests Gaugeterm qlx_resources)
qlx_add_test(ui_import_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/import_test.cpp
  LIBS qlx_ui
  TIMEOUT 600)
target_include_directories(ui_import_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/package)
add_dependencies(ui_import_tests Gaugeterm qlx_resources)
qlx_add_test(ui_package_live_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/package_live_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 300)
target_include_directories(ui_package_live_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/package)
add_dependencies(ui_package_live_tests Portlink Gaugeterm collector-emulator qlx_resources)
qlx_add_test(ui_guide_converter_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package/guide_test.cpp
  LIBS qlx_ui)
