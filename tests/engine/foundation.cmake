# SPDX-FileCopyrightText: 2026 The QLX developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The engine's foundation: utility functions, archives, settings and paths, ini
# files, language texts and message boxes, skins.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
qlx_add_test(engine_pubfunction_test SOURCES ${_dir}/PubFunctionTest.cpp LIBS qlx_engine)
qlx_add_test(engine_ziparchive_test SOURCES ${_dir}/ZipArchiveTest.cpp LIBS qlx_engine PkgConfig::LIBZIP)
# Traditional encryption decrypted on a thread of its own ahead of inflate.
qlx_add_test(engine_pkwareinflate_test SOURCES ${_dir}/PkwareInflateTest.cpp LIBS qlx_engine PkgConfig::LIBZIP ZLIB::ZLIB LABELS tsan)
qlx_add_test(engine_stablezip_test SOURCES ${_dir}/StableZipTest.cpp LIBS qlx_stable_zip qlx_engine)
qlx_add_test(engine_globals_test SOURCES ${_dir}/GlobalsTest.cpp LIBS qlx_engine)
qlx_add_test(engine_inifile_test SOURCES ${_dir}/IniFileTest.cpp LIBS qlx_engine)
qlx_add_test(engine_language_test SOURCES ${_dir}/LanguageTest.cpp LIBS qlx_engine)
qlx_add_test(engine_skins_test SOURCES ${_dir}/SkinsTest.cpp LIBS qlx_engine Qt6::Widgets GUI)
qlx_add_test(engine_formatfloat_test SOURCES ${_dir}/FormatFloatTest.cpp LIBS qlx_engine)
# What a save leaves on the disk: permissions, group, partial files.
qlx_add_test(engine_zipsave_test SOURCES ${_dir}/ZipSaveTest.cpp LIBS qlx_engine)
# One running QLX per user, whatever way the owner ended.
qlx_add_test(engine_singleinstance_test SOURCES ${_dir}/SingleInstanceTest.cpp LIBS qlx_engine)
# The temporary folder that every running QLX of one user shares.
qlx_add_test(engine_tmpfolder_test SOURCES ${_dir}/TmpFolderUseTest.cpp LIBS qlx_engine)
# Blocks deflated on several threads make one stream.
qlx_add_test(engine_deflateblocks_test SOURCES ${_dir}/DeflateBlocksTest.cpp LIBS qlx_engine ZLIB::ZLIB LABELS tsan)
# Texts made on several threads are written in order.
qlx_add_test(engine_ordered_pieces_test SOURCES ${_dir}/OrderedPiecesTest.cpp LIBS qlx_engine)
