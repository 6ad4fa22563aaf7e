// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Replay, driven tick by tick: the workbook's threads are resumed by the replay
// operations but their period is far beyond the test, so only the test's own ticks run.

#include "WorkbookTestSupport.h"

#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TViewThread.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cmath>

using namespace qlx;
using namespace qlxtest;

namespace {

constexpr std::chrono::milliseconds kNeverTicks{std::chrono::hours(1)};

// Rows every `step` microseconds from 0 to `last` inclusive.
TimedValues rowsEvery(std::uint32_t step, std::uint32_t last)
{
    TimedValues rows;
    // The counter is 64-bit so that `t += step` cannot wrap when `last` is near the top of the
    // 32-bit range. For example, rowsEvery(500000, 4500000) gives ten rows at 0, 0.5, … 4.5 s, and
    // each row's value is its time in seconds.
    for (std::uint64_t t = 0; t <= last; t += step)
        rows.emplace_back(static_cast<std::uint32_t>(t), static_cast<double>(t) / 1e6);
    return rows;
}

// Each test gets a fresh workbook built over a fake form and window factory, so views and charts
// can be created. tick(n) drives the data thread by hand n times.
class ReplayTest : public ::testing::Test {
protected:
    FakeLayoutForm form;
    FakeWindowFactory factory;
    // Declared after form and factory, so both exist when their addresses are passed in. Members
    // are destroyed in reverse order, so the workbook also goes before them.
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(&form, &factory, kNeverTicks);

    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            workbook->DataThread().Tick();
    }
};

} // namespace

struct RateCase {
    const char* name;
    double rate;
    int ticksToLastRow; // the tick that delivers the row at 10 s
};

class ReplayRates : public ::testing::TestWithParam<RateCase> { };

// A tick advances the replay clock by `step` microseconds, which is rate × 100000. At rate 2 the
// step is 200000, tick k holds (k-1)·2+1 rows, and the row at 10 s first arrives at tick 51.
TEST_P(ReplayRates, EachTickAdvancesTheClockByTheRateTimesATick)
{
    auto workbook = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    TColumnPtr a = AddColumn(*workbook, "a", rowsEvery(100000, 10000000), "RAW", 0);
    workbook->EnterReplayMode();
    // Entering replay empties the column, and its rows arrive only through ticks.
    EXPECT_EQ(a->ItemCount(), 0);
    workbook->SetReplayRate(GetParam().rate);
    workbook->ReplayStart();
    // The step is read back from the thread, so the zero case uses the rate the thread actually
    // chose, which is 1.0.
    const std::uint64_t step = static_cast<std::uint64_t>(std::trunc(workbook->DataThread().ReplayRate() * 100000));
    for (int k = 1; k < GetParam().ticksToLastRow; ++k) {
        workbook->DataThread().Tick();
        // Tick k handed back the rows up to (k - 1) steps of experiment time.
        const std::uint64_t clock = (k - 1) * step;
        EXPECT_EQ(a->ItemCount(), static_cast<int>(clock / 100000 + 1)) << "tick " << k;
        // The position stays 0 while run 0 is still playing and moves to 1 only once it is done.
        EXPECT_EQ(workbook->ReplayPosition(), 0);
    }
    workbook->DataThread().Tick();
    EXPECT_EQ(a->ItemCount(), 101);
    EXPECT_EQ(workbook->ReplayPosition(), 1) << "the run is finished";
    EXPECT_FALSE(workbook->DataThread().ReplayMode()) << "run 0 was the last";
}

