# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Samples with a typed value, and the prediction drawn before the run, through the
# experiment window against the collector emulator.
qlx_add_test(ui_exp_typed_prediction_tests GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exp_typed_samples_test.cpp ${CMAKE_CURRENT_LIST_DIR}/exp_prediction_test.cpp
  LIBS qlx_ui qlx_testharness
  LABELS integration
  TIMEOUT 900)
add_dependencies(ui_exp_typed_prediction_tests Portlink Gaugeterm collector-emulator qlx_resources qlx_translations)
