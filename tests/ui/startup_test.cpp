// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's start-up as a user meets it: a second instance is refused and a
// missing sensor library ends the program, each with its message.

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "engine/core/TSingleInstance.h"
#include "tests/support/TestSupport.h"

namespace {

struct RunResult {
    int exitCode = -1;
    bool finished = false;
    QString stderrText;
};

// Runs a copy of qlx from its own program folder, with its own user and temporary
// folders so that nothing of the developer's settings is touched.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid() && home.isValid() && tmp.isValid());
        ASSERT_TRUE(QFile::copy(qlxtest::binDir() + "/qlx", programDir.filePath("qlx")));
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QLX_NONINTERACTIVE", "1");
        env.insert("XDG_DATA_HOME", home.path());
        env.insert("XDG_RUNTIME_DIR", tmp.path());
        env.insert("TMPDIR", tmp.path());
        return env;
    }

    RunResult run(int timeoutMs = 20000, const QString& program = QString(), const QStringList& arguments = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program.isEmpty() ? programDir.filePath("qlx") : program, arguments);
        RunResult result;
        result.finished = process.waitForFinished(timeoutMs);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitCode();
        result.stderrText = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir programDir;
    QTemporaryDir home;
    QTemporaryDir tmp;
};

TEST_F(StartupTest, MissingSensorLibraryEndsTheProgramWithItsWarning)
{
    const RunResult result = run();
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.stderrText.contains("DLL File not exist")) << result.stderrText.toStdString();
    // The user folder was made and the temporary folder removed again at exit.
    EXPECT_TRUE(QFile::exists(home.filePath("qlx")));
    EXPECT_FALSE(QFile::exists(home.filePath("qlx/_tmp")));
}

TEST_F(StartupTest, SecondInstanceIsRefused)
{
    // Another instance holds the lock in the same temporary location.
    qlx::TSingleInstance running(QStringLiteral("Project_QLX"), tmp.path());
    ASSERT_TRUE(running.TryAcquire());

    const RunResult result = run();
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.stderrText.contains(QString::fromUtf8("程序已经在运行。"))) << result.stderrText.toStdString();
    EXPECT_FALSE(result.stderrText.contains("DLL File not exist"));
}

TEST_F(StartupTest, RestartSkipsTheInstanceTestAndClearsTheFlag)
{
    qlx::TSingleInstance running(QStringLiteral("Project_QLX"), tmp.path());
    ASSERT_TRUE(running.TryAcquire());
    QDir().mkpath(home.filePath("qlx"));
    QFile setup(home.filePath("qlx/setup.ini"));
    ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
    setup.write("[config]\r\nExitRunQLX=1\r\n");
    setup.close();

    const RunResult result = run();
    ASSERT_TRUE(result.finished);
    EXPECT_FALSE(result.stderrText.contains(QString::fromUtf8("程序已经在运行。")));
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
    EXPECT_TRUE(setup.readAll().contains("ExitRunQLX=0"));
}

// A second start with a package or a stored run hands it to the running QLX, which
// imports it (and so lists it among the recent files); a second start with anything
// else is still refused.
TEST_F(StartupTest, ASecondStartWithAFileHandsItToTheRunningProgram)
{
    QDir().mkpath(home.filePath("qlx"));
    // No collector: the link binds nothing, and the program starts all the same.
    qlxtest::WriteFile(home.filePath("qlx/setup.ini"), "[Config]\nInterface=0\n");
    const QString storedRun = qlxtest::WriteFile(
        tmp.filePath("handed run.zqv"),
        qlxtest::ReadFile(qlxtest::sourceDir() + "/tools/collector-emulator/scenarios/demo-run.zqv"));
    ASSERT_FALSE(storedRun.isEmpty());

    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(qlxtest::binDir() + "/qlx", {});
    ASSERT_TRUE(first.waitForStarted());
    // Listening once the socket is there.
    const QString channel = tmp.filePath("Project_QLX.socket");
    for (int i = 0; i < 400 && !QFile::exists(channel) && first.state() == QProcess::Running; ++i)
        first.waitForFinished(50);
    ASSERT_TRUE(QFile::exists(channel)) << first.readAllStandardError().toStdString();

    const RunResult second = run(20000, qlxtest::binDir() + "/qlx", {storedRun});
    const RunResult third = run(20000, qlxtest::binDir() + "/qlx", {tmp.filePath("missing.zqv")});

    const QString history = home.filePath("qlx/History.ini");
    for (int i = 0; i < 400 && !qlxtest::ReadFile(history).contains(storedRun.toUtf8()); ++i)
        first.waitForFinished(50);
    const QByteArray listed = qlxtest::ReadFile(history);
    first.kill();
    first.waitForFinished();

    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_FALSE(second.stderrText.contains(QString::fromUtf8("程序已经在运行。"))) << second.stderrText.toStdString();
    EXPECT_TRUE(listed.contains(storedRun.toUtf8()))
        << listed.toStdString() << first.readAllStandardError().toStdString();
    ASSERT_TRUE(third.finished);
    EXPECT_TRUE(third.stderrText.contains(QString::fromUtf8("程序已经在运行。"))) << third.stderrText.toStdString();
}

