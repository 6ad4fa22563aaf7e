// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Siphon's read-out (TUSB, TReadData) against a fake collector at the transport's
// entry points, and its settings.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "FakeCollector.h"
#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/device/TCallDll.h"
#include "readout/TReadData.h"
#include "readout/TSiphonSettings.h"
#include "readout/TUSB.h"

using namespace qlx;
using namespace qlxtest;

namespace {

// Records the range and position the read-out sets, for tests that inspect the progress bar.
class FakeBar : public IProgressBar {
public:
    void SetRange(int minimum, int maximum) override
    {
        min = minimum;
        max = maximum;
    }
    int Maximum() const override { return max; }
    int Position() const override { return position; }
    void SetPosition(int p) override { position = p; }
    int min = 0, max = 100, position = 0;
};

// Keeps every caption set. The starting caption is what the read-out must restore once it is done.
class FakeLabel : public IFileNameLabel {
public:
    QString Caption() const override { return caption; }
    void SetCaption(const QString& c) override
    {
        caption = c;
        captions << c;
    }
    QString caption = QStringLiteral("文件名：");
    QStringList captions;
};

// Only channels 0 and 4 carry records, so a run's other channels stay at their defaults.
TZqvHeader runHeader(const QByteArray& name, int mode = 3)
{
    TZqvHeader h;
    h.RecordMode = static_cast<std::uint8_t>(mode);
    h.IndexField = 8;
    h.DateTime = {1, 2, 3, 4, 5, 23};
    h.Name = name;
    h.Channels[0] = {3, {0x8000, 0x6064, 1, 2, 3}};
    h.Channels[4] = {9, {0x8001, 0x6064, 1, 2, 3}};
    return h;
}

// Appends count*channels values one by one, each being seed + 16*i + c. For example, rows(2, 4, 1)
// gives 1, 2, 3, 4, 17, 18, 19, 20.
QByteArray rows(int count, int channels, int seed)
{
    QByteArray r;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            AppendZqvRow(r, {static_cast<std::uint16_t>(seed + 16 * i + c)});
    return r;
}

struct StoredRun {
    TZqvHeader header;
    TZqvVariant variant;
    QByteArray rows;
    // Reports() is what the collector sends for the run, and File() is the file the export must
    // write for it.
    QList<Report> Reports() const { return FakeCollector::RunReports(header, variant, rows); }
    QByteArray File() const { return BuildZqvFile(header, variant, rows); }
};

class ReadoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLanguageTexts();
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(tmp.filePath(QStringLiteral("app")));
        QDir().mkpath(out());
        // Each test gets its own app and data folders under a temporary directory, so no settings
        // leak between tests.
        InitGlobalPaths(tmp.filePath(QStringLiteral("app")), tmp.filePath(QStringLiteral("data")));
    }

    QString out() const { return tmp.filePath(QStringLiteral("out")) + u'/'; }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList outFiles() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    std::unique_ptr<TReadData> readData()
    {
        // Zero start delay and a 300 ms idle timeout keep the tests short. Every wait for reports
        // that never come ends after that idle time.
        auto rd = std::make_unique<TReadData>(&bar, &label, collector.Transport());
        rd->SetStartDelay(0);
        rd->Usb().SetIdleTimeout(std::chrono::milliseconds(300));
        return rd;
    }

    // The collector answers "020A" with the run count and the runs.
    void storeRuns(const QList<StoredRun>& runs, int announced = -1)
    {
        // Runs are captured by value because the handler outlives this call. With announced below
        // zero, the real run count is announced; otherwise announced is sent as the count, so a
        // test can claim more runs than it delivers.
        collector.OnCommand = [this, runs, announced](const QByteArray& command) {
            if (command != "020A")
                return;
            QList<Report> reports{FakeCollector::RunCountReport(announced < 0 ? runs.size() : announced)};
            for (const StoredRun& r : runs)
                reports << r.Reports();
            collector.Queue(reports);
        };
    }

    TGlobalsScope scope;
    QTemporaryDir tmp;
    FakeCollector collector;
    FakeBar bar;
    FakeLabel label;
};

