// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uSkins.h"
#include "tests/support/TestSupport.h"

using namespace qlx;

namespace {

// A fresh program folder and user folder, with a globals context of their own.
class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Resets the language texts after each test, so a language loaded by init or ReadSettings does
    // not carry over into the next test.
    void TearDown() override { ResetLanguageTexts(); }

    // The program folder always ends in a slash, because it is compared with g.AppDir as a plain
    // string and relative names like "Lang/CHS/" are appended to it directly.
    QString appDir() const { return m_dir.filePath(QStringLiteral("app")) + u'/'; }
    // The user folder sits two levels below the temporary root and does not exist until init
    // creates it, which the first-run test relies on.
    QString dataDir() const { return m_dir.filePath(QStringLiteral("user/qlx")) + u'/'; }
    // Most tests call this first, because SetupIniPath and the other path fields of Globals() are
    // only set from here.
    void init() { InitGlobalPaths(appDir(), dataDir()); }
    // Replaces setup.ini in the user folder, the copy that SetupIniPath points to.
    void writeUserSetup(const QByteArray& text) { qlxtest::WriteFile(dataDir() + QStringLiteral("setup.ini"), text); }

    QTemporaryDir m_dir;
    // Gives each test its own globals context: a new scope starts from defaults, and the outer
    // values return when it ends, as the last test shows.
    TGlobalsScope m_scope;
};

// On a first run, init must create the user folder and its _tmp subfolder, and copy the shipped
// setup.ini byte for byte.
TEST_F(GlobalsTest, FirstRunCreatesTheUserFolderCopiesSetupAndReadsLanguageZero)
{
    // The shipped file asks for language 2, but the first start must still come up with index 0.
    const QByteArray shipped = "[Language]\r\nActive=2\r\nDirect=CHS|ENG|RUS\r\n";
    qlxtest::WriteFile(appDir() + QStringLiteral("setup.ini"), shipped);
    ASSERT_FALSE(QFileInfo::exists(dataDir()));

    init();
    const TGlobals& g = Globals();
    EXPECT_EQ(g.AppDir, appDir());
    EXPECT_EQ(g.DataDir, dataDir());
    EXPECT_EQ(g.TmpDir, dataDir() + QStringLiteral("_tmp/"));
    EXPECT_TRUE(QFileInfo(g.TmpDir).isDir());
    EXPECT_EQ(qlxtest::ReadFile(g.SetupIniPath()), shipped);
    // The index was read before the copy existed.
    EXPECT_EQ(g.StartLanguageIndex, 0);
    // Index 0 picks the first Direct entry, CHS, under the program folder rather than the user
    // folder.
    EXPECT_EQ(g.LanguageDir, appDir() + QStringLiteral("Lang/CHS/"));
    // Index 0 gives charset 0, while the next test expects 204 for index 2.
    EXPECT_EQ(FontCharset(), 0);
    // From the next start on, the copied file counts.
    EXPECT_EQ(ReadLanguageIndex(), 2);
}

// An existing user setup.ini is kept unchanged, and the language is read from it rather than from
// the shipped file.
TEST_F(GlobalsTest, ExistingUserSetupIsNotOverwritten)
{
    qlxtest::WriteFile(appDir() + QStringLiteral("setup.ini"), "[Language]\r\nActive=0\r\n");
    const QByteArray user = "[Language]\r\nActive=2\r\nName=Chinese|English|Russian\r\nDirect=CHS|ENG|RUS\r\n";
    writeUserSetup(user);

    init();
    EXPECT_EQ(qlxtest::ReadFile(Globals().SetupIniPath()), user);
    // Active=2 selects the third entry of both lists, so the name is "Russian" and the folder is
    // "RUS".
    EXPECT_EQ(Globals().StartLanguageIndex, 2);
    EXPECT_EQ(Globals().LanguageName, QStringLiteral("Russian"));
    EXPECT_EQ(Globals().LanguageDir, appDir() + QStringLiteral("Lang/RUS/"));
    EXPECT_EQ(FontCharset(), 204);
}

