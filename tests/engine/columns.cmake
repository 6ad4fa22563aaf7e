# Workbook columns and the view data readers.
#
# Until the formula engine is on main, the engine builds against a small stand-in
# kept here; it drops out by itself once formula/coreFormula.h exists.
set(_qlx_standin ${CMAKE_CURRENT_LIST_DIR}/standin/formula)
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/formula/coreFormula.h)
  target_sources(qlx_engine PRIVATE ${_qlx_standin}/coreFormula.cpp)
  target_include_directories(qlx_engine PUBLIC ${_qlx_standin})
endif()

set(_dir ${CMAKE_CURRENT_LIST_DIR})
qlx_add_test(engine_columns_test
  SOURCES ${_dir}/ColumnsTest.cpp ${_dir}/ViewDataTest.cpp ${_dir}/ColumnSlotSideTest.cpp
  LIBS qlx_engine)
# Appends on one thread while readers follow on another.
qlx_add_test(engine_columns_threads_test
  SOURCES ${_dir}/ColumnsThreadsTest.cpp
  LIBS qlx_engine
  LABELS tsan)