TEST_F(ReadoutTest, ExportWritesEveryRunAndAsksToClose)
{
    const StoredRun four{runHeader("RUNA    "), TZqvVariant::FourChannel, rows(10, 4, 1)};
    const StoredRun six{runHeader("SIX     "), TZqvVariant::SixChannel, rows(9, 6, 500)};
    storeRuns({four, six});
    TRecordingMessageSink sink;
    auto rd = readData();
    QSignalSpy done(rd.get(), &TReadData::Done);
    QSignalSpy close(rd.get(), &TReadData::CloseRequested);
    // The folder is passed without a trailing slash, while out() has one. The files must land in
    // the same place either way.
    rd->StartExport(tmp.filePath(QStringLiteral("out")));

    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_EQ(collector.commands, QStringList{QStringLiteral("020A")});
    EXPECT_EQ(outFiles(), (QStringList{QStringLiteral("RUNA.zqv"), QStringLiteral("SIX.zqv")}));
    EXPECT_EQ(readFile(out() + QStringLiteral("RUNA.zqv")), four.File());
    EXPECT_EQ(readFile(out() + QStringLiteral("SIX.zqv")), six.File());
    EXPECT_TRUE(rd->Usb().ProgressFlag());
    EXPECT_TRUE(rd->Usb().ReadOutComplete());
    // Captions show the raw 8-byte name with its spaces, after a leading space. The file name
    // drops the trailing spaces.
    EXPECT_EQ(label.captions, (QStringList{QStringLiteral(" RUNA    .zqv"), QStringLiteral(" SIX     .zqv")}));
    EXPECT_EQ(rd->DesignCaption(), QStringLiteral("文件名："));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(close.count(), 1);
    EXPECT_FALSE(rd->IsBusy());
}

TEST_F(ReadoutTest, SingleRunReturnsToWaitingForAHeader)
{
    storeRuns({{runHeader("ONE     "), TZqvVariant::FourChannel, rows(3, 4, 0)}});
    auto rd = readData();
    rd->StartExport(out());
    EXPECT_EQ(rd->Usb().RunCount(), 1);
    EXPECT_EQ(rd->Usb().CurrentRun(), 1);
    // After its only run, the read-out goes back to waiting for a header.
    EXPECT_EQ(rd->Usb().State(), TUSB::WaitingForHeader);
    EXPECT_FALSE(rd->Usb().ProgressFlag());
    EXPECT_EQ(outFiles(), QStringList{QStringLiteral("ONE.zqv")});
}

