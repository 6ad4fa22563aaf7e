// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The workbook's worker threads: gates instead of suspension, joins in every state,
// and view data handed to the windows on the main thread.

#include "WorkbookTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/sensors/TDataPool.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TTickThread.h"
#include "engine/workbook/TViewThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

using namespace qlx;
using namespace qlxtest;
using namespace std::chrono_literals;

namespace {

// Processes the main thread's events until `done` holds (or a generous deadline,
// which only turns a hang into a failure).
bool waitFor(const std::function<bool()>& done)
{
    // The 20-second deadline turns a hang into a failed assertion. Each caller wraps its waitFor
    // in ASSERT_TRUE or ignores the result, so an expired wait never blocks the suite.
    const QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Events are processed for at most 5 ms per pass, so deliveries queued to the main thread
        // are handled while the loop waits. The 1 ms sleep stops the loop from spinning when
        // nothing is queued.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace

TEST(TickThread, RunsOnlyWhileResumedAndSuspendWaitsForTheTick)
{
    // inTick is true for the whole tick body, so reading false right after Suspend shows that
    // Suspend did not return partway through a tick. Both counters are atomics because the worker
    // writes them and the main thread reads them.
    std::atomic<bool> inTick{false};
    std::atomic<int> ticks{0};
    // Each tick sleeps 2 ms against a 1 ms period, so a tick is running most of the time. A
    // Suspend that only set a flag would then usually return with inTick still true.
    TTickThread thread(1ms, [&] {
        inTick = true;
        QThread::msleep(2);
        ++ticks;
        inTick = false;
    });
    // At a 1 ms period the 20 ms sleep would allow about twenty ticks, so a count of zero shows
    // the thread starts at its gate.
    EXPECT_TRUE(thread.IsSuspended());
    QThread::msleep(20);
    EXPECT_EQ(ticks.load(), 0) << "created suspended";
    thread.Resume();
    // Waiting for three ticks, not one, shows that the loop really repeats after Resume.
    ASSERT_TRUE(waitFor([&] { return ticks.load() >= 3; }));
    thread.Suspend();
    EXPECT_FALSE(inTick.load()) << "Suspend returns between ticks";
    const int stopped = ticks.load();
    // After Suspend the count must stay frozen for 20 ms, which at the 1 ms period would otherwise
    // add many ticks.
    QThread::msleep(20);
    EXPECT_EQ(ticks.load(), stopped);
    // The same thread object must tick again after a Suspend/Resume cycle.
    thread.Resume();
    ASSERT_TRUE(waitFor([&] { return ticks.load() > stopped; }));
}

TEST(TickThread, AnExceptionEndsTheThreadSilently)
{
    std::atomic<int> ticks{0};
    TTickThread thread(1ms, [&] {
        // The second tick throws. The test expects the worker to end with the count still at 2, so
        // the exception neither reaches the test nor lets the loop go on.
        if (++ticks == 2)
            throw std::runtime_error("tick failed");
    });
    thread.Resume();
    ASSERT_TRUE(waitFor([&] { return !thread.IsAlive(); }));
    EXPECT_EQ(ticks.load(), 2);
    // Suspend on a dead worker must return at once. The Resume that follows must not bring it
    // back: 10 ms would allow about ten more ticks.
    thread.Suspend(); // nothing to wait for
    thread.Resume();
    QThread::msleep(10);
    EXPECT_EQ(ticks.load(), 2);
}

// name is the test's display name and also picks the slow tick for "inside_a_long_tick". prepare
// drives the thread into the state it is in when destroyed.
struct DestroyCase {
    const char* name;
    std::function<void(TTickThread&, std::atomic<int>&)> prepare;
};

class TickThreadDestroyed : public ::testing::TestWithParam<DestroyCase> { };

TEST_P(TickThreadDestroyed, IsWokenAndJoinedWhateverItsState)
{
    // ticks and slow live outside the inner scope because the tick lambda captures them by
    // reference and must not outlive them.
    std::atomic<int> ticks{0};
    std::atomic<bool> slow{false};
    {
        TTickThread thread(1ms, [&] {
            ++ticks;
            if (slow)
                QThread::msleep(30);
        });
        // slow is set while the thread is still suspended, so the first tick already sleeps 30 ms.
        // prepare waits only for the increment at the start of that tick, so destruction usually
        // meets the worker mid-sleep.
        if (QString(GetParam().name) == "inside_a_long_tick")
            slow = true;
        GetParam().prepare(thread, ticks);
    }
    // Reaching this line is the check: the closing brace above ran the destructor, which must wake
    // and join the worker from whichever state prepare left.
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Threads, TickThreadDestroyed,
                         ::testing::Values(DestroyCase{"never_resumed", [](TTickThread&, std::atomic<int>&) {}},
                                           DestroyCase{"running",
                                                       [](TTickThread& t, std::atomic<int>& n) {
                                                           t.Resume();
                                                           // The wait's result is ignored; it only ensures the
                                                           // worker has ticked at least once before the thread
                                                           // is destroyed.
                                                           waitFor([&] { return n.load() > 0; });
                                                       }},
                                           DestroyCase{"suspended_again",
                                                       [](TTickThread& t, std::atomic<int>& n) {
                                                           t.Resume();
                                                           waitFor([&] { return n.load() > 0; });
                                                           // Destroyed after Suspend, the worker waits at its
                                                           // gate, which the destructor has to open before it
                                                           // can join.
                                                           t.Suspend();
                                                       }},
                                           DestroyCase{"inside_a_long_tick",
                                                       [](TTickThread& t, std::atomic<int>& n) {
                                                           t.Resume();
                                                           waitFor([&] { return n.load() > 0; });
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataHandleThread, TurnsSlotChangesIntoColumnsAndAppendsThePool)
{
    TGlobalsScope scope;
    TSensorIndicator slotTable;
    TDataPool pool;
    TColumnManager columns;
    {
        // The slot is filled under SlotLock because the data thread is given this same table.
        // SlotsChanged marks that slot 1 needs a column, named after VarName "U1".
        std::unique_lock lock(slotTable.SlotLock);
        TSensorInfo& record = slotTable.Slot(1);
        record.SensorID = 12;
        record.Name = "Voltage";
        record.VarName = "U1";
        record.Unit = "V";
        slotTable.SlotsChanged = true;
    }
    TDataHandleThread thread(columns, slotTable, pool, 1ms);
    thread.Resume();
    // The first thing the thread produces from the changed slot is a column found by its variable
    // name.
    ASSERT_TRUE(waitFor([&] { return columns.FindColumn("U1") != nullptr; }));
    // Each item carries SensorID 12, matching slot 1's record, with time t*1000 and value t*0.5.
    // The last item, t = 49, therefore has value 24.5.
    for (std::uint32_t t = 0; t < 50; ++t)
        pool.Add(TDataItemNode{12, 1, t * 1000, t * 0.5, {}});
    ASSERT_TRUE(waitFor([&] { return columns.FindColumn("U1")->ItemCount() == 50; }));
    thread.Suspend();
    // Every pooled item has been moved into the column, leaving the pool empty.
    EXPECT_EQ(pool.Count(), 0);
    const TColumnPtr u1 = columns.FindColumn("U1");
    EXPECT_EQ(u1->Slot(), 1);
    EXPECT_EQ(u1->GetItem(49).Value, 24.5);
}

TEST(ViewThread, ReplayedRowsReachTheChartOnTheMainThreadInOrder)
{
    TGlobalsScope scope;
    FakeLayoutForm form;
    FakeWindowFactory factory;
    // The 2 ms period is the tick interval of the workbook's threads.
    auto workbook = MakeWorkBook(&form, &factory, 2ms);
    TimedValues rows;
    // Row i has time i*10000 and value i, so point i of the chart has Y == i. That lets the order
    // check compare each point with its index.
    for (std::uint32_t i = 0; i < 200; ++i)
        rows.emplace_back(i * 10000, i);
    AddColumn(*workbook, "a", rows, "RAW", 1);
    AddView(*workbook, "V", "2D");
    ASSERT_TRUE(workbook->AddLine("V", "s", InitLineInfo(), "timestamp@a", "a"));
    FakeChartFrame& frame = *factory.Charts[0];
    // Adding the line draws the existing rows at once, before any replay.
    ASSERT_EQ(frame.Points.size(), 200u);

    workbook->EnterReplayMode();
    // Clearing in replay mode empties the chart, so every point counted later came from the
    // replay.
    workbook->ClearAllData();
    EXPECT_TRUE(frame.Points.empty());
    workbook->SetReplayRate(8.0);
    workbook->ReplayStart();
    // waitFor processes the main thread's events, which is where the view data reaches the fake
    // chart.
    ASSERT_TRUE(waitFor([&] { return frame.Points.size() == 200u; }));
    for (std::size_t i = 0; i < frame.Points.size(); ++i)
        ASSERT_EQ(frame.Points[i].Y, static_cast<double>(i)) << "points arrive in row order";

    // Stop in the middle of a second replay, start over: the views start empty.
    workbook->SetReplayRate(1.0);
    workbook->ReplayStart(); // not paused: starts again from run 0
    ASSERT_TRUE(waitFor([&] { return !frame.Points.empty(); }));
    // Pausing and then stopping mid-replay, the next start must begin with empty views. The check
    // below expects exactly 200 points in row order, so leftovers of the stopped replay would fail
    // it.
    workbook->ReplayPause();
    workbook->ReplayStop();
    workbook->SetReplayRate(32.0);
    workbook->ReplayStart();
    ASSERT_TRUE(waitFor([&] { return frame.Points.size() == 200u; }));
    for (std::size_t i = 0; i < frame.Points.size(); ++i)
        ASSERT_EQ(frame.Points[i].Y, static_cast<double>(i)) << "nothing of the stopped replay is left";
    workbook->LeaveReplayMode();
    // Although the replay cleared the views, column "a" still holds its 200 rows after leaving
    // replay mode.
    EXPECT_EQ(workbook->FindColumn("a")->ItemCount(), 200);
}

struct WorkbookDestroyCase {
    const char* name;
    std::function<void(TWorkBook&)> prepare;
};

class WorkbookDestroyed : public ::testing::TestWithParam<WorkbookDestroyCase> { };

TEST_P(WorkbookDestroyed, JoinsAllItsThreads)
{
    TGlobalsScope scope;
    FakeLayoutForm form;
    FakeWindowFactory factory;
    // The 1 ms period keeps the workbook's threads ticking quickly in the states being tested.
    auto workbook = MakeWorkBook(&form, &factory, 1ms);
    TimedValues rows;
    for (std::uint32_t i = 0; i < 1000; ++i)
        rows.emplace_back(i * 1000, i);
    AddColumn(*workbook, "a", rows);
    AddView(*workbook, "V", "2D");
    workbook->AddLine("V", "s", InitLineInfo(), "a", "a");
    GetParam().prepare(*workbook);
    // Reset destroys the workbook, and its threads with it, in whatever state prepare left them.
    // The test passes only if every join returns.
    workbook.reset();
    // Deliveries still queued for the freed windows are dropped.
    QCoreApplication::processEvents();
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkbookDestroyed,
                         ::testing::Values(WorkbookDestroyCase{"fresh", [](TWorkBook&) {}},
                                           WorkbookDestroyCase{"data_thread_running",
                                                               [](TWorkBook& w) { w.ResumeDataThread(); }},
                                           WorkbookDestroyCase{"replaying",
                                                               [](TWorkBook& w) {
                                                                   w.EnterReplayMode();
                                                                   w.ReplayStart();
                                                                   // The sleep lets the replay run for a while before
                                                                   // destruction.
                                                                   QThread::msleep(20);
                                                               }},
                                           WorkbookDestroyCase{"replay_paused",
                                                               [](TWorkBook& w) {
                                                                   w.EnterReplayMode();
                                                                   w.ReplayStart();
                                                                   // Paused at once, so the replay is destroyed while
                                                                   // its thread waits at the gate.
                                                                   w.ReplayPause();
                                                               }},
                                           WorkbookDestroyCase{"replay_stopped",
                                                               [](TWorkBook& w) {
                                                                   w.EnterReplayMode();
                                                                   w.ReplayStart();
                                                                   // Stopped right after starting; destruction meets a
                                                                   // stopped replay.
                                                                   w.ReplayStop();
                                                               }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewThread, RefreshesFromBothThreadsWhileViewsAreAddedAndDeleted)
{
    TGlobalsScope scope;
    FakeLayoutForm form;
    FakeWindowFactory factory;
    auto workbook = MakeWorkBook(&form, &factory, 1ms);
    TColumnPtr a = AddColumn(*workbook, "a");
    // Both the view thread and the main thread's RefreshNow below refresh the views, so refreshes
    // come from two threads while views change.
    workbook->ViewThread().Resume();
    workbook->ResumeDataThread();
    for (int round = 0; round < 30; ++round) {
        const QString name = QStringLiteral("V%1").arg(round);
        // Odd rounds add a 2D view and even rounds a GRID view, so both kinds are refreshed.
        AddView(*workbook, name, round % 2 ? "2D" : "GRID");
        workbook->AddLine(name, "s", InitLineInfo(), "timestamp@a", "a");
        // Each round adds one row at time round, giving each refresh something new to fetch.
        a->AddItem(TDataItem{static_cast<std::uint32_t>(round), 1.0, 0});
        workbook->ViewThread().RefreshNow();
        // Deliveries already queued for this round's view are handled here, before the view may be
        // deleted on the next lines.
        QCoreApplication::processEvents();
        // Rounds 0, 3, 6 … 27 delete their view, so 10 of the 30 views are deleted and 20 remain
        // when the workbook is destroyed.
        if (round % 3 == 0)
            workbook->DeleteView(name);
        workbook->ClearAllData();
    }
    // The workbook is destroyed with both threads still resumed. The processEvents call after it
    // handles anything still queued.
    workbook.reset();
    QCoreApplication::processEvents();
}
