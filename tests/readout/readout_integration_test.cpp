// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Siphon's read-out through libPortlink.so (serial family) against the collector
// emulator on a pseudo-terminal: every stored run comes back as a ".zqv" file equal
// to the one the emulator was given, TExplain reads each back, and a clear empties
// the collector's memory. Skipped when the library or the emulator is not built.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/storeddata/TExplain.h"
#include "engine/storeddata/uZqvCodec.h"
#include "readout/TReadData.h"
#include "tests/support/PortlinkHarness.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"

using namespace qlx;

namespace {

// file is the name both of the stored input and of the expected export. rowCount is what TExplain
// must report.
struct Fixture {
    const char* file;
    TZqvHeader header;
    TZqvVariant variant;
    QByteArray rows;
    int rowCount;
};

TZqvHeader header(const QByteArray& name, int mode, int indexField)
{
    TZqvHeader h;
    h.HeaderWord = 0x0102;
    h.RecordMode = static_cast<std::uint8_t>(mode);
    h.IndexField = static_cast<std::uint8_t>(indexField);
    h.DateTime = {0, 30, 9, 15, 3, 24};
    h.Name = name;
    // Channels are numbered 1 to 6, each with a different first word 0x8000+c. A swapped channel
    // record then fails the comparison.
    for (int c = 0; c < 6; ++c)
        h.Channels[c] = {static_cast<std::uint8_t>(c + 1),
                         {static_cast<std::uint16_t>(0x8000 + c), 0x6064, 0x8000, 0x0FFF, 0x8000}};
    return h;
}

TEST(SiphonIntegration, ExportsEveryStoredRunAndClearsTheCollector)
{
    const QString bin = qlxtest::binDir();
    // Without both the library and the emulator, the test reports a missing prerequisite instead
    // of failing.
    if (!QFile::exists(bin + QStringLiteral("/libPortlink.so")) ||
        !QFile::exists(bin + QStringLiteral("/collector-emulator")))
        QLX_PREREQUISITE_MISSING() << "libPortlink.so or collector-emulator is not built";

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // four has 10 rows of 4 values, six has 9 rows whose sixth value is 1000+i, and single has 5
    // rows, each with its own time bytes whose first is 10*i.
    QByteArray four, six, single;
    for (int i = 0; i < 10; ++i)
        AppendZqvRow(four, {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(2 * i), 3, 0xFFFF});
    for (int i = 0; i < 9; ++i)
        AppendZqvRow(six, {1, 2, 3, 4, 5, static_cast<std::uint16_t>(1000 + i)});
    for (int i = 0; i < 5; ++i)
        AppendZqvSingleRow(single, TZqvVariant::FourChannel, {static_cast<std::uint8_t>(10 * i), 30, 9, 15, 3, 24},
                           {static_cast<std::uint16_t>(i), 7, 8, 9});
    // Two runs share a name; the six-channel run needs the second header frame.
    const Fixture fixtures[] = {
        {"RUNA.zqv", header("RUNA    ", 3, 8), TZqvVariant::FourChannel, four, 10},
        {"RUNB.zqv", header("RUNB    ", 1, 10), TZqvVariant::SixChannel, six, 9},
        {"RUNA_2.zqv", header("RUNA    ", 2, 0), TZqvVariant::FourChannel, single, 5},
    };
    QStringList arguments;
    QDir().mkpath(tmp.filePath(QStringLiteral("stored")));
    for (const Fixture& f : fixtures) {
        const QString path = tmp.filePath(QStringLiteral("stored/") + QString::fromLatin1(f.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuildZqvFile(f.header, f.variant, f.rows));
        // Each stored file is handed to the emulator as a --stored argument.
        arguments << QStringLiteral("--stored") << path;
    }

    qlxtest::Emulator emulator;
    ASSERT_TRUE(emulator.Start(arguments)) << "the emulator did not announce its terminal";
    // Points the library at the emulator's pseudo-terminal. The variable is unset again at the
    // end.
    qputenv("PORTLINK_SERIAL_PORT", emulator.Path().toLocal8Bit());

    TGlobalsScope scope;
    ResetLanguageTexts();
    InitGlobalPaths(bin, tmp.filePath(QStringLiteral("data")));
    {
        QFile ini(Globals().SetupIniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Config]\nInterface=2\n[Language]\nActive=0\n");
    }
    // Collects every message the code would show. Any shown message fails the test.
    TRecordingMessageSink sink;
    const QString out = tmp.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    {
        // The block ends TReadData's life before its files are compared and before the next
        // TReadData opens the line.
        TReadData readData(nullptr, nullptr);
        ASSERT_TRUE(readData.Usb().DeviceOpen());
        readData.StartExport(out);
        EXPECT_TRUE(readData.Usb().ReadOutComplete());
        EXPECT_EQ(readData.Usb().RunCount(), 3);
    }
    for (const auto& s : sink.shown)
        ADD_FAILURE() << "shown: " << s.text.toStdString();
    // The second run named RUNA becomes RUNA_2. The list is sorted by name.
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("RUNA.zqv"), QStringLiteral("RUNA_2.zqv"), QStringLiteral("RUNB.zqv")}));

    for (const Fixture& f : fixtures) {
        const QString written = out + u'/' + QString::fromLatin1(f.file);
        EXPECT_EQ(qlxtest::ReadFile(written),
                  qlxtest::ReadFile(tmp.filePath(QStringLiteral("stored/") + QString::fromLatin1(f.file))))
            << f.file;
        TExplain explain;
        EXPECT_TRUE(explain.LoadFromFile(written)) << f.file;
        EXPECT_EQ(explain.Variant(), f.variant) << f.file;
        ASSERT_EQ(explain.GetRunCount(), f.rowCount) << f.file;
        EXPECT_EQ(explain.GetChannelRecord(1), f.header.Channels[0]) << f.file;
    }
    TExplain check;
    check.LoadFromFile(out + QStringLiteral("/RUNB.zqv"));
    // Row index 8 of the six-channel run has a sixth value of 1000 + 8 = 1008.
    EXPECT_EQ(check.GetRowValue(8, 6), 1008);
    EXPECT_EQ(check.GetChannelRecord(6), fixtures[1].header.Channels[5]);
    check.LoadFromFile(out + QStringLiteral("/RUNA_2.zqv"));
    // Row 4 of the single-row run has a first time byte of 10 * 4 = 40, and row 3 has a first
    // value of 3.
    EXPECT_EQ(check.GetRowX(4), 40);
    EXPECT_EQ(check.GetRowValue(3, 1), 3);

    {
        TReadData readData(nullptr, nullptr);
        EXPECT_TRUE(readData.ClearDevice());
    }
    // The emulator must report that its memory was cleared.
    EXPECT_EQ(emulator.WaitForEvent(QStringLiteral("cleared")), QStringLiteral("cleared"));

    // Nothing is left to export.
    const QString again = tmp.filePath(QStringLiteral("again"));
    QDir().mkpath(again);
    {
        TReadData readData(nullptr, nullptr);
        // After the clear, the collector announces no runs and no file is written.
        readData.StartExport(again);
        EXPECT_TRUE(readData.Usb().ReadOutComplete());
        EXPECT_EQ(readData.Usb().RunCount(), 0);
    }
    EXPECT_TRUE(QDir(again).isEmpty());
    EXPECT_TRUE(sink.shown.isEmpty());

    qunsetenv("PORTLINK_SERIAL_PORT");
}

} // namespace
