// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The collector goes away in the middle of a run and comes back, as a teacher meets
// it when a cable is pulled: through the experiment window, the real transport and
// sensor libraries and the collector emulator. The program opens the collector's
// serial line by a name that goes with the line and returns with it, as the names a
// serial adapter gets do.

#include "ExpWindowFixture.h"

#include <QStackedLayout>

#include <csignal>
#include <functional>

namespace {

using namespace qlx;
using qlxtest::ExpWindowTest;
using qlxtest::pumpFor;
using qlxtest::pumpUntil;

constexpr int kSerialUp = 1;
constexpr int kSerialDown = 0;

class ExpLinkTest : public ExpWindowTest {
protected:
    void SetUp() override
    {
        ExpWindowTest::SetUp();
        ASSERT_TRUE(lines.isValid());
        // A new run over recorded rows asks whether to save them first: no.
        sink.saveAnswer = TSaveAnswer::DontSave;
        serialPort = lines.filePath(QStringLiteral("ttyCollector"));
    }

    QStringList emulatorArgs() const { return {"--sensor", "1:2", "--link", serialPort}; }
    bool linkUp() const { return App().LinkObject && App().LinkObject->Connected(); }
    int portState() { return p().imgPort->property("PortState").toInt(); }

    // Starts a run and lets it record a few rows.
    void startRun()
    {
        sink.shown.clear();
        p().btnStart->click();
        ASSERT_TRUE(window->Running());
        ASSERT_FALSE(emulator.WaitForEvent("started").isEmpty());
        ASSERT_TRUE(pumpUntil([&] { return totalRows(rows()) >= 5; }, 5000));
    }

    // What the user was told, the questions whether to save before a new run left out.
    QList<TRecordingMessageSink::Shown> told() const
    {
        QList<TRecordingMessageSink::Shown> of;
        for (const auto& s : sink.shown)
            if (s.kind != TMsgKind::Confirm && s.kind != TMsgKind::SaveChanges)
                of.append(s);
        return of;
    }

    QTemporaryDir lines;
};

// Ended in the middle of a one-minute run: the run stops with its rows and says why,
// Start and manual sampling refuse with the reason, and the collector started again
// brings the link back by itself for a run that works.
TEST_F(ExpLinkTest, EndedCollectorIsToldRefusedAndComesBackByItself)
{
    ASSERT_NO_FATAL_FAILURE(open(emulatorArgs()));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 6, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    ASSERT_TRUE(linkUp());
    EXPECT_EQ(portState(), kSerialUp);
    ASSERT_NO_FATAL_FAILURE(startRun());

    ASSERT_TRUE(emulator.Signal(SIGTERM));
    ASSERT_TRUE(emulator.WaitForExit());
    ASSERT_TRUE(pumpUntil([&] { return !window->Running() && !sink.shown.isEmpty(); }, 5000))
        << "the run ended and the user was told";
    const QString noCollector = LangTexts().UUSBCOMM_LinkAdaptor;
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.front().kind, TMsgKind::Error);
    EXPECT_EQ(sink.shown.front().text, LangTexts().UUSBCOMM_LinkLostRun) << "the run's end is told, not a refusal";
    EXPECT_FALSE(linkUp());
    EXPECT_EQ(portState(), kSerialDown);
    EXPECT_FALSE(p().BtnStop->isEnabled());

    // The 333 ms tick keeps trying while the collector is away: nothing is told,
    // nothing comes up. Rows the link had read before the end may still land in
    // the columns meanwhile (the views take them on their next tick).
    sink.shown.clear();
    pumpFor(1000);
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_FALSE(linkUp());
    const std::size_t kept = totalRows(rows());
    EXPECT_GE(kept, 5u) << "the rows recorded before stay";
    for (QPushButton* b : {p().btnStart, p().btnHand}) {
        sink.shown.clear();
        b->click();
        EXPECT_FALSE(window->Running()) << b->objectName().toStdString();
        ASSERT_EQ(sink.shown.size(), 1) << b->objectName().toStdString();
        EXPECT_EQ(sink.shown.front().kind, TMsgKind::Warning);
        EXPECT_EQ(sink.shown.front().text, noCollector);
        EXPECT_EQ(totalRows(rows()), kept);
    }

    ASSERT_TRUE(emulator.Start(emulatorArgs()));
    ASSERT_TRUE(pumpUntil([&] { return linkUp() && portState() == kSerialUp; }, 5000)) << "the link came back";
    sink.shown.clear();
    ASSERT_NO_FATAL_FAILURE(startRun());
    p().BtnStop->click();
    const QString stopped = emulator.WaitForEvent("stopped samples=");
    ASSERT_FALSE(stopped.isEmpty());
    const long long sent = qlxtest::EventValue(stopped, "samples");
    ASSERT_TRUE(pumpUntil([&] { return static_cast<long long>(totalRows(rows())) == sent; }, 3000))
        << totalRows(rows()) << " rows of " << sent << " samples sent";
    EXPECT_TRUE(told().isEmpty());
}

// A pulled cable, a garbled line before it: each time the run ends with what arrived,
// the user is told, and the line that comes back under the same name is used again.
TEST_F(ExpLinkTest, PulledLineEndsTheRunAndItsReturnIsTakenUp)
{
    ASSERT_NO_FATAL_FAILURE(open(emulatorArgs()));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 13, QStringLiteral("10 ") + LangTexts().frmMain_strms));
    for (const int cut : {SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(cut == SIGUSR1 ? "pulled" : "garbled, then pulled");
        ASSERT_NO_FATAL_FAILURE(startRun());
        ASSERT_TRUE(emulator.Signal(cut));
        ASSERT_FALSE(emulator.WaitForEvent("disconnected").isEmpty());
        ASSERT_TRUE(pumpUntil([&] { return !window->Running() && !told().isEmpty(); }, 5000));
        ASSERT_EQ(told().size(), 1);
        EXPECT_EQ(told().front().text, LangTexts().UUSBCOMM_LinkLostRun);
        EXPECT_GE(totalRows(rows()), 5u);
        ASSERT_FALSE(emulator.WaitForEvent("line ").isEmpty());
        ASSERT_TRUE(pumpUntil([&] { return linkUp() && portState() == kSerialUp; }, 5000)) << "the link came back";
    }
}