TEST_F(ReadoutTest, ASecondRunOfTheSameNameKeepsTheFirst)
{
    const StoredRun a{runHeader("SAME    "), TZqvVariant::FourChannel, rows(4, 4, 1)};
    const StoredRun b{runHeader("SAME    "), TZqvVariant::SixChannel, rows(5, 6, 2)};
    const StoredRun c{runHeader("SAME    "), TZqvVariant::FourChannel, rows(6, 4, 3)};
    // A file from an earlier export is replaced, as before.
    QFile old(out() + QStringLiteral("SAME.zqv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("OLD");
    old.close();
    storeRuns({a, b, c});
    auto rd = readData();
    rd->StartExport(out());
    EXPECT_EQ(readFile(out() + QStringLiteral("SAME.zqv")), a.File());
    EXPECT_EQ(readFile(out() + QStringLiteral("SAME_2.zqv")), b.File());
    EXPECT_EQ(readFile(out() + QStringLiteral("SAME_3.zqv")), c.File());
}

TEST_F(ReadoutTest, SensorInformationDuringTheExportIsSkipped)
{
    const StoredRun a{runHeader("A       "), TZqvVariant::FourChannel, rows(10, 4, 1)};
    const StoredRun b{runHeader("B       "), TZqvVariant::FourChannel, rows(3, 4, 9)};
    collector.OnCommand = [&](const QByteArray& command) {
        if (command != "020A")
            return;
        // Sensor reports come right after the count, between the run's first and second reports,
        // and after the run.
        QList<Report> first{FakeCollector::RunCountReport(2), FakeCollector::SensorInfoReport()};
        QList<Report> ra = a.Reports();
        ra.insert(1, FakeCollector::SensorInfoReport());
        first << ra << FakeCollector::SensorInfoReport();
        collector.Queue(first);
        // The second run follows after the queue was empty for a while, behind a
        // sensor report that is the only one waiting.
        collector.Queue({FakeCollector::SensorInfoReport()}, 5);
        // Run b arrives only after two stretches of five empty queries, behind a sensor report
        // that is alone in the queue.
        collector.Queue(b.Reports(), 5);
    };
    TRecordingMessageSink sink;
    auto rd = readData();
    rd->StartExport(out());
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_EQ(readFile(out() + QStringLiteral("A.zqv")), a.File());
    EXPECT_EQ(readFile(out() + QStringLiteral("B.zqv")), b.File());
}

TEST_F(ReadoutTest, AnnouncedRunsThatNeverArriveEndTheExportWithAReadError)
{
    const StoredRun a{runHeader("A       "), TZqvVariant::FourChannel, rows(2, 4, 1)};
    // Two runs are announced but one is sent. The read fails once the idle timeout passes, and run
    // A's file is still written.
    storeRuns({a}, 2);
    TRecordingMessageSink sink;
    auto rd = readData();
    QSignalSpy done(rd.get(), &TReadData::Done);
    rd->StartExport(out());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("读取数据错误"));
    EXPECT_EQ(readFile(out() + QStringLiteral("A.zqv")), a.File());
    EXPECT_EQ(done.count(), 1);
}

TEST_F(ReadoutTest, NoAnswerAtAllIsAReadError)
{
    TRecordingMessageSink sink;
    auto rd = readData();
    // Nothing answers the command, so the idle timeout ends the read with the read-error message.
    rd->StartExport(out());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("读取数据错误"));
}

TEST_F(ReadoutTest, NoStoredRunsIsACompleteExport)
{
    storeRuns({});
    TRecordingMessageSink sink;
    auto rd = readData();
    rd->StartExport(out());
    EXPECT_TRUE(sink.shown.isEmpty());
    // A count of zero is a complete export: no message and no files.
    EXPECT_TRUE(outFiles().isEmpty());
}

TEST_F(ReadoutTest, EndlessSensorReportsDoNotHoldTheReadForEver)
{
    // This handler answers any command with one announced run followed only by sensor reports.
    collector.OnCommand = [&](const QByteArray&) {
        QList<Report> reports{FakeCollector::RunCountReport(1)};
        for (int i = 0; i < TUSB::kMaxSensorInfoSkips + 10; ++i)
            reports << FakeCollector::SensorInfoReport();
        collector.Queue(reports);
    };
    TRecordingMessageSink sink;
    auto rd = readData();
    rd->StartExport(out());
    // The count of successful reads may exceed kMaxSensorInfoSkips by one at most. The 10 extra
    // sensor reports stay unread, so the skip limit ends the read.
    EXPECT_LE(collector.reads, TUSB::kMaxSensorInfoSkips + 1);
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("读取数据错误"));
}

TEST_F(ReadoutTest, ReadsThatKeepFailingEndTheLoop)
{
    // Query claims 64 waiting reports though none is queued, and every read fails. So only the
    // failed-read limit can end each loop.
    collector.phantomWaiting = 64;
    collector.failReads = 1000000;
    TRecordingMessageSink sink;
    auto rd = readData();
    for (const int mode : {0, 2, 5}) {
        rd->Usb().SetDataMode(mode);
        rd->Usb().BeginReadOut(true);
        EXPECT_FALSE(rd->Usb().ReadAll()) << mode;
    }
    // Each of the three modes stops after exactly kMaxFailedReads failed reads.
    EXPECT_EQ(collector.failReads, 1000000 - 3 * TUSB::kMaxFailedReads);
}

