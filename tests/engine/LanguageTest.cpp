// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "base/TextCodec.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "tests/support/TestSupport.h"

using namespace qlx;

namespace {

// This is the table in the source tree that the ShippedLanguageTable tests check.
QString shippedTablePath()
{
    return qlxtest::sourceDir() + QStringLiteral("/resources/Lang/Variables.lag");
}

// Every text must hold the given value.
void expectAllTexts(const QString& value)
{
    // Every key from LanguageTextKeys must resolve to a field through LanguageTextByKey.
    TLanguageTexts& texts = LangTexts();
    for (const QString& key : LanguageTextKeys()) {
        const QString* text = LanguageTextByKey(texts, key);
        // The assert stops the test before a null pointer is dereferenced.
        ASSERT_NE(text, nullptr) << key.toStdString();
        EXPECT_EQ(*text, value) << key.toStdString();
    }
}

class LanguageTest : public ::testing::Test {
protected:
    // Each test starts with an empty Lang folder and default texts, so a missing Variables.lag can
    // be tested.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(appDir() + QStringLiteral("Lang")));
        ResetLanguageTexts();
    }
    void TearDown() override { ResetLanguageTexts(); }

    // The temporary folder serves as the program folder, and the table is read from its
    // Lang/Variables.lag.
    QString appDir() const { return m_dir.path() + u'/'; }
    void writeTable(const QByteArray& bytes) const
    {
        QFile file(appDir() + QStringLiteral("Lang/Variables.lag"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The QString overload writes the text as UTF-8.
    void writeTable(const QString& text) const { writeTable(text.toUtf8()); }

    QTemporaryDir m_dir;
};

// The key column is headed VarName. Index 0 reads Chinese, 1 English and 2 Russian, whatever the
// column order.
TEST_F(LanguageTest, KeysMatchWithoutRegardToCaseAndTheColumnFollowsTheIndex)
{
    writeTable(QString::fromUtf8("VarName\tEnglish\tChinese\tRussian\r\n"
                                 "umsgbox_info\tInformation\t信息X\tИнформация\r\n"
                                 "UMSGBOX_WARN\tWarning\t警告X\tПредупреждение\r\n"));
    struct Row {
        int index;
        const char* info;
        const char* warn;
    };
    const Row rows[] = {
        {0, "信息X", "警告X"},
        {1, "Information", "Warning"},
        {2, "Информация", "Предупреждение"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        LoadLanguageTexts(appDir(), row.index);
        EXPECT_EQ(LangTexts().UMsgBox_Info, QString::fromUtf8(row.info));
        EXPECT_EQ(LangTexts().UMsgBox_Warn, QString::fromUtf8(row.warn));
        EXPECT_TRUE(LangTexts().UMsgBox_Error.isEmpty()); // a present table without the key blanks it
    }
}

// What a listener saw last, and how often it was told.
QString g_heardIntegral;
// Reset after the listeners are registered, so only loads and resets are counted.
int g_heardCount = 0;
// Keeps one text, which shows which texts were current when the listener was called.
void RecordIntegral(const TLanguageTexts& texts)
{
    g_heardIntegral = texts.UFrameGraph2D_Integral;
    ++g_heardCount;
}

// The same function is registered twice, yet it hears each load once. A reset notifies as well,
// with the built-in default.
TEST_F(LanguageTest, ListenersHearEveryLoadAndResetOnce)
{
    writeTable(
        QString::fromUtf8("VarName\tEnglish\r\nUFrameGraph2D_Integral\tIntegral:\r\nUFrameGraph2D_Width\tWidth:\r\n"));
    AddLanguageTextsListener(&RecordIntegral);
    AddLanguageTextsListener(&RecordIntegral);
    g_heardCount = 0;
    LoadLanguageTexts(appDir(), 1);
    EXPECT_EQ(g_heardIntegral, "Integral:");
    EXPECT_EQ(g_heardCount, 1);
    ResetLanguageTexts();
    EXPECT_EQ(g_heardIntegral, QString::fromUtf8("积分:"));
    EXPECT_EQ(g_heardCount, 2);
}

// Two fields whose names differ only in case both take the first record that matches either name,
// whatever its spelling.
TEST_F(LanguageTest, KeysDifferingOnlyInCaseShareTheFirstMatchingRecord)
{
    struct Row {
        const char* table;
        const char* expected;
    };
    const Row rows[] = {
        {"VarName\tChinese\nUFrameGraph2D_DIff\tfirst\nUFrameGraph2D_diff\tsecond\n", "first"},
        {"VarName\tChinese\nUFrameGraph2D_diff\tfirst\nUFrameGraph2D_DIff\tsecond\n", "first"},
        {"VarName\tChinese\nUMsgBox_Cancel\tx\nUFRAMEGRAPH2D_DIFF\tfirst\nufRamegraph2d_diff\tsecond\n", "first"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table);
        writeTable(QByteArray(row.table));
        LoadLanguageTexts(appDir(), 0);
        EXPECT_EQ(LangTexts().UFrameGraph2D_diff, QString::fromUtf8(row.expected));
        EXPECT_EQ(LangTexts().UFrameGraph2D_DIff, QString::fromUtf8(row.expected));
    }
}

TEST_F(LanguageTest, TheFirstRecordOfAKeyWins)
{
    // Exact duplicates and case variants are ignored after the first record.
    writeTable(QByteArray("VarName\tChinese\nQLX_Run\tfirst\nQLX_Run\tsecond\nqlx_run\tthird\n"));
    LoadLanguageTexts(appDir(), 0);
    EXPECT_EQ(LangTexts().QLX_Run, QStringLiteral("first"));
}

// VarName need not be the first column; unknown columns, blank lines and lines shorter than the
// header are skipped.
TEST_F(LanguageTest, ColumnsAreFoundByNameAndOthersIgnored)
{
    writeTable(QString::fromUtf8("Note\tRussian\tChinese\tVarName\tEnglish\n"
                                 "ignored\tПривет\t你好\tUTitle\tHello\n"
                                 "\n"
                                 "short line\n"));
    LoadLanguageTexts(appDir(), 1);
    EXPECT_EQ(LangTexts().UTitle, QStringLiteral("Hello"));
    LoadLanguageTexts(appDir(), 2);
    EXPECT_EQ(LangTexts().UTitle, QString::fromUtf8("Привет"));
}

// The header lacks Russian, so index 2 finds no column and every text becomes empty.
TEST_F(LanguageTest, AMissingLanguageColumnBlanksEveryText)
{
    writeTable(QString::fromUtf8("VarName\tEnglish\tChinese\nUMsgBox_Info\tInformation\t信息\n"));
    LoadLanguageTexts(appDir(), 2);
    expectAllTexts(QString());
}

// Without Variables.lag the load changes nothing: a text set by hand survives, and the rest keep
// their built-in defaults.
TEST_F(LanguageTest, AMissingFileKeepsTheCurrentTexts)
{
    // A default-constructed object holds the built-in texts to compare against.
    const TLanguageTexts defaults;
    LangTexts().UTitle = QStringLiteral("changed");
    LoadLanguageTexts(appDir(), 1);
    EXPECT_EQ(LangTexts().UTitle, QStringLiteral("changed"));
    EXPECT_EQ(LangTexts().UMsgBox_Info, QString::fromUtf8("信息"));
    EXPECT_EQ(LangTexts().QLX_Run, defaults.QLX_Run);
}

// Indexes other than 1 and 2, including negatives and 255, read the Chinese column.
TEST_F(LanguageTest, AnUnknownIndexReadsTheChineseColumn)
{
    writeTable(
        QString::fromUtf8("VarName\tEnglish\tChinese\tRussian\nUMsgBox_Info\tInformation\t中文信息\tИнформация\n"));
    for (const int index : {3, -1, 255}) {
        SCOPED_TRACE(index);
        // Resetting before each load keeps a previous result from passing the check.
        ResetLanguageTexts();
        LoadLanguageTexts(appDir(), index);
        EXPECT_EQ(LangTexts().UMsgBox_Info, QString::fromUtf8("中文信息"));
    }
}

// A GB18030 table loads like a UTF-8 one, and each text is cut to 255 characters: the
// 300-character text keeps only its first 255.
TEST_F(LanguageTest, LegacyGb18030TablesAndLongTexts)
{
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QString longText(300, u'长');
    writeTable(gb.encode(QString::fromUtf8("VarName\tChinese\r\nUMsgBox_Info\t信息框\r\nUTitle\t") + longText +
                         QStringLiteral("\r\n")));
    LoadLanguageTexts(appDir(), 0);
    EXPECT_EQ(LangTexts().UMsgBox_Info, QString::fromUtf8("信息框"));
    EXPECT_EQ(LangTexts().UTitle, longText.left(255));
}

// Each function shows one box through the sink, captioned from the current texts: the built-in
// Chinese first, then the shipped English column.
TEST_F(LanguageTest, MessageBoxesUseTheCaptionTexts)
{
    struct Row {
        TMsgKind kind;
        const char* chineseCaption;
        const char* englishCaption;
    };
    const Row rows[] = {
        {TMsgKind::Info, "信息", "Information"},    {TMsgKind::Error, "错误", "Error"},
        {TMsgKind::Warning, "警告", "Warning"},     {TMsgKind::Confirm, "确认", "Confirm"},
        {TMsgKind::SaveChanges, "确认", "Confirm"},
    };
    // Calls the function that matches each kind; the booleans it returns are not checked here.
    const auto show = [](TMsgKind kind, const QString& text) {
        switch (kind) {
        case TMsgKind::Info:
            ShowInfo(text);
            return true;
        case TMsgKind::Error:
            ShowError(text);
            return true;
        case TMsgKind::Warning:
            ShowWarning(text);
            return true;
        case TMsgKind::Confirm:
            return AskConfirm(text);
        case TMsgKind::SaveChanges:
            return AskSaveChanges(text) != TSaveAnswer::Cancel;
        }
        return false;
    };
    for (const int language : {0, 1}) {
        if (language == 1)
            LoadLanguageTexts(qlxtest::sourceDir() + QStringLiteral("/resources/"), 1);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.englishCaption);
            // The sink is installed only while it lives, so each row records just its own box.
            TRecordingMessageSink sink;
            show(row.kind, QStringLiteral("text"));
            ASSERT_EQ(sink.shown.size(), 1);
            EXPECT_EQ(sink.shown[0].kind, row.kind);
            EXPECT_EQ(sink.shown[0].caption,
                      QString::fromUtf8(language == 0 ? row.chineseCaption : row.englishCaption));
            EXPECT_EQ(sink.shown[0].text, QStringLiteral("text"));
        }
    }
}

// AskConfirm returns the sink's answer; with no sink it returns false and prints the text to
// stderr.
TEST_F(LanguageTest, AskConfirmIsTrueOnlyForOk)
{
    {
        TRecordingMessageSink ok(true);
        EXPECT_TRUE(AskConfirm(QStringLiteral("Exit?")));
    }
    {
        TRecordingMessageSink cancelled(false); // Cancel, or the box closed
        EXPECT_FALSE(AskConfirm(QStringLiteral("Exit?")));
    }
    // Sinks uninstall themselves when destroyed, which leaves none installed.
    EXPECT_EQ(MessageSink(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(AskConfirm(QStringLiteral("no sink installed")));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no sink installed"), std::string::npos);
}

// The shipped table needs the exact header and four non-empty fields on every line. Its keys must
// appear once each in LanguageTextKeys order, and its Chinese column must match the built-in
// defaults.
TEST(ShippedLanguageTable, HoldsEveryKeyOnceInLoadOrderWithAllThreeLanguages)
{
    bool ok = false;
    const QString content = ReadTextFile(shippedTablePath(), &ok);
    ASSERT_TRUE(ok) << shippedTablePath().toStdString();
    QStringList lines = content.split(u'\n');
    // Trailing blank lines are dropped, so a final newline is not read as a record.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("VarName\tEnglish\tChinese\tRussian"));

    const TLanguageTexts defaults;
    QStringList fileKeys;
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        fileKeys.append(fields[0]);
        for (const QString& field : fields)
            EXPECT_FALSE(field.isEmpty()) << line.toStdString();
        // LanguageTextByKey takes a non-const reference, but here the text is only read.
        const QString* builtIn = LanguageTextByKey(const_cast<TLanguageTexts&>(defaults), fields[0]);
        ASSERT_NE(builtIn, nullptr) << "unknown key " << fields[0].toStdString();
        EXPECT_EQ(fields[2], *builtIn) << "Chinese text differs from the built-in default: " << fields[0].toStdString();
    }
    // A new field therefore needs a row at the matching position in the table.
    EXPECT_EQ(fileKeys, LanguageTextKeys());
    // The table only grows: texts the program had are never dropped.
    EXPECT_GE(LanguageTextKeys().size(), 246u);
    // A set as large as the list means no key appears twice.
    EXPECT_EQ(QSet<QString>(fileKeys.begin(), fileKeys.end()).size(), fileKeys.size());
}

// No built-in default may be empty, so a missing table never leaves a text blank.
TEST(ShippedLanguageTable, EveryBuiltInDefaultIsFilled)
{
    const TLanguageTexts defaults;
    for (const QString& key : LanguageTextKeys())
        EXPECT_FALSE(LanguageTextByKey(const_cast<TLanguageTexts&>(defaults), key)->isEmpty()) << key.toStdString();
    EXPECT_EQ(defaults.QLX_Caption, QStringLiteral("Ondrik Suite"));
}

// A run cut short by the collector's loss must not read as a plain request to plug it in:
// the teacher learns that the run stopped and that what was measured is still there.
struct LostRunCase {
    // The index passed to LoadLanguageTexts: 0 is Chinese, 1 English and 2 Russian.
    int language;
    // A fragment the text must contain, saying that the run stopped.
    const char* stopped;
    // A fragment saying that the measured data were kept.
    const char* kept;
};

class ShippedLostRunText : public ::testing::TestWithParam<LostRunCase> {
protected:
    // Resetting keeps the loaded shipped texts from reaching later tests.
    void TearDown() override { ResetLanguageTexts(); }
};

TEST_P(ShippedLostRunText, SaysTheRunStoppedAndItsDataWereKept)
{
    LoadLanguageTexts(qlxtest::sourceDir() + QStringLiteral("/resources/"), GetParam().language);
    const QString text = LangTexts().UUSBCOMM_LinkLostRun;
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().stopped))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().kept))) << text.toStdString();
    // The lost-run text must differ from the plain plug-it-in text.
    EXPECT_NE(text, LangTexts().UUSBCOMM_LinkAdaptor);
}

// One case for each language column of the shipped table.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLostRunText,
                         ::testing::Values(LostRunCase{0, "实验已停止", "数据已保留"},
                                           LostRunCase{1, "run has stopped", "are kept"},
                                           LostRunCase{2, "остановлено", "сохранены"}));

} // namespace