// ReleaseGlobalPaths removes TmpDir and everything inside it, keeps the user folder, and empties
// the path fields.
TEST_F(GlobalsTest, ReleaseDeletesTheTemporaryFolderOnly)
{
    init();
    const QString tmp = Globals().TmpDir;
    // The file sits in a nested folder, so only a recursive removal passes.
    qlxtest::WriteFile(tmp + QStringLiteral("{GUID}/exp.xml"), "x");
    ReleaseGlobalPaths();
    EXPECT_FALSE(QFileInfo::exists(tmp));
    EXPECT_TRUE(QFileInfo(dataDir()).isDir());
    EXPECT_TRUE(Globals().AppDir.isEmpty());
}

// ReadAndClearRestartFlag reports ExitRunQLX and then stores "0", so a second call always returns
// false.
TEST_F(GlobalsTest, RestartFlagIsReadOnceAndWrittenBackFalse)
{
    init();
    struct Row {
        const char* file;
        bool expected;
    };
    // The rows cover exact and changed case of section and key, a zero value, a section without
    // the key, and an empty file.
    const Row rows[] = {
        {"[config]\r\nExitRunQLX=1\r\n", true},
        {"[CONFIG]\r\nexitrunqlx=1\r\n", true},
        {"[config]\r\nExitRunQLX=0\r\n", false},
        {"[Config]\r\nSkin=2\r\n", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        writeUserSetup(row.file);
        EXPECT_EQ(ReadAndClearRestartFlag(), row.expected);
        EXPECT_FALSE(ReadAndClearRestartFlag());
        // Afterwards the key reads "0", even where the file never had it.
        EXPECT_EQ(TIniFile(Globals().SetupIniPath())
                      .ReadString(QStringLiteral("config"), QStringLiteral("ExitRunQLX"), QString()),
                  QStringLiteral("0"));
    }
    // WriteRestartKeys(true) sets Config/QlxExp and the restart flag, which the next read reports.
    WriteRestartKeys(true);
    TIniFile ini(Globals().SetupIniPath());
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("QlxExp"), false));
    EXPECT_TRUE(ReadAndClearRestartFlag());
}

// Both lookups take their entries from the user setup.ini; the index is treated as an unsigned
// 16-bit value.
TEST_F(GlobalsTest, LanguageFolderAndName)
{
    init();
    writeUserSetup("[Language]\r\nName=Chinese|English|Russian\r\nDirect=CHS|ENG|RUS\r\n");
    struct Row {
        int index;
        const char* folder;
        const char* name;
    };
    // For example, -1 becomes 65535, which is past the list, so the folder falls back to CHS;
    // 65537 wraps to 1 and gives ENG, yet its name is empty.
    const Row rows[] = {
        {0, "Lang/CHS/", "Chinese"}, {1, "Lang/ENG/", "English"},  {2, "Lang/RUS/", "Russian"}, {3, "Lang/CHS/", ""},
        {-1, "Lang/CHS/", ""},       {65536 + 1, "Lang/ENG/", ""}, // taken as unsigned 16-bit
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(LanguageFolder(row.index), appDir() + QString::fromUtf8(row.folder));
        EXPECT_EQ(LanguageName(row.index), QString::fromUtf8(row.name));
    }

    // Without a Direct list, every index gives CHS. Without a Name list, index 0 still gives
    // "Chinese" and index 1 gives nothing.
    writeUserSetup("[Config]\r\nSkin=1\r\n");
    EXPECT_EQ(LanguageFolder(1), appDir() + QStringLiteral("Lang/CHS/"));
    EXPECT_EQ(LanguageName(0), QStringLiteral("Chinese"));
    EXPECT_EQ(LanguageName(1), QString());
}

