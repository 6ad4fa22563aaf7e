# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian packages as a technician receives them: built by dpkg-buildpackage from
# a clean copy of the tree (tools/deb-build.sh), unpacked with dpkg-deb, the programs
# run from the unpacked folder, the desktop files, file types and AppStream data
# validated; every program and library hardened; lintian with nothing to say; the
# autopkgtest run on this machine; and a second build from another folder, later,
# byte for byte the same. These tests run in the "package" test preset
# (tools/test.sh); the default preset leaves them out.
find_program(QLX_DPKG dpkg)
if(NOT QLX_DPKG)
  return()
endif()
execute_process(COMMAND ${QLX_DPKG} --print-architecture OUTPUT_VARIABLE _arch OUTPUT_STRIP_TRAILING_WHITESPACE)
# The two builds of the reproducibility check, in folders of different names.
set(QLX_DEB_OUT ${CMAKE_BINARY_DIR}/deb/first)
set(QLX_DEB_OUT_AGAIN ${CMAKE_BINARY_DIR}/deb/second-build)
set(QLX_PACKAGE_FILE ${QLX_DEB_OUT}/qlx_${PROJECT_VERSION}_${_arch}.deb)
set(QLX_PACKAGE_ROOT ${CMAKE_BINARY_DIR}/package-root)

add_test(NAME package_build
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${QLX_DEB_OUT} -DROOT=${QLX_PACKAGE_ROOT}
    -P ${PROJECT_SOURCE_DIR}/cmake/QlxPackageUnpack.cmake)
set_tests_properties(package_build PROPERTIES FIXTURES_SETUP qlx_package LABELS package TIMEOUT 1800)

