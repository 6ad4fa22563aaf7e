# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The user guide: 帮助 opens it in the interface language in its own window; the pages
# of every language link only to what is there, quote the program's own texts, and
# their pictures are taken afresh from the program (the test regenerates them in the
# program folder).
qlx_add_test(ui_user_guide_tests CLASSROOM_SCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/user_guide_test.cpp
  LIBS qlx_ui
  LABELS integration
  TIMEOUT 600)
target_compile_definitions(ui_user_guide_tests PRIVATE QLX_GUIDE_SHOTS="$<TARGET_FILE:qlx-guide-shots>")
add_dependencies(ui_user_guide_tests qlx-guide-shots qlx_resources)
if(TARGET qlx_translations)
  add_dependencies(ui_user_guide_tests qlx_translations)
endif()