// Indexes 0 to 4 name the five skins, and any other index, such as 7 or -1, falls back to
// Office2007Blue, just like index 1.
TEST_F(GlobalsTest, SkinNamesColoursAndStyleSheets)
{
    init();
    struct Row {
        int index;
        const char* name;
        std::uint32_t colour;
    };
    const Row rows[] = {
        {0, "Office2007Black", 0xF2F1F0}, {1, "Office2007Blue", 0xFFEFE3},   {2, "Office2007Green", 0xE5EFDE},
        {3, "Office2007Pink", 0xE2DEEE},  {4, "Office2007Silver", 0xF2F1F0}, {7, "Office2007Blue", 0xFFEFE3},
        {-1, "Office2007Blue", 0xFFEFE3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(SkinName(row.index), QString::fromUtf8(row.name));
        EXPECT_EQ(SkinBackgroundColor(row.index), row.colour);
        // Setting SkinIndex checks that the call without an argument reads the current skin from
        // the globals.
        Globals().SkinIndex = row.index;
        EXPECT_EQ(SkinBackgroundColor(), row.colour);
        // The sheet path is AppDir plus "skins/", the skin name and ".qss", so the fallback index
        // also maps to the Blue sheet.
        EXPECT_EQ(SkinStyleSheetPath(row.index),
                  appDir() + QStringLiteral("skins/") + QString::fromUtf8(row.name) + QStringLiteral(".qss"));
    }
}

// Any name that parses as a number, with a sign, an exponent, a bare dot or surrounding spaces, is
// refused.
TEST_F(GlobalsTest, VariableNamesThatReadAsNumbersAreRefused)
{
    init();
    for (const char* name : {"12", "1e3", "-0.5", "-97685", "+3", ".5", "5.", " 12 ", "1E-3", "0"}) {
        SCOPED_TRACE(name);
        // Starting from "stale" shows that the message is overwritten on failure and cleared on
        // success.
        QString message = QStringLiteral("stale");
        EXPECT_FALSE(CheckVarNameNotNumber(QString::fromUtf8(name), message));
        EXPECT_EQ(message, LangTexts().UVarNameNotAllNumber);
        // No language was loaded, so the message is the built-in Chinese default.
        EXPECT_EQ(message, QString::fromUtf8("变量名不能为数字。"));
    }
    // Names that only look numeric are accepted: inf, nan, a bare exponent, a $-hex form and the
    // empty name.
    for (const char* name : {"speed", "x", "inf", "nan", "1e", "e3", "v1", "1a", "$1F", "速度", ""}) {
        SCOPED_TRACE(name);
        QString message = QStringLiteral("stale");
        EXPECT_TRUE(CheckVarNameNotNumber(QString::fromUtf8(name), message));
        EXPECT_TRUE(message.isEmpty());
    }
}

TEST_F(GlobalsTest, SettingsDefaultsWithoutAFileAndFromTheShippedFile)
{
    init();
    for (const bool shipped : {false, true}) {
        SCOPED_TRACE(shipped);
        // The file is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(Globals().SetupIniPath());
        if (shipped) {
            ASSERT_TRUE(
                QFile::copy(qlxtest::sourceDir() + QStringLiteral("/resources/setup.ini"), Globals().SetupIniPath()));
        }
        // Filling every entry with 7 shows that ReadSettings resets all 256 entries, not only the
        // ones it reads.
        Globals().PicShowTable.fill(7);
        ReadSettings();
        const TGlobals& g = Globals();
        EXPECT_EQ(g.InterfaceType, 1);
        EXPECT_FALSE(g.SmoothOn);
        EXPECT_FALSE(g.SaveTempDataOn);
        EXPECT_EQ(g.SkinIndex, 1);
        EXPECT_FALSE(g.QlxExpFlag);
        EXPECT_FALSE(g.TabletMode);
        EXPECT_EQ(g.LanguageIndex, 0);
        EXPECT_EQ(g.PackagePassword, QString::fromLatin1(kDefaultPackagePassword));
        for (int id = 0; id < 256; ++id)
            EXPECT_EQ(g.PicShowTable[id], 0);
        if (shipped) {
            // Each language is offered by its own name.
            EXPECT_EQ(LanguageName(0), QString::fromUtf8("\u4e2d\u6587"));
            EXPECT_EQ(LanguageName(1), QStringLiteral("English"));
            EXPECT_EQ(LanguageName(2), QString::fromUtf8("\u0420\u0443\u0441\u0441\u043a\u0438\u0439"));
            EXPECT_EQ(LanguageFolder(1), appDir() + QStringLiteral("Lang/ENG/"));
            // A first start clears its flags without rewriting the file: each rewrite
            // is a flush to disk before the start window shows.
            EXPECT_FALSE(ReadAndClearRestartFlag());
            EXPECT_EQ(qlxtest::ReadFile(Globals().SetupIniPath()),
                      qlxtest::ReadFile(qlxtest::sourceDir() + QStringLiteral("/resources/setup.ini")));
        }
    }
}

// ReadSettings reads each Config key, the language, and numeric PICShow keys as table indexes,
// then writes QlxExp back as false, so the flag lasts for one start only.
TEST_F(GlobalsTest, SettingsAreReadAndQlxExpIsWrittenBackFalse)
{
    init();
    // The leading comment line is checked after the rewrite, and the lower-case "config" and
    // "interface" check that names match in any case.
    writeUserSetup(
        "; user settings\r\n[config]\r\ninterface=8\r\nSmooth=1\r\nSaveTempData=1\r\nSkin=3\r\nQlxExp=1\r\nTablet=1\r\n"
        "[Language]\r\nActive=1\r\n[PICShow]\r\n5=2\r\n255=1\r\n");
    ReadSettings();
    const TGlobals& g = Globals();
    EXPECT_EQ(g.InterfaceType, 8);
    EXPECT_TRUE(g.SmoothOn);
    EXPECT_TRUE(g.SaveTempDataOn);
    EXPECT_EQ(g.SkinIndex, 3);
    EXPECT_TRUE(g.QlxExpFlag);
    EXPECT_TRUE(g.TabletMode);
    EXPECT_EQ(g.LanguageIndex, 1);
    EXPECT_EQ(g.PicShowTable[5], 2);
    EXPECT_EQ(g.PicShowTable[255], 1);
    EXPECT_EQ(g.PicShowTable[6], 0);

    TIniFile ini(g.SetupIniPath());
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("QlxExp"), true));
    EXPECT_TRUE(qlxtest::ReadFile(g.SetupIniPath()).startsWith("; user settings"));
    // The second read sees the cleared flag, which shows it reached the file and was not only held
    // in memory.
    ReadSettings();
    EXPECT_FALSE(Globals().QlxExpFlag);
}

