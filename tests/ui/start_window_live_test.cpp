// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TWorkBook.h"
#include "tests/engine/LiveCollector.h"
#include "ui/TfMain.h"
#include "ui/exp/TfMainExp.h"

using namespace qlx;

namespace {

// The scenario fed to the emulator: a firmware text and one sensor on channel 1, with id 5,
// plugged in from the start and sending a ramp wave.
const char kScenario[] = R"({
  "firmware": "3.50 start window test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1.5 } }
  ]
})";

// The program's link and sensor library are the live ones for the test's length.
class StartWindowLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connect starts the emulator with the scenario. Waiting for its "connected" event makes
        // sure the link is up before the window takes it over.
        ASSERT_NO_FATAL_FAILURE(live.Connect(kScenario, 6));
        ASSERT_FALSE(live.emulator.WaitForEvent(QStringLiteral("connected")).isEmpty());
        siphon = live.dir.filePath(QStringLiteral("fake-siphon"));
        // The fake read-out tool is a shell script that writes its argument count to "<path>.ran";
        // setup.ini names it as SiphonProgram.
        qlxtest::WriteFile(siphon, QStringLiteral("#!/bin/sh\necho \"args:$#\" > \"%1.ran\"\n").arg(siphon).toUtf8());
        QFile::setPermissions(siphon, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qlxtest::WriteFile(Globals().SetupIniPath(),
                           QStringLiteral("[Config]\nInterface=2\nSiphonProgram=%1\n").arg(siphon).toUtf8());
        // App() takes ownership of the live link and sensor library, so the start window drives
        // the emulated collector.
        App().LinkObject = std::move(live.link);
        App().SensorDll = std::move(live.dll);
        // Workbooks made for experiment windows start without acquisition.
        TfMainExp::SetWorkBookSetupFactory([] {
            TWorkBookSetup setup;
            setup.DefaultAcquisition = false;
            return setup;
        });
    }
    void TearDown() override
    {
        // The window is destroyed first, while App() still holds the link it may use.
        main.reset();
        TfMainExp::SetWorkBookSetupFactory({});
        // The link goes before the parser it reads into, as the rig arranges.
        live.link = std::move(App().LinkObject);
        live.dll = std::move(App().SensorDll);
    }

    qlxtest::LiveCollector live;
    TRecordingMessageSink sink;
    QString siphon;
    std::unique_ptr<TfMain> main;
};

// F5 must hand the collector to the read-out tool, and F1 must take it back for a new experiment.
TEST_F(StartWindowLive, ReadoutToolGetsTheCollectorAndTheNextExperimentTakesItBack)
{
    main = std::make_unique<TfMain>();
    // A raw pointer, because App() keeps owning the link for the whole test.
    TUSBComm* link = App().LinkObject.get();
    main->actFinishExpr->trigger();
    ASSERT_EQ(main->ExperimentWindow(), nullptr);
    ASSERT_TRUE(link->Opened());

    EXPECT_TRUE(main->HandleKey(Qt::Key_F5));
    // Released: a later start would otherwise write into a closed port and count
    // as a run.
    EXPECT_FALSE(link->Opened());
    EXPECT_FALSE(link->Connected());
    const QString ran = siphon + QStringLiteral(".ran");
    // Polls for the tool's output file for up to 100 × 50 ms, running the event loop between
    // checks.
    for (int i = 0; i < 100 && !QFile::exists(ran); ++i)
        QTest::qWait(50);
    // "args:0" shows the tool was started with no arguments, and the empty sink shows no message
    // was raised.
    EXPECT_EQ(qlxtest::ReadFile(ran).trimmed(), QByteArray("args:0"));
    EXPECT_TRUE(sink.shown.isEmpty());

    EXPECT_TRUE(main->HandleKey(Qt::Key_F1));
    ASSERT_NE(main->ExperimentWindow(), nullptr);
    EXPECT_TRUE(link->Opened());
    // The emulator reports a second "connected" once the new experiment has reopened the link.
    EXPECT_FALSE(live.emulator.WaitForEvent(QStringLiteral("connected")).isEmpty());
    EXPECT_TRUE(link->Connected());
}

} // namespace
