# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The photogate wizard's parameter pictures as the build draws them: the same bytes
# from every build, down to the padding at the end of each row.
qlx_add_test(ui_param_images_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/param_images_test.cpp)
target_compile_definitions(ui_param_images_tests PRIVATE QLX_PARAM_IMAGES="$<TARGET_FILE:qlx-param-images>")
add_dependencies(ui_param_images_tests qlx-param-images)