set(_qlx_package_checks)
macro(qlx_package_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  list(APPEND _qlx_package_checks ${name})
endmacro()

qlx_package_test(package_qlx_version ${QLX_PACKAGE_ROOT}/usr/bin/qlx --version)
set_tests_properties(package_qlx_version PROPERTIES PASS_REGULAR_EXPRESSION "^qlx ${PROJECT_VERSION}\n$")
qlx_package_test(package_siphon_version ${QLX_PACKAGE_ROOT}/usr/bin/siphon --version)
set_tests_properties(package_siphon_version PROPERTIES PASS_REGULAR_EXPRESSION "^siphon ${PROJECT_VERSION}\n$")
qlx_package_test(package_qlx_help ${QLX_PACKAGE_ROOT}/usr/bin/qlx --help)
set_tests_properties(package_qlx_help PROPERTIES PASS_REGULAR_EXPRESSION "^Usage: qlx \\[FILE\\]\n.*--version")

# The user guide in the program folder, each language with its pictures.
set(_guide ${QLX_PACKAGE_ROOT}/usr/lib/qlx/guide)
qlx_package_test(package_user_guide sh -c
  "for l in zh en ru
do test -f '${_guide}'/$l/index.html && test -s '${_guide}'/$l/img/main.png && test -s '${_guide}'/$l/img/siphon.png || exit 1
done")

# The modules loaded on first use are installed where the program looks for them, and
# the package depends on the libraries they need (the program itself no longer does).
qlx_package_test(package_modules sh -c
  "for m in qlxmedia qlxprint
do test -s '${QLX_PACKAGE_ROOT}'/usr/lib/qlx/modules/lib$m.so || exit 1
done
depends=$(dpkg-deb -f '${QLX_PACKAGE_FILE}' Depends) || exit 1
for p in libqt6multimedia6 libqt6multimediawidgets6 libqt6printsupport6
do echo \"$depends\" | grep -q \"$p\" || exit 1
done")

set(_share ${QLX_PACKAGE_ROOT}/usr/share)
find_program(QLX_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(QLX_DESKTOP_FILE_VALIDATE)
  qlx_package_test(package_desktop_files sh ${CMAKE_CURRENT_LIST_DIR}/CheckTool.sh ${QLX_DESKTOP_FILE_VALIDATE}
    ${_share}/applications/${QLX_APP_ID}.desktop ${_share}/applications/${QLX_SIPHON_ID}.desktop)
endif()
find_program(QLX_UPDATE_MIME_DATABASE update-mime-database)
if(QLX_UPDATE_MIME_DATABASE)
  # The file types built into a throw-away database: a fault in the XML is reported.
  set(_mime ${CMAKE_BINARY_DIR}/package-mime-check)
  qlx_package_test(package_mime_types sh -c
    "rm -rf '${_mime}' && mkdir -p '${_mime}/mime/packages' && cp '${_share}/mime/packages/qlx.xml' '${_mime}/mime/packages/' && XDG_DATA_DIRS='${_mime}' sh '${CMAKE_CURRENT_LIST_DIR}/CheckTool.sh' '${QLX_UPDATE_MIME_DATABASE}' '${_mime}/mime' && grep -qxF 'application/x-qlx-experiment:*.vkp' '${_mime}/mime/globs' && grep -qxF 'application/x-qlx-stored-run:*.zqv' '${_mime}/mime/globs'")
endif()
find_program(QLX_APPSTREAMCLI appstreamcli)
if(QLX_APPSTREAMCLI)
  qlx_package_test(package_metainfo ${QLX_APPSTREAMCLI} validate --pedantic --no-net ${_share}/metainfo/${QLX_APP_ID}.metainfo.xml)
endif()
find_program(QLX_LINTIAN lintian)
if(QLX_LINTIAN)
  # Every tag fails, down to the pedantic ones, unless debian/ overrides it with
  # its reason.
  qlx_package_test(package_lintian sh ${CMAKE_CURRENT_LIST_DIR}/Lintian.sh ${QLX_LINTIAN} ${QLX_DEB_OUT})
endif()
find_program(QLX_HARDENING_CHECK hardening-check)
if(QLX_HARDENING_CHECK)
  qlx_package_test(package_hardening sh ${CMAKE_CURRENT_LIST_DIR}/HardeningCheck.sh ${QLX_HARDENING_CHECK}
    ${QLX_PACKAGE_ROOT})
endif()
find_program(QLX_AUTOPKGTEST autopkgtest)
if(QLX_AUTOPKGTEST)
  # Installs the packages on this machine (as root; skipped otherwise) and runs
  # debian/tests against them.
  qlx_package_test(package_autopkgtest sh ${CMAKE_CURRENT_LIST_DIR}/Autopkgtest.sh ${QLX_AUTOPKGTEST} ${QLX_DEB_OUT})
  set_tests_properties(package_autopkgtest PROPERTIES SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
endif()
# A second build from another folder, later, with the same SOURCE_DATE_EPOCH: the
# same bytes, or diffoscope names each difference.
qlx_package_test(package_reproducible sh ${CMAKE_CURRENT_LIST_DIR}/Reproducible.sh ${PROJECT_SOURCE_DIR}
  ${QLX_DEB_OUT} ${QLX_DEB_OUT_AGAIN})

# The unpacked QLX against the collector emulator, from its own folder.
add_executable(package_start_tests ${CMAKE_CURRENT_LIST_DIR}/package_start_test.cpp)
set_target_properties(package_start_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(package_start_tests PRIVATE qlx_testharness qlx_testmain_core)
target_compile_definitions(package_start_tests PRIVATE QLX_PACKAGE_ROOT="${QLX_PACKAGE_ROOT}"
  QLX_VERSION_TEXT="${PROJECT_VERSION}")
add_dependencies(package_start_tests collector-emulator)
qlx_package_test(package_start package_start_tests)

set_tests_properties(${_qlx_package_checks} PROPERTIES FIXTURES_REQUIRED qlx_package LABELS package TIMEOUT 300)
set_tests_properties(package_reproducible PROPERTIES TIMEOUT 1800)
# Builds the packages again with four jobs: alone, after the others.
set_tests_properties(package_reproducible PROPERTIES RUN_SERIAL TRUE)
