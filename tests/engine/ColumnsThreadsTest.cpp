// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ColumnsTestSupport.h"

#include "engine/columns/TColumnManager.h"
#include "engine/viewdata/TVIewXYData.h"
#include "engine/viewdata/TViewData.h"
#include "engine/viewdata/TViewXData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace qlx;
using namespace columnstest;

namespace {

// 20000 frames at 50 per batch make 400 AppendPooled calls, each carrying 100 items because every
// frame has two slots.
constexpr int kFrames = 20000;
constexpr int kFramesPerBatch = 50;

// The data-handling thread's part: batches of frames, slot 1 (a) and slot 2 (b)
// sharing each frame's time key; every 7th frame b is 0 so that "a div b" fails.
void AppendRun(TColumnManager& manager)
{
    for (int first = 0; first < kFrames; first += kFramesPerBatch) {
        std::vector<Pooled> items;
        for (int f = first; f < first + kFramesPerBatch; ++f) {
            // Frame f gets time key f*1000, so frame 3 is at 3000. a and b share that key, which
            // pairs them in formulas.
            const auto time = static_cast<std::uint32_t>(f) * 1000u;
            items.push_back({1, time, static_cast<double>(f)});
            // b is 0 on frames 0, 7, 14 and so on, and 1 on all other frames.
            items.push_back({2, time, f % 7 == 0 ? 0.0 : 1.0});
        }
        manager.AppendPooled(Batch(items));
    }
}

// Columns a and b are fed by slots, c is a+b, and q is a div b. The main thread polls three views
// while another thread appends all frames.
TEST(ColumnsThreads, ReadersFollowAppendsOnAnotherThread)
{
    TColumnManager manager;
    AddSensorColumn(manager, QStringLiteral("a"), 1);
    AddSensorColumn(manager, QStringLiteral("b"), 2);
    manager.CreateColumn(FormulaInfo(QStringLiteral("c"), QStringLiteral("a+b")));
    const TColumnPtr q = manager.CreateColumn(FormulaInfo(QStringLiteral("q"), QStringLiteral("a div b")));

    TVIewXYData pairs(manager);
    ASSERT_TRUE(pairs.Bind(QStringLiteral("a"), QStringLiteral("c")));
    TViewData grid(manager);
    ASSERT_TRUE(grid.Bind({QStringLiteral("c"), QStringLiteral("timestamp@a"), QStringLiteral("b")}));
    TViewXData meter(manager);
    ASSERT_TRUE(meter.Bind(QStringLiteral("count@c")));

    // The loop runs until the data thread finishes. A last readAll after join picks up rows
    // appended after the final loop pass.
    std::atomic<bool> done{false};
    std::thread dataThread([&] {
        AppendRun(manager);
        done = true;
    });

    std::size_t pairCount = 0;
    std::size_t gridRows = 0;
    bool consistent = true;
    double lastCount = 0;
    auto readAll = [&] {
        TXYRealArray xy;
        pairs.ReadNew(xy);
        for (const TXYReal& p : xy) {
            const int f = static_cast<int>(p.X);
            // Pairs must arrive in frame order with none skipped. X is frame f and Y is a+b: for
            // example f=7 gives Y 7 and f=8 gives Y 9.
            consistent = consistent && f == static_cast<int>(pairCount) && p.Y == p.X + (f % 7 == 0 ? 0.0 : 1.0);
            ++pairCount;
        }
        TMDRealArray rows;
        grid.GetTimedRows(rows);
        for (const TMDReal& row : rows) {
            consistent = consistent && row.size() == 4u && row[2] == row[0];
            ++gridRows;
        }
        TMDReal latest;
        meter.ReadLatest(latest);
        // The count of c must never drop between two reads.
        consistent = consistent && latest.size() == 1u && latest[0] >= lastCount;
        lastCount = latest[0];
    };
    while (!done) {
        readAll();
        // Look-ups and structural changes of other columns while rows arrive.
        const TColumnPtr extra = manager.CreateColumn(FormulaInfo(QStringLiteral("x"), QStringLiteral("a*2")));
        EXPECT_TRUE(manager.FindColumn(QStringLiteral("c")));
        EXPECT_EQ(manager.VisibleColumnCount(), 5);
        manager.RecalculateColumn(QStringLiteral("x"));
        EXPECT_TRUE(manager.DeleteColumn(QStringLiteral("x")));
        // The caller's pointer still holds the deleted column, and it must then report no items.
        EXPECT_EQ(extra->ItemCount(), 0);
    }
    dataThread.join();
    readAll();

    EXPECT_TRUE(consistent);
    // Every frame has to be counted exactly once across all the reads.
    EXPECT_EQ(pairCount, static_cast<std::size_t>(kFrames));
    EXPECT_EQ(gridRows, static_cast<std::size_t>(kFrames));
    EXPECT_EQ(lastCount, kFrames);

    // The failing evaluations left empty rows and a message, and the thread went on.
    ASSERT_EQ(q->ItemCount(), kFrames);
    // Frame 0 has b = 0 and so gives NaN. Frame 1 is 1 div 1 = 1. Frame 7 has b = 0 again.
    EXPECT_TRUE(std::isnan(q->GetItem(0).Value));
    EXPECT_EQ(q->GetItem(1).Value, 1.0);
    EXPECT_TRUE(std::isnan(q->GetItem(7).Value));
    EXPECT_FALSE(q->FormulaError().isEmpty());
}

} // namespace