// Channel n reads ZeroOffsetTable[n - 1], so entry 0 serves channel 1 and entry 5 serves channel
// 6, and only while CheckZeroOffsetEntry accepts the sensor ID.
TEST_F(GlobalsTest, ZeroOffsetsReadZeroUnlessTheEntryFitsTheSensor)
{
    init();
    ClearZeroOffsets();
    for (int channel = 0; channel <= 7; ++channel)
        EXPECT_EQ(ChannelZeroOffset(channel), 0.0);

    // Entry 0 holds sensor 5 with an offset of 1.5.
    Globals().ZeroOffsetTable[0] = {5, 1.5, true};
    EXPECT_TRUE(CheckZeroOffsetEntry(1, 5));
    EXPECT_EQ(ChannelZeroOffset(1), 1.5);
    EXPECT_FALSE(CheckZeroOffsetEntry(1, 6)); // another sensor now: the entry is cleared
    EXPECT_EQ(ChannelZeroOffset(1), 0.0);
    // Once cleared, the entry stays invalid even for its original sensor.
    EXPECT_FALSE(CheckZeroOffsetEntry(1, 5));

    Globals().ZeroOffsetTable[1] = {0, 2.0, true};
    EXPECT_FALSE(CheckZeroOffsetEntry(2, 0)); // no sensor ID: never valid
    // Channels 0 and 7 have no matching entry, so both checks fail.
    EXPECT_FALSE(CheckZeroOffsetEntry(0, 5));
    EXPECT_FALSE(CheckZeroOffsetEntry(7, 5));

    Globals().ZeroOffsetTable[5] = {9, -0.25, true};
    // Clearing drops even an entry that was valid.
    ClearZeroOffsets();
    EXPECT_EQ(ChannelZeroOffset(6), 0.0);
}

// An inner scope starts from defaults, SkinIndex 1 and an empty AppDir, and the outer value 4
// returns when it ends.
TEST_F(GlobalsTest, ScopesKeepTheirOwnValues)
{
    init();
    Globals().SkinIndex = 4;
    {
        TGlobalsScope inner;
        EXPECT_EQ(Globals().SkinIndex, 1);
        EXPECT_TRUE(Globals().AppDir.isEmpty());
    }
    EXPECT_EQ(Globals().SkinIndex, 4);
}

} // namespace
