# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Precompiled headers for the targets that include Qt in nearly every unit: the Qt
# and standard headers they share are parsed once per target instead of once per
# file. Test programs are small (one to three files each), so they share one header
# built once for all of them, by kind (Qt Core only, or Qt Widgets).
#
# A header is only used when every macro it mentions is defined alike in the unit,
# so nothing goes in whose meaning depends on a target's own definitions (QtTest's
# qtest.h tests QT_NETWORK_LIB, for instance).
# A compiler cache and precompiled headers are two answers to the same cost: with a
# cache, units are shared between build folders and branches, which a precompiled
# header (its bytes differ per folder) would defeat; without one, the header saves
# parsing Qt again in every unit. So the default follows the cache; either may be set.
if(QLX_CCACHE)
  set(_qlx_pch_default OFF)
else()
  set(_qlx_pch_default ON)
endif()
option(QLX_PCH "Use precompiled headers" ${_qlx_pch_default})
# The fuzz targets are few and built with their own instrumentation.
if(QLX_FUZZ)
  set(QLX_PCH OFF)
endif()

set(QLX_PCH_CORE
  <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString> <QStringList>
  <QVariant> <QVector>
  <algorithm> <array> <atomic> <cmath> <cstdint> <functional> <limits> <memory>
  <mutex> <string> <vector>)
set(QLX_PCH_WIDGETS ${QLX_PCH_CORE}
  <QApplication> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QMenu>
  <QMouseEvent> <QPainter> <QPointer> <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)

# qlx_precompile(<target> CORE|WIDGETS)
function(qlx_precompile target kind)
  if(QLX_PCH)
    target_precompile_headers(${target} PRIVATE ${QLX_PCH_${kind}})
  endif()
endfunction()

# The shared headers of the test programs: one carrier program per kind builds it.
# Programs and libraries are compiled differently (-fPIE and -fPIC), and a header
# is only used by units compiled like it, so the carriers are programs too.
# qlx_test_precompile(<target> CORE|WIDGETS)
function(qlx_test_precompile target kind)
  if(NOT QLX_PCH)
    return()
  endif()
  string(TOLOWER ${kind} _kind)
  set(_carrier qlx_test_pch_${_kind})
  if(NOT TARGET ${_carrier})
    set(_main ${CMAKE_BINARY_DIR}/qlx_test_pch/${_kind}.cpp)
    file(WRITE ${_main} "int main() { return 0; }\n")
    add_executable(${_carrier} ${_main})
    set_target_properties(${_carrier} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qlx_test_pch)
    if(kind STREQUAL "WIDGETS")
      target_link_libraries(${_carrier} PRIVATE GTest::gtest Qt6::Widgets)
    else()
      target_link_libraries(${_carrier} PRIVATE GTest::gtest Qt6::Core)
    endif()
    target_precompile_headers(${_carrier} PRIVATE ${QLX_PCH_${kind}} <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_carrier})
endfunction()

# The compiler cache stores units compiled with a precompiled header only when told
# that the header's macros and time stamps may be ignored; with GCC it also needs
# the header named in the preprocessed text.
if(QLX_PCH AND QLX_CCACHE)
  set(_launcher ${CMAKE_BINARY_DIR}/qlx-ccache-pch)
  file(WRITE ${_launcher}
    "#!/bin/sh\n"
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime\n"
    "export CCACHE_SLOPPINESS\n"
    "exec \"${QLX_CCACHE}\" \"$@\"\n")
  file(CHMOD ${_launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
endif()
