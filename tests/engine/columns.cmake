# Workbook columns and the view data readers.
#
# Until the formula engine and the data pool are on main, the engine builds against
# small stand-ins kept here; each drops out by itself once the real header exists.
set(_qlx_standin ${CMAKE_CURRENT_LIST_DIR}/standin)
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/formula/coreFormula.h)
  target_sources(qlx_engine PRIVATE ${_qlx_standin}/formula/coreFormula.cpp)
  target_include_directories(qlx_engine PUBLIC ${_qlx_standin}/formula)
endif()
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/engine/TDataPool.h)
  target_include_directories(qlx_engine PUBLIC ${_qlx_standin}/pool)
endif()

set(_dir ${CMAKE_CURRENT_LIST_DIR})
qlx_add_test(engine_columns_test
  SOURCES ${_dir}/ColumnsTest.cpp ${_dir}/ViewDataTest.cpp
  LIBS qlx_engine)
# Appends on one thread while readers follow on another.
qlx_add_test(engine_columns_threads_test
  SOURCES ${_dir}/ColumnsThreadsTest.cpp
  LIBS qlx_engine
  LABELS tsan)
