# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Two stand-ins for the sensor library: one whole, one without SetTemp.
foreach(_fake FakeGaugeFull FakeGaugeNoSetTemp)
  add_library(${_fake} SHARED ${CMAKE_CURRENT_LIST_DIR}/fake_gauge.cpp)
  target_link_libraries(${_fake} PRIVATE Qt6::Core)
  set_target_properties(${_fake} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fakes)
endforeach()
target_compile_definitions(FakeGaugeNoSetTemp PRIVATE FAKE_GAUGE_WITHOUT_SETTEMP)

qlx_add_test(sensor_bridge_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sensor_bridge_test.cpp ${CMAKE_CURRENT_LIST_DIR}/var_names_test.cpp
  LIBS qlx_engine)
add_dependencies(sensor_bridge_test FakeGaugeFull FakeGaugeNoSetTemp Gaugeterm)
target_compile_definitions(sensor_bridge_test PRIVATE
  FAKE_GAUGE_FULL="$<TARGET_FILE:FakeGaugeFull>"
  FAKE_GAUGE_NO_SETTEMP="$<TARGET_FILE:FakeGaugeNoSetTemp>"
  GAUGE_LIBRARY="$<TARGET_FILE:Gaugeterm>")
