# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

add_test(NAME ui_run_qlx_builds_the_guide_pictures
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_qlx_guide_test.sh ${CMAKE_SOURCE_DIR})
