// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "base/TIniFile.h"

using namespace qlx;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Stops the test before anything is written if the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(QStringLiteral("test.ini")); }
    // Raw bytes let each test control line ends, byte-order marks and encodings exactly.
    void write(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns an empty array when the file is missing, so comparisons fail cleanly.
    QByteArray content() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// Section and key names match in any case, and only the first section and the first key of a name
// count. Each value is trimmed and loses one enclosing pair of quotes.
TEST_F(IniFileTest, ReadsValuesWithWindowsSemantics)
{
    // Most lines end in CRLF, while [Second] uses bare LF.
    write("; comment = not a key\r\n"
          "[Config]\r\n"
          "Skin=3\r\n"
          "  Name =  \"Hello World\"  \r\n"
          "Single='x y'\r\n"
          "Unbalanced=\"abc\r\n"
          "Spaces=  a b  \r\n"
          "Empty=\r\n"
          "skin=9\r\n"
          "Equals=a=b\r\n"
          "[config]\r\n"
          "Other=1\r\n"
          "[Second]\n"
          "Key=LF line\n");
    const TIniFile ini(path());
    struct Row {
        const char* section;
        const char* key;
        const char* expected;
    };
    // "Unbalanced" keeps its lone quote, "Equals" splits at the first '=', and a ';' line is never
    // a key, even when it holds '='.
    const Row rows[] = {
        {"config", "SKIN", "3"},           // case-insensitive, first key wins
        {"CONFIG", "name", "Hello World"}, // blanks and one pair of quotes dropped
        {"Config", "Single", "x y"},
        {"Config", "Unbalanced", "\"abc"},
        {"Config", "Spaces", "a b"},
        {"Config", "Empty", ""},
        {"Config", "Equals", "a=b"},
        {"Config", "Other", "<default>"}, // the second [config] section is ignored
        {"second", "key", "LF line"},
        {"Missing", "Key", "<default>"},
        {"Config", "comment", "<default>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        EXPECT_EQ(
            ini.ReadString(QString::fromUtf8(row.section), QString::fromUtf8(row.key), QStringLiteral("<default>")),
            QString::fromUtf8(row.expected));
    }
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("SECOND")));
    // "Empty=" still counts as a value, unlike Other, which sits in the ignored repeat of the
    // section.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("config"), QStringLiteral("EMPTY")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("config"), QStringLiteral("Other")));
    // Each section is listed once, spelled as first written, and the repeated [config] folds into
    // Config.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Config"), QStringLiteral("Second")}));
    // Key names keep file order and file spelling, so the first is "Skin", not "skin".
    EXPECT_EQ(ini.ReadSection(QStringLiteral("config")).first(), QStringLiteral("Skin"));
}

// Decimal, $-hex and 0x-hex with a sign are accepted, and so are quoted digits: "$1F" gives 31 and
// "-$10" gives -16. Trailing text or a value beyond int range gives the default.
TEST_F(IniFileTest, IntegersBooleansAndFloats)
{
    write("[N]\r\nDec=42\r\nNeg=-7\r\nHex=$1F\r\nNegHex=-$10\r\nCHex=0x10\r\nBad=12abc\r\nBig=99999999999\r\n"
          "One=1\r\nZero=0\r\nTwo=2\r\nWord=true\r\nFloat=2.5\r\nQuoted=\"5\"\r\n");
    const TIniFile ini(path());
    struct Row {
        const char* key;
        int expected;
    };
    const Row rows[] = {
        {"Dec", 42}, {"Neg", -7}, {"Hex", 31},     {"NegHex", -16}, {"CHex", 16},
        {"Bad", -1}, {"Big", -1}, {"Missing", -1}, {"Quoted", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("n"), QString::fromUtf8(row.key), -1), row.expected);
    }
    // A value counts as true when it is a nonzero integer, so "2" is true; a non-number such as
    // "true" yields whatever default is passed.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("One"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("Zero"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("Two"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("Word"), true)); // not a number: the default
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("Word"), false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("N"), QStringLiteral("Float"), 0.0), 2.5);
    // A non-number also gives the default for floats.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("N"), QStringLiteral("Word"), 7.0), 7.0);
}

