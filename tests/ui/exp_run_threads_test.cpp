// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The limit event comes from the acquisition thread while the main thread, stopping,
// waits for that thread to park: neither may wait for the other, and an event of a
// run already stopped is dropped.

#include "ExpWindowFixture.h"

namespace {

using namespace qlx;
using qlxtest::ExpWindowTest;
using qlxtest::pumpFor;

TEST_F(ExpWindowTest, StopRacingTheLimitEventNeitherHangsNorReports)
{
    showWindow = false;
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    // Ten points at 10 ms: the limit falls about when the stop is pressed.
    ASSERT_NO_FATAL_FAILURE(chooseLimit(false, 1, QStringLiteral("10 ") + LangTexts().frmMain_strms));
    // The question before each later run (its rows would be replaced): don't save.
    sink.saveAnswer = TSaveAnswer::DontSave;
    for (int round = 0; round < 5; ++round) {
        sink.shown.clear();
        p().btnStart->click();
        ASSERT_TRUE(window->Running()) << round;
        QThread::msleep(60 + 15 * round);
        p().BtnStop->click();
        pumpFor(300);
        EXPECT_FALSE(window->Running()) << round;
        EXPECT_FALSE(shown(QString::fromUtf8("采集完成。"))) << round;
    }
    // The last run is let go to its limit: exactly one report.
    sink.shown.clear();
    p().btnStart->click();
    ASSERT_TRUE(qlxtest::pumpUntil([&] { return !window->Running(); }, 5000));
    pumpFor(300);
    const auto reports = std::count_if(sink.shown.begin(), sink.shown.end(),
                                       [](const auto& s) { return s.text == QString::fromUtf8("采集完成。"); });
    EXPECT_EQ(reports, 1);
}

} // namespace