TEST_F(ReadoutTest, RunNamesCannotLeaveTheChosenFolder)
{
    const StoredRun evil{runHeader("../../x "), TZqvVariant::FourChannel, rows(2, 4, 1)};
    const StoredRun slash{runHeader("/tmp/ab "), TZqvVariant::FourChannel, rows(2, 4, 1)};
    storeRuns({evil, slash});
    auto rd = readData();
    rd->StartExport(out());
    // Each '/' and the leading dots become '_', inner dots stay, and trailing spaces are trimmed.
    // For example, "../../x " becomes "___.._x". Hidden files are listed too, so a name starting
    // with a dot would show.
    EXPECT_EQ(outFiles(), (QStringList{QStringLiteral("___.._x.zqv"), QStringLiteral("_tmp_ab.zqv")}));
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("x.zqv"))));
}

TEST_F(ReadoutTest, ALengthByteAboveSixtyThreeIsRejected)
{
    const StoredRun a{runHeader("LEN     "), TZqvVariant::FourChannel, rows(10, 4, 1)};
    collector.OnCommand = [&](const QByteArray&) {
        QList<Report> reports{FakeCollector::RunCountReport(1)};
        QList<Report> run = a.Reports();
        Report bad = run[1];
        // Report byte 0 is the report's own byte, so index 2 is the packet's second byte. 200 is
        // above the 63 a report can carry.
        bad[2] = 200; // the data frame's length byte
        reports << run[0] << bad << run[2];
        collector.Queue(reports);
    };
    TRecordingMessageSink sink;
    auto rd = readData();
    rd->StartExport(out());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("读取数据错误"));
    // The damaged frame is left out; the file holds the header and the end frame.
    const QList<QByteArray> frames = BuildZqvFrames(a.header, a.variant, a.rows);
    // The bad frame is left out, but the header and end frames are still written. The file holds
    // their text joined.
    EXPECT_EQ(readFile(out() + QStringLiteral("LEN.zqv")),
              ZqvFrameText(reinterpret_cast<const unsigned char*>(frames[0].constData()), 64) +
                  ZqvFrameText(reinterpret_cast<const unsigned char*>(frames[2].constData()),
                               static_cast<int>(frames[2].size())));
}

TEST_F(ReadoutTest, AFileThatCannotBeWrittenIsAReadError)
{
    storeRuns({{runHeader("A       "), TZqvVariant::FourChannel, rows(2, 4, 1)}});
    TRecordingMessageSink sink;
    auto rd = readData();
    // Writing into a folder that does not exist fails. The failure is shown as a read error, and
    // no file is recorded as written.
    rd->StartExport(tmp.filePath(QStringLiteral("no/such/folder")));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("读取数据错误"));
    EXPECT_TRUE(rd->Usb().WrittenFiles().isEmpty());
}

TEST_F(ReadoutTest, WithoutADeviceEveryCommandFails)
{
    collector.openOk = false;
    TRecordingMessageSink sink;
    auto rd = readData();
    // When open fails, constructing TReadData already shows the warning.
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::Warning);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("联机失败。"));

    QSignalSpy done(rd.get(), &TReadData::Done);
    QSignalSpy close(rd.get(), &TReadData::CloseRequested);
    // Without a device, the export still emits Done but never CloseRequested. The write entry
    // point is never reached, so no command is recorded.
    rd->StartExport(out());
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(close.count(), 0);
    EXPECT_FALSE(rd->ClearDevice());
    ASSERT_EQ(sink.shown.size(), 3);
    EXPECT_EQ(sink.shown[1].text, QStringLiteral("发送命令错误"));
    EXPECT_EQ(sink.shown[2].text, QStringLiteral("发送命令错误"));
    EXPECT_TRUE(collector.commands.isEmpty());
    EXPECT_FALSE(rd->Usb().ReadAll());
}