// Each write rereads the file, so two objects on one path keep each other's changes.
TEST_F(IniFileTest, WritesKeepCommentsOrderAndForeignChanges)
{
    write("; settings of QLX\r\n[Config]\r\n; the skin\r\nSkin=1\r\nInterface=1\r\n\r\n[Language]\r\nActive=0\r\n");
    TIniFile first(path());
    TIniFile second(path()); // the other program sharing the file
    // "Skin" already holds 1, so this write changes nothing, and the key keeps its file spelling.
    ASSERT_TRUE(first.WriteBool(QStringLiteral("config"), QStringLiteral("SKIN"), true));
    ASSERT_TRUE(second.WriteInteger(QStringLiteral("Config"), QStringLiteral("Tablet"), 0));
    ASSERT_TRUE(second.WriteString(QStringLiteral("New"), QStringLiteral("Name"), QString::fromUtf8("中文")));

    // The new key goes after the section's last key, before the blank line, and the new section is
    // appended with UTF-8 text.
    EXPECT_EQ(content(),
              QByteArray("; settings of QLX\r\n[Config]\r\n; the skin\r\nSkin=1\r\nInterface=1\r\nTablet=0\r\n\r\n"
                         "[Language]\r\nActive=0\r\n[New]\r\nName=") +
                  QString::fromUtf8("中文").toUtf8() + "\r\n");
    ASSERT_TRUE(first.WriteBool(QStringLiteral("Config"), QStringLiteral("Skin"), false));
    TIniFile reread(path());
    EXPECT_EQ(reread.ReadString(QStringLiteral("Config"), QStringLiteral("Skin"), QString()), QStringLiteral("0"));
    EXPECT_EQ(reread.ReadString(QStringLiteral("Config"), QStringLiteral("Tablet"), QString()), QStringLiteral("0"));
    EXPECT_TRUE(content().contains("; the skin"));

    // Deleting also matches names in any case; a new object then reads the result from disk.
    ASSERT_TRUE(reread.DeleteKey(QStringLiteral("config"), QStringLiteral("interface")));
    ASSERT_TRUE(reread.EraseSection(QStringLiteral("NEW")));
    TIniFile last(path());
    EXPECT_FALSE(last.ValueExists(QStringLiteral("Config"), QStringLiteral("Interface")));
    EXPECT_FALSE(last.SectionExists(QStringLiteral("New")));
    EXPECT_TRUE(last.SectionExists(QStringLiteral("Language")));
}

// Start-up clears its flags on every run; a flag already clear must not cost a
// rewrite (and its flush to disk). A rewrite shows in the line ends: the file is
// written back with CRLF.
TEST_F(IniFileTest, AWriteOfTheValueTheFileHoldsLeavesTheFileAlone)
{
    // The lines end in LF only, so any rewrite shows up as CRLF. Skin is quoted, and writing "2"
    // still counts as a change.
    const QByteArray original("[Config]\nQlxExp=0\nSkin=\"2\"\nExitRunQLX=0\n[Language]\nActive=0\n");
    struct Row {
        const char* section;
        const char* key;
        const char* value;
        bool rewritten;
    };
    const Row rows[] = {
        {"Config", "QlxExp", "0", false},     {"CONFIG", "qlxexp", "0", false},
        {"config", "ExitRunQLX", "0", false}, {"Language", "Active", "0", false},
        {"Config", "QlxExp", "1", true},      {"Config", "Skin", "2", true}, // the quotes go
        {"Config", "Tablet", "0", true},      {"Other", "QlxExp", "0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + " " + row.key + " " + row.value);
        write(original);
        TIniFile ini(path());
        ASSERT_TRUE(
            ini.WriteString(QString::fromUtf8(row.section), QString::fromUtf8(row.key), QString::fromUtf8(row.value)));
        // The file must differ exactly when the row expects a rewrite.
        EXPECT_EQ(content() != original, row.rewritten);
        EXPECT_EQ(content().contains("\r\n"), row.rewritten);
        // Whether or not the file was rewritten, a new reader sees the value written.
        EXPECT_EQ(TIniFile(path()).ReadString(QString::fromUtf8(row.section), QString::fromUtf8(row.key), QString()),
                  QString::fromUtf8(row.value));
    }
}

// A missing file reads as empty, and the first write creates it with CRLF and the section name as
// given.
TEST_F(IniFileTest, MissingFileGivesDefaultsAndAWriteCreatesIt)
{
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Skin"), 1), 1);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("config"), QStringLiteral("ExitRunQLX"), false));
    EXPECT_EQ(content(), QByteArray("[config]\r\nExitRunQLX=0\r\n"));
    // A write into a folder that does not exist returns false.
    EXPECT_FALSE(TIniFile(m_dir.filePath(QStringLiteral("no/such/folder/x.ini")))
                     .WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
}

// A UTF-8 byte-order mark is skipped, and GB18030 bytes are also decoded correctly.
TEST_F(IniFileTest, ReadsUtf8WithBomAndGb18030)
{
    write(QByteArray("\xEF\xBB\xBF[名称]\r\n键=测试\r\n"));
    EXPECT_EQ(TIniFile(path()).ReadString(QString::fromUtf8("名称"), QString::fromUtf8("键"), QString()),
              QString::fromUtf8("测试"));

    QStringEncoder gb("GB18030");
    // Some Qt builds lack this codec; the assert stops the test instead of writing wrong bytes.
    ASSERT_TRUE(gb.isValid());
    write(gb.encode(QString::fromUtf8("[Sensor]\r\ncaption=电压\r\n")));
    EXPECT_EQ(TIniFile(path()).ReadString(QStringLiteral("sensor"), QStringLiteral("Caption"), QString()),
              QString::fromUtf8("电压"));
}

} // namespace
