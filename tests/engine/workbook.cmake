# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The workbook: layouts, views and series, view wrappers, threads, replay, the file.
set(_wb ${CMAKE_CURRENT_LIST_DIR}/workbook)
qlx_add_test(workbook_layouts_test
  SOURCES ${_wb}/LayoutsTest.cpp
  LIBS qlx_engine)
qlx_add_test(workbook_views_test
  SOURCES ${_wb}/ViewsTest.cpp
  LIBS qlx_engine)
qlx_add_test(workbook_object_test
  SOURCES ${_wb}/WorkBookTest.cpp
  LIBS qlx_engine)
qlx_add_test(workbook_file_test
  SOURCES ${_wb}/WorkbookFileTest.cpp
  LIBS qlx_engine)
qlx_add_test(workbook_replay_test
  SOURCES ${_wb}/ReplayTest.cpp
  LIBS qlx_engine)
# The worker threads, also under ThreadSanitizer.
qlx_add_test(workbook_threads_test
  SOURCES ${_wb}/ThreadsTest.cpp
  LIBS qlx_engine
  LABELS tsan)
# The document layer's streaming for long recordings.
qlx_add_test(workbook_xml_streaming_test
  SOURCES ${_wb}/XmlStreamingTest.cpp
  LIBS qlx_engine)
# An experiment acquired through the real libraries and the collector emulator, saved
# and loaded back.
qlx_add_test(workbook_e2e_test
  SOURCES ${_wb}/WorkbookEndToEndTest.cpp
  LIBS qlx_engine qlx_testharness
  LABELS tsan
  TIMEOUT 180)
add_dependencies(workbook_e2e_test Portlink Gaugeterm collector-emulator qlx_resources)
# The emulator start it shares with the acquisition run.
# Which operations leave unsaved work, and which points count as kept.
qlx_add_test(workbook_unsaved_work_test
  SOURCES ${_wb}/UnsavedWorkTest.cpp
  LIBS qlx_engine)
# Runs kept side by side: kept, named, shown, deleted, saved, reopened and replayed.
qlx_add_test(workbook_runs_test
  SOURCES ${_wb}/RunsTest.cpp
  LIBS qlx_engine)
# Samples with a typed value: the value's column, lines against it, saved and reopened.
qlx_add_test(workbook_typed_samples_test
  SOURCES ${_wb}/TypedSamplesTest.cpp
  LIBS qlx_engine)
