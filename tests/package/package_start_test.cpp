// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The unpacked package's QLX, started through its link on the path, finds its
// program folder, loads its libraries and language files from there, connects to
// the collector (the emulator on a pseudo-terminal) and lists the sensor; nothing
// is written into the program folder.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/PortlinkHarness.h"
#include "tests/support/TestSupport.h"

namespace {

// One sensor with id 2 on channel 1, present from the start. The check near the end expects the
// English definitions to name it "Temperature".
const char kScenario[] = R"({
  "firmware": "3.50 package test",
  "sensors": [
    { "channel": 1, "id": 2, "plugAt": 0,
      "wave": { "shape": "sine", "offset": 2200, "amplitude": 300, "period": 60 } }
  ]
})";

// Every file under the folder with its size and time of change.
QMap<QString, QString> folderState(const QString& folder)
{
    // Keys are paths relative to the folder, values are "size mtime-in-ms". Hidden and system
    // entries and subfolders are included, so creating, removing, resizing or touching any file
    // changes the map.
    QMap<QString, QString> state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        state.insert(QDir(folder).relativeFilePath(info.filePath()),
                     QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()));
    }
    return state;
}

// Gives the rest of the first line with the prefix, or an empty string when none has it. A missing
// line therefore fails the equality checks below rather than crashing.
QString lineStartingWith(const QStringList& lines, const QString& prefix)
{
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

} // namespace

TEST(PackagedProgram, StartsFromItsFolderConnectsAndListsTheSensors)
{
    // QLX_PACKAGE_ROOT is a build-time macro naming the unpacked package.
    const QString root = QStringLiteral(QLX_PACKAGE_ROOT);
    const QString launcher = root + QStringLiteral("/usr/bin/qlx");
    ASSERT_TRUE(QFileInfo(launcher).isSymLink()) << "no link " << launcher.toStdString();
    // The canonical path resolves links, so it can be compared with the folder the program
    // reports. The trailing slash matches the form the expected output lines use.
    const QString programs = QFileInfo(root + QStringLiteral("/usr/lib/qlx")).canonicalFilePath() + u'/';
    ASSERT_TRUE(QFileInfo::exists(programs + QStringLiteral("Lang/ENG/Sensors.ini")));
    // Taken before the program starts, so anything it writes into its folder shows up in the
    // comparison at the end.
    const QMap<QString, QString> before = folderState(programs);

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString scenario = qlxtest::WriteFile(work.filePath(QStringLiteral("scenario.json")), kScenario);
    qlxtest::Emulator emulator;
    ASSERT_TRUE(emulator.Start({QStringLiteral("--scenario"), scenario}));

    // A user folder that asks for the serial line and English texts.
    const QString home = work.filePath(QStringLiteral("home"));
    // Written under the folder later given as XDG_DATA_HOME, which the check on "user folder: "
    // expects the program to use.
    qlxtest::WriteFile(
        home + QStringLiteral("/qlx/setup.ini"),
        "[Config]\nInterface=2\n[Language]\nActive=1\nName=Chinese|English|Russian\nDirect=CHS|ENG|RUS\n");
    // Owner-only permissions on the runtime folder, the form Qt expects for XDG_RUNTIME_DIR.
    QDir().mkpath(work.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(work.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess qlx;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these the program can't lean on the caller's library path or folder hint, so it must
    // find its program folder and libraries itself.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    env.remove(QStringLiteral("QLX_BIN_DIR"));
    // Offscreen lets the program run without a display. The self-check output is what the lines
    // below read.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QLX_NONINTERACTIVE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QLX_SELF_CHECK"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TMPDIR"), work.path());
    // Points the serial line at the emulator's pseudo-terminal.
    env.insert(QStringLiteral("PORTLINK_SERIAL_PORT"), emulator.Path());
    qlx.setProcessEnvironment(env);
    qlx.setWorkingDirectory(work.path());
    qlx.start(launcher, {});
    // Waits up to 120 s. On a timeout the process is killed and reaped before its output is read.
    const bool finished = qlx.waitForFinished(120000);
    if (!finished) {
        qlx.kill();
        qlx.waitForFinished();
    }
    const QString out = QString::fromUtf8(qlx.readAllStandardOutput());
    const QString err = QString::fromUtf8(qlx.readAllStandardError());
    // Output is read before this assertion so a hang or crash still shows what the program
    // printed.
    ASSERT_TRUE(finished) << "stdout:\n" << out.toStdString() << "\nstderr:\n" << err.toStdString();
    EXPECT_EQ(qlx.exitCode(), 0) << err.toStdString();
    // A non-empty event means the emulator saw the program connect.
    EXPECT_FALSE(emulator.WaitForEvent(QStringLiteral("connected")).isEmpty());

    const QStringList lines = out.split(u'\n');
    EXPECT_EQ(lineStartingWith(lines, QStringLiteral("QLX ")), QStringLiteral(QLX_VERSION_TEXT " self-check"))
        << out.toStdString();
    EXPECT_EQ(lineStartingWith(lines, QStringLiteral("program folder: ")), programs);
    EXPECT_EQ(lineStartingWith(lines, QStringLiteral("language folder: ")), programs + QStringLiteral("Lang/ENG/"));
    EXPECT_EQ(lineStartingWith(lines, QStringLiteral("sensor library: ")),
              programs + QStringLiteral("libGaugeterm.so"));
    EXPECT_EQ(lineStartingWith(lines, QStringLiteral("transport library: ")),
              programs + QStringLiteral("libPortlink.so"));
    EXPECT_EQ(lineStartingWith(lines, QStringLiteral("user folder: ")), home + QStringLiteral("/qlx/"));
    // The name comes from the program folder's English sensor definitions.
    EXPECT_TRUE(lineStartingWith(lines, QStringLiteral("channel 1: ")).contains(QStringLiteral("Temperature")))
        << out.toStdString();

    // Any file created, removed or changed under the program folder makes the maps differ.
    EXPECT_EQ(folderState(programs), before) << "the program wrote into its folder";
}