// Every QLX of the user shares the temporary folder, one per login session, each
// with an instance lock of its own. What a killed run left there goes at the next
// start; what a running one holds stays, even when another one ends.
TEST_F(StartupTest, LeftoversGoAtStartWhatARunningInstanceHoldsStays)
{
    QDir().mkpath(home.filePath("qlx"));
    qlxtest::WriteFile(home.filePath("qlx/setup.ini"), "[Config]\nInterface=0\n");
    const QString leftover = home.filePath("qlx/_tmp/0F1E2D3C4B5A");
    qlxtest::WriteFile(leftover + "/Exp.xml", "left by a run that was killed");
    qlxtest::WriteFile(home.filePath("qlx/_tmp/save-0F1E2D3C/exp.txt"), "left by a killed save");

    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(qlxtest::binDir() + "/qlx", {});
    ASSERT_TRUE(first.waitForStarted());
    const QString channel = tmp.filePath("Project_QLX.socket");
    for (int i = 0; i < 400 && !QFile::exists(channel) && first.state() == QProcess::Running; ++i)
        first.waitForFinished(50);
    ASSERT_TRUE(QFile::exists(channel)) << first.readAllStandardError().toStdString();
    // The leftovers are cleared before the hand-over channel listens; by the time the
    // test sees the channel the new instance may already have unpacked its own files.
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(home.filePath("qlx/_tmp/save-0F1E2D3C")));

    // An opened package of the running one.
    const QString held = qlxtest::WriteFile(home.filePath("qlx/_tmp/5A6B7C8D9E0F/Exp.xml"), "opened");
    // Another login of the same user starts and ends (no sensor library beside it).
    QTemporaryDir otherSession;
    QProcessEnvironment other = environment();
    other.insert("XDG_RUNTIME_DIR", otherSession.path());
    QProcess second;
    second.setProcessEnvironment(other);
    second.start(programDir.filePath("qlx"), {});
    const bool secondEnded = second.waitForFinished(20000);
    const QString secondSaid = QString::fromUtf8(second.readAllStandardError());
    const bool heldStayed = QFile::exists(held);
    first.kill();
    first.waitForFinished();

    ASSERT_TRUE(secondEnded);
    EXPECT_TRUE(secondSaid.contains("DLL File not exist")) << secondSaid.toStdString();
    EXPECT_TRUE(heldStayed);
}

// The start window needs none of the large libraries of later actions (media, class
// view, printing, spreadsheets): they are loaded on first use, so a start does not
// pay for them. The program lists what it has loaded when its start window paints.
struct StartWindowLibraries {
    static const QStringList& Loaded()
    {
        static const QStringList loaded = [] {
            QTemporaryDir home;
            QTemporaryDir tmp;
            QDir().mkpath(home.filePath("qlx"));
            // No collector: the start does not wait for one.
            qlxtest::WriteFile(home.filePath("qlx/setup.ini"), "[Config]\nInterface=0\n");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("QLX_NONINTERACTIVE", "1");
            env.insert("QLX_EXIT_AFTER_FIRST_PAINT", "1");
            env.insert("XDG_DATA_HOME", home.path());
            env.insert("XDG_RUNTIME_DIR", tmp.path());
            env.insert("TMPDIR", tmp.path());
            QProcess qlx;
            qlx.setProcessEnvironment(env);
            qlx.start(qlxtest::binDir() + "/qlx", {});
            if (!qlx.waitForFinished(60000))
                qlx.kill();
            qlx.waitForFinished();
            QStringList names;
            for (const QByteArray& line : qlx.readAllStandardOutput().split('\n')) {
                if (line.startsWith("loaded "))
                    names << QFileInfo(QString::fromLocal8Bit(line.mid(7))).fileName();
                else if (line == "loaded-end")
                    names << QString::fromLatin1(line);
            }
            return names;
        }();
        return loaded;
    }
};

class StartWindowLeavesOut : public ::testing::TestWithParam<const char*> { };

TEST(StartWindowLibrariesList, IsCompleteAndHoldsTheWidgets)
{
    const QStringList& loaded = StartWindowLibraries::Loaded();
    ASSERT_TRUE(loaded.contains("loaded-end")) << loaded.join(' ').toStdString();
    EXPECT_TRUE(std::any_of(loaded.begin(), loaded.end(), [](const QString& n) {
        return n.startsWith("libQt6Widgets.so");
    })) << loaded.join(' ').toStdString();
}

TEST_P(StartWindowLeavesOut, Library)
{
    const QStringList& loaded = StartWindowLibraries::Loaded();
    ASSERT_TRUE(loaded.contains("loaded-end")) << loaded.join(' ').toStdString();
    const QString library = QString::fromLatin1(GetParam());
    for (const QString& name : loaded)
        EXPECT_FALSE(name.startsWith(library + ".so")) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, StartWindowLeavesOut,
                         ::testing::Values("libQt6Multimedia", "libQt6MultimediaWidgets", "libqlxmedia",
                                           "libQt6PrintSupport", "libqlxprint", "libQt6WebSockets", "libqrencode",
                                           "libqlxclassview", "libxlsxwriter", "libqlxxlsx", "libqjpeg", "libjpeg",
                                           "libqsvg", "libQt6Svg", "libqgif", "libqico", "libQt6Network",
                                           "libgssapi_krb5", "libkrb5", "libproxy"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