// The run after one that lost its line: the strip's tick comes in the middle of the
// start, while the acquisition still holds the last run's error. The new run goes on.
TEST_F(ExpLinkTest, TheLastRunsLostLineDoesNotEndTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(open(emulatorArgs()));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 13, QStringLiteral("10 ") + LangTexts().frmMain_strms));
    ASSERT_NO_FATAL_FAILURE(startRun());
    ASSERT_TRUE(emulator.Signal(SIGUSR1));
    ASSERT_FALSE(emulator.WaitForEvent("disconnected").isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return !window->Running() && !told().isEmpty(); }, 5000));
    ASSERT_FALSE(emulator.WaitForEvent("line ").isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return linkUp() && portState() == kSerialUp; }, 5000)) << "the link came back";

    const int tick = p().TimerRefreshSensor->interval();
    p().TimerRefreshSensor->setInterval(0);
    sink.shown.clear();
    p().btnStart->click();
    p().TimerRefreshSensor->setInterval(tick);
    EXPECT_TRUE(window->Running()) << "the start went through";
    ASSERT_TRUE(pumpUntil([&] { return totalRows(rows()) >= 5; }, 5000));
    EXPECT_TRUE(window->Running());
    EXPECT_TRUE(told().isEmpty());
    p().BtnStop->click();
    EXPECT_FALSE(emulator.WaitForEvent("stopped").isEmpty());
}

// The line goes while the window is idle and Start is clicked before anything has
// noticed: the start itself finds the line gone. The run it began ends cleanly, once,
// with the reason, and the bar is idle again.
TEST_F(ExpLinkTest, LineFoundGoneByTheStartEndsThatRunCleanly)
{
    ASSERT_NO_FATAL_FAILURE(open(emulatorArgs()));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 13, QStringLiteral("10 ") + LangTexts().frmMain_strms));
    ASSERT_TRUE(emulator.Signal(SIGUSR1));
    ASSERT_FALSE(emulator.WaitForEvent("disconnected").isEmpty());
    ASSERT_TRUE(linkUp()) << "nothing has read the line since";
    sink.shown.clear();
    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return !window->Running() && !told().isEmpty(); }, 5000));
    pumpFor(500);
    ASSERT_EQ(told().size(), 1);
    EXPECT_EQ(told().front().text, LangTexts().UUSBCOMM_LinkLostRun);
    EXPECT_FALSE(window->Running());
    EXPECT_TRUE(p().btnStart->isEnabled());
    EXPECT_FALSE(p().BtnStop->isEnabled());
    EXPECT_FALSE(p().TimerHFS->isActive()) << "no timer of the run outlives it";
    EXPECT_EQ(p().PauseHandStack->currentWidget(), p().btnHand);
}

// A user who leaves the box that says why the run ended open: the box waits in a loop
// of its own, and the line that comes back meanwhile is taken up all the same, however
// the end of the run was noticed.
class TOpenBoxSink : public TRecordingMessageSink {
public:
    explicit TOpenBoxSink(std::function<bool()> closeWhen)
        : m_closeWhen(std::move(closeWhen))
    { }
    bool ShowMessage(TMsgKind kind, const QString& caption, const QString& text) override
    {
        const bool answer = TRecordingMessageSink::ShowMessage(kind, caption, text);
        if (kind == TMsgKind::Error)
            closedByItself = pumpUntil(m_closeWhen, 5000);
        return answer;
    }
    bool closedByItself = false;

private:
    std::function<bool()> m_closeWhen;
};

TEST_F(ExpLinkTest, ALineBackWhileTheBoxIsOpenIsTakenUp)
{
    ASSERT_NO_FATAL_FAILURE(open(emulatorArgs()));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 13, QStringLiteral("10 ") + LangTexts().frmMain_strms));
    TOpenBoxSink box([&] { return linkUp() && portState() == kSerialUp; });
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "found gone by the start" : "pulled in the middle of a run");
        box.shown.clear();
        box.closedByItself = false;
        if (atStart) {
            ASSERT_TRUE(emulator.Signal(SIGUSR1));
            ASSERT_FALSE(emulator.WaitForEvent("disconnected").isEmpty());
            p().btnStart->click();
        } else {
            p().btnStart->click();
            ASSERT_TRUE(window->Running());
            ASSERT_TRUE(pumpUntil([&] { return totalRows(rows()) >= 5; }, 5000));
            ASSERT_TRUE(emulator.Signal(SIGUSR1));
        }
        const auto errors = [&] {
            QStringList texts;
            for (const auto& shown : box.shown)
                if (shown.kind == TMsgKind::Error)
                    texts.append(shown.text);
            return texts;
        };
        ASSERT_TRUE(pumpUntil([&] { return !window->Running() && !errors().isEmpty(); }, 5000));
        EXPECT_EQ(errors(), QStringList{LangTexts().UUSBCOMM_LinkLostRun});
        EXPECT_TRUE(box.closedByItself) << "the line came back while the box was open";
        ASSERT_TRUE(pumpUntil([&] { return linkUp(); }, 5000));
    }
}

} // namespace