TEST_F(ReadoutTest, ClearSendsItsCommandAndReportsAFailedSend)
{
    TRecordingMessageSink sink;
    auto rd = readData();
    EXPECT_TRUE(rd->ClearDevice());
    // The clear command is sent alone, as 020B.
    EXPECT_EQ(collector.commands, QStringList{QStringLiteral("020B")});
    EXPECT_TRUE(sink.shown.isEmpty());

    collector.writeOk = false;
    // A failed send returns false and shows the send-error message once.
    EXPECT_FALSE(rd->ClearDevice());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("发送命令错误"));
}

TEST_F(ReadoutTest, NoSecondReadStartsWhileOneIsRunning)
{
    storeRuns({{runHeader("A       "), TZqvVariant::FourChannel, rows(10, 4, 1)}});
    auto rd = readData();
    int refused = 0;
    // The handler runs inside every successful read. Each attempt to export or clear from there
    // must be refused, so refused equals reads and only the first 020A is sent.
    collector.OnRead = [&] {
        // What a click handled by the read loop's message processing would do.
        EXPECT_TRUE(rd->IsBusy());
        rd->Export();
        if (!rd->ClearDevice())
            ++refused;
    };
    rd->StartExport(out());
    EXPECT_EQ(collector.commands, QStringList{QStringLiteral("020A")});
    EXPECT_EQ(refused, collector.reads);
    EXPECT_GT(refused, 0);
}

TEST_F(ReadoutTest, BlockModesHandEveryReportOfABlockOver)
{
    const StoredRun a{runHeader("BLK     "), TZqvVariant::FourChannel, rows(70, 4, 1)};
    for (const int mode : {0, 2}) {
        QList<Report> reports{FakeCollector::RunCountReport(1)};
        reports << a.Reports();
        // Mode 0 reads 64 reports per call and mode 2 reads 16. The list is padded with empty
        // reports to a whole number of blocks, because a short read fails in the fake.
        const int block = mode == 0 ? 64 : 16;
        while (reports.size() % block != 0)
            reports << Report{};
        auto rd = readData();
        collector.Queue(reports);
        rd->Usb().SetFolder(out());
        rd->Usb().SetDataMode(mode);
        rd->Usb().BeginReadOut(false);
        EXPECT_TRUE(rd->Usb().ReadAll());
        // One read per block, and the padding reports must not change the written file.
        EXPECT_EQ(collector.reads, static_cast<int>(reports.size()) / block);
        EXPECT_EQ(readFile(out() + QStringLiteral("BLK.zqv")), a.File());
        collector.reads = 0;
    }
}

TEST_F(ReadoutTest, ClosingStopsTheCollectorAndReleasesTheDevice)
{
    {
        auto rd = readData();
        collector.Queue({FakeCollector::SensorInfoReport(), FakeCollector::SensorInfoReport()});
    }
    // Destroying TReadData sends 170219 and closes the device once.
    EXPECT_EQ(collector.commands, QStringList{QStringLiteral("170219")});
    EXPECT_EQ(collector.closeCalls, 1);
    // query() would reveal the two queued sensor reports if they were still waiting. A result of 0
    // shows they were read away before the device was released.
    EXPECT_EQ(collector.query(), 0);
}

TEST(CallDll, SiphonWithoutTransportLibraryFailsEveryCall)
{
    // Whatever family the setting asks for, a missing library binds nothing.
    const char* const setups[] = {"", "[Config]\r\nInterface=2\r\n", "[Config]\r\nInterface=6\r\n"};
    for (const char* text : setups) {
        TGlobalsScope scope;
        QTemporaryDir tmp;
        InitGlobalPaths(tmp.filePath(QStringLiteral("app")), tmp.filePath(QStringLiteral("data")));
        QFile setup(Globals().SetupIniPath());
        ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
        setup.write(text);
        setup.close();
        // With no transport library in the app folder, nothing is loaded whatever Interface says.
        // Every call returns its failure value.
        const auto dll = TUSB::DefaultTransport();
        EXPECT_FALSE(dll->IsLoaded());
        EXPECT_EQ(dll->OpenDevice(0), kPortlinkOpenFailed);
        char buffer[64];
        EXPECT_FALSE(dll->ReadData(0, buffer, 64));
        EXPECT_EQ(dll->WriteData(0, buffer, 4), 0);
        EXPECT_LE(dll->QueryBufUpload(0), 0);
    }
}

class SiphonSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLanguageTexts();
        QDir().mkpath(tmp.filePath(QStringLiteral("app/Lang")));
        InitGlobalPaths(tmp.filePath(QStringLiteral("app")), tmp.filePath(QStringLiteral("data")));
        QFile lag(tmp.filePath(QStringLiteral("app/Lang/Variables.lag")));
        ASSERT_TRUE(lag.open(QIODevice::WriteOnly));
        // A tab-separated language table with one Siphon_Export row gives that text in English,
        // Chinese and Russian.
        lag.write("VarName\tEnglish\tChinese\tRussian\nSiphon_"
                  "Export\tExport\t\xE5\xAF\xBC\xE5\x87\xBA\t\xD0\xAD\xD0\xBA\xD1\x81\n");
    }
    void TearDown() override { ResetLanguageTexts(); }

    void setup(const QString& text)
    {
        QFile ini(Globals().SetupIniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
    }

    TGlobalsScope scope;
    QTemporaryDir tmp;
};

TEST_F(SiphonSettingsTest, SettingsTable)
{
    // A null ini means no setup file at all. theme is 0 unless a row sets it.
    const struct {
        const char* ini;
        int interfaceType;
        int language;
        int skin;
        const char* exportText;
        const char* folder;
        int theme = 0;
    } table[] = {
        {nullptr, 1, 0, 1, "导出", "Lang/CHS/"},
        // No language chosen yet means Chinese, not blank texts.
        {"[Config]\nInterface=2\n", 2, 0, 1, "导出", "Lang/CHS/"},
        {"[Config]\nInterface=2\nSkin=3\n[Language]\nActive=1\nDirect=CHS|ENG|RUS\n", 2, 1, 3, "Export", "Lang/ENG/"},
        // The colour theme QLX's settings chose.
        {"[Config]\nInterface=2\nSkin=3\nTheme=2\n", 2, 0, 3, "导出", "Lang/CHS/", 2},
        // A first start (no interface yet) is Chinese whatever the language key says.
        {"[Language]\nActive=2\n", 1, 0, 1, "导出", "Lang/CHS/"},
        {"[config]\ninterface=9\n[language]\nactive=2\n", 9, 2, 1, "Экс", "Lang/CHS/"},
    };
    for (const auto& row : table) {
        // The setup file is removed and the texts reset for each row, so no row sees the one
        // before.
        QFile::remove(Globals().SetupIniPath());
        if (row.ini)
            setup(QString::fromUtf8(row.ini));
        ResetLanguageTexts();
        const TSiphonSettings s = LoadSettings();
        const QString what = QString::fromUtf8(row.ini ? row.ini : "(none)");
        EXPECT_EQ(s.InterfaceType, row.interfaceType) << what.toStdString();
        EXPECT_EQ(s.LanguageIndex, row.language) << what.toStdString();
        EXPECT_EQ(s.SkinIndex, row.skin) << what.toStdString();
        EXPECT_EQ(s.ThemeIndex, row.theme) << what.toStdString();
        EXPECT_EQ(Globals().ThemeIndex, row.theme) << what.toStdString();
        EXPECT_EQ(LangTexts().Siphon_Export, QString::fromUtf8(row.exportText)) << what.toStdString();
        EXPECT_EQ(s.LanguageDir, Globals().AppDir + QString::fromUtf8(row.folder)) << what.toStdString();
    }
}

TEST(SiphonSettings, DispatcherLanguages)
{
    EXPECT_EQ(SiphonDispatcherLanguage(0), 1);
    EXPECT_EQ(SiphonDispatcherLanguage(1), 2);
    EXPECT_EQ(SiphonDispatcherLanguage(2), 3);
    // Indexes 0, 1 and 2 map to 1, 2 and 3. An index out of that range, such as 7, maps to 2.
    EXPECT_EQ(SiphonDispatcherLanguage(7), 2);
}

} // namespace