INSTANTIATE_TEST_SUITE_P(Replay, ReplayRates,
                         ::testing::Values(RateCase{"real_time", 1.0, 101}, RateCase{"double", 2.0, 51},
                                           RateCase{"half", 0.5, 201}, RateCase{"fastest", 32.0, 5},
                                           RateCase{"zero_is_real_time", 0.0, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero, negative, 1e-9 and NaN factors all come back as 1.0. 1e-8, 0.03125 and 32 are kept
// exactly, so EXPECT_EQ compares the doubles bit for bit.
TEST(ReplayRate, FactorsBelowTheSmallestGiveRealTime)
{
    auto workbook = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    const std::vector<std::pair<double, double>> cases{
        {0.0, 1.0}, {-2.0, 1.0}, {1e-9, 1.0}, {1e-8, 1e-8}, {std::nan(""), 1.0}, {0.03125, 0.03125}, {32.0, 32.0}};
    for (const auto& [factor, rate] : cases) {
        workbook->SetReplayRate(factor);
        EXPECT_EQ(workbook->DataThread().ReplayRate(), rate) << factor;
    }
}

TEST_F(ReplayTest, RunsAreReplayedInOrderEachFromClockZero)
{
    TColumnPtr a = AddColumn(*workbook, "a", rowsEvery(500000, 4500000), "RAW", 1);
    TColumnPtr c = AddColumn(*workbook, "c", rowsEvery(1500000, 4500000), "CALCULATED", 1);
    TColumnPtr b = AddColumn(*workbook, "b", rowsEvery(800000, 3200000), "RAW", 2);
    // Run 0 does not appear in this list, yet the replay plays it first. Each duration is the
    // run's last time key: 4.5 s for run 1 and 3.2 s for run 2.
    const std::vector<TaReplayInfo> runs = workbook->GetReplayRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Run, 1);
    EXPECT_EQ(runs[0].DurationMs, 4500);
    EXPECT_EQ(runs[1].Run, 2);
    EXPECT_EQ(runs[1].DurationMs, 3200);

    workbook->EnterReplayMode();
    workbook->SetReplayRate(10.0); // one second a tick
    workbook->ReplayStart();
    // At rate 10 a step is 1000000 µs. Tick 1 finishes run 0, and tick 2 puts run 1's clock at 1.0
    // s.
    tick();
    EXPECT_EQ(workbook->ReplayPosition(), 1) << "run 0 has no rows and ends at the first tick";
    EXPECT_EQ(workbook->ReplayTotal(), 1000000u);
    tick();
    EXPECT_EQ(a->ItemCount(), 3); // 0, 0.5, 1.0 s
    EXPECT_EQ(c->ItemCount(), 1);
    EXPECT_EQ(b->ItemCount(), 0);
    // Ticks 3 to 6 bring run 1's clock to 2, 3, 4 and then 4.5 s. That gives column c its rows at
    // 0, 1.5, 3.0 and 4.5 s.
    tick(4); // clock 4.5 s delivered at the 5th tick of run 1
    EXPECT_EQ(a->ItemCount(), 10);
    EXPECT_EQ(c->ItemCount(), 4);
    EXPECT_EQ(workbook->ReplayPosition(), 2);
    // Run 2 starts after its first step (the clock is reset, then advanced).
    tick(3);
    EXPECT_EQ(b->ItemCount(), 4);
    EXPECT_TRUE(workbook->DataThread().ReplayMode());
    tick();
    EXPECT_EQ(b->ItemCount(), 5);
    EXPECT_EQ(workbook->ReplayPosition(), 3);
    EXPECT_FALSE(workbook->DataThread().ReplayMode());

    workbook->LeaveReplayMode();
    EXPECT_EQ(a->ItemCount(), 10);
    // Row numbers start at 1, so the tenth row, at index 9, is number 10.
    EXPECT_EQ(a->GetItem(9).RowNumber, 10);
    EXPECT_EQ(b->ItemCount(), 5);
}

TEST_F(ReplayTest, AWorkbookWithoutRunsReplaysRunZeroOnly)
{
    TColumnPtr a = AddColumn(*workbook, "a", rowsEvery(100000, 200000));
    TColumnPtr b = AddColumn(*workbook, "b", rowsEvery(100000, 300000));
    EXPECT_EQ(workbook->GetReplayRuns().size(), 1u);
    workbook->EnterReplayMode();
    workbook->SetReplayRate(1.0);
    workbook->ReplayStart();
    // At rate 1 each tick is 0.1 s, so three ticks reach 0.2 s. That is all of a, but b still
    // waits for its row at 0.3 s.
    tick(3);
    EXPECT_EQ(a->ItemCount(), 3);
    EXPECT_EQ(b->ItemCount(), 3) << "a later column gets its rows while an earlier one is done";
    EXPECT_TRUE(workbook->DataThread().ReplayMode());
    tick();
    EXPECT_EQ(b->ItemCount(), 4);
    EXPECT_FALSE(workbook->DataThread().ReplayMode());
    EXPECT_EQ(workbook->ReplayPosition(), 1);
}

TEST_F(ReplayTest, PauseContinuesAndStopStartsOverWithEmptiedViews)
{
    TColumnPtr a = AddColumn(*workbook, "a", rowsEvery(100000, 1000000), "RAW", 1);
    AddView(*workbook, "V", "2D");
    ASSERT_TRUE(workbook->AddLine("V", "s", InitLineInfo(), "timestamp@a", "a"));
    FakeChartFrame& frame = *factory.Charts[0];
    workbook->EnterReplayMode();
    workbook->ClearAllData();
    workbook->ReplayStart();
    EXPECT_FALSE(workbook->DataThread().IsSuspended());
    EXPECT_FALSE(workbook->ViewThread().IsSuspended());
    // Tick 1 ends run 0. Ticks 2 to 4 put run 1's clock at 0.1, 0.2 and 0.3 s, which makes four
    // rows.
    tick(4); // run 0, then run 1 up to 0.3 s
    // The view is refreshed by hand because its own thread never ticks, so the frame holds the
    // points only after this call.
    workbook->ViewThread().RefreshNow();
    EXPECT_EQ(frame.Points.size(), 4u);

    workbook->ReplayPause();
    EXPECT_TRUE(workbook->ReplayPaused());
    EXPECT_TRUE(workbook->DataThread().IsSuspended());
    // The reload count is captured here, so the later checks count only reloads caused by the
    // resume and the restart.
    const int reloads = static_cast<int>(frame.Calls.count("reload"));
    workbook->ReplayStart();
    EXPECT_FALSE(workbook->ReplayPaused());
    EXPECT_FALSE(workbook->DataThread().IsSuspended());
    EXPECT_EQ(frame.Calls.count("reload"), reloads) << "a resumed replay keeps the views";
    tick();
    EXPECT_EQ(a->ItemCount(), 5);
    EXPECT_EQ(workbook->ReplayPosition(), 1);

    workbook->ReplayStop();
    EXPECT_TRUE(workbook->DataThread().IsSuspended());
    EXPECT_FALSE(workbook->ReplayPaused());
    // A start after a stop reloads the views once, empties the columns and returns to run 0. Two
    // ticks then give run 0 and run 1 at 0.1 s.
    workbook->ReplayStart();
    EXPECT_EQ(frame.Calls.count("reload"), reloads + 1);
    EXPECT_TRUE(frame.Points.empty());
    EXPECT_EQ(a->ItemCount(), 0);
    EXPECT_EQ(workbook->ReplayPosition(), 0);
    tick(2);
    EXPECT_EQ(a->ItemCount(), 2);
}

TEST_F(ReplayTest, LeavingReplayPutsEveryRowBackWhereverTheReplayStood)
{
    TColumnPtr a = AddColumn(*workbook, "a", rowsEvery(100000, 1000000), "RAW", 0);
    TColumnPtr t = AddColumn(*workbook, "t", rowsEvery(100000, 500000), "TEMP", 0);
    workbook->EnterReplayMode();
    workbook->EnterReplayMode(); // a second entry must not take the emptied table as the rows
    workbook->ClearAllData();
    // Column t is withheld during replay too, even though its type is TEMP.
    EXPECT_EQ(t->ItemCount(), 0) << "in replay the rows wait in the store";
    workbook->ReplayStart();
    tick(3);
    EXPECT_EQ(a->ItemCount(), 3);
    workbook->LeaveReplayMode();
    // All rows come back: 11 for a and 6 for t, even though only 3 had been delivered. The last
    // one added is the 1.0 s row, so the rows come back to the end of the data.
    EXPECT_EQ(a->ItemCount(), 11);
    EXPECT_EQ(t->ItemCount(), 6);
    EXPECT_EQ(a->LastAdded().TimeKey, 1000000u);
    workbook->LeaveReplayMode(); // leaving again changes nothing
    EXPECT_EQ(a->ItemCount(), 11);
}

TEST_F(ReplayTest, TheReplayClockCoversTheLongestRun)
{
    // The last time key a run can have, at the fastest rate: the clock passes 2^31
    // microseconds on the way.
    TColumnPtr a = AddColumn(*workbook, "a", {{0, 1.0}, {4294967295u, 2.0}}, "RAW", 0);
    workbook->EnterReplayMode();
    workbook->SetReplayRate(32.0);
    workbook->ReplayStart();
    // The 2000-tick cap keeps the loop finite if the replay never leaves replay mode.
    int ticks = 0;
    while (workbook->DataThread().ReplayMode() && ticks < 2000) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(a->ItemCount(), 2);
    // Each step is 32 × 100000 = 3200000 µs. Reaching 4294967295 takes the ceiling of 1342.18,
    // which is 1343 steps, plus the first tick at 0, so 1344.
    EXPECT_EQ(ticks, 1344); // 4294967295 / 3200000 steps, after the first tick at 0
}

// A save in the middle of a replay keeps every stored row, not only those shown.
TEST_F(ReplayTest, ASaveHalfWayThroughAReplayKeepsEveryRow)
{
    AddColumn(*workbook, "a", rowsEvery(500000, 4500000), "RAW", 1);
    workbook->EnterReplayMode();
    workbook->SetReplayRate(10.0);
    workbook->ReplayStart();
    tick(2);
    // At rate 10, tick 1 ends run 0 and tick 2 puts run 1 at 1.0 s, which gives the rows at 0, 0.5
    // and 1.0 s.
    ASSERT_EQ(workbook->FindColumn(QStringLiteral("a"))->ItemCount(), 3) << "half way through the run";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("halfway.xml"));
    workbook->SaveToFile(path, true);
    workbook->LeaveReplayMode();

    FakeLayoutForm otherForm;
    FakeWindowFactory otherFactory;
    // A separate form and factory keep the reopened workbook from sharing the first workbook's
    // fakes.
    const std::unique_ptr<TWorkBook> reopened = MakeWorkBook(&otherForm, &otherFactory, kNeverTicks);
    reopened->LoadFromFile(path, true);
    const TColumnPtr a = reopened->FindColumn(QStringLiteral("a"));
    ASSERT_TRUE(a);
    // All ten rows up to 4.5 s were written, not only the three the replay had delivered.
    EXPECT_EQ(a->ItemCount(), 10);
    EXPECT_EQ(a->LastTime(), 4500000u);
}
