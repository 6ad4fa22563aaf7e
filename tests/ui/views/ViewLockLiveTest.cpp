// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run from the collector emulator while the view thread fetches: the data table is
// reloaded and the views are saved on the main thread at the same time. The table
// rebuilds its model outside the view's lock, so neither thread waits on the other
// for long, none deadlocks, and the table ends with every row of the run.

#include "ViewTestSupport.h"
#include "tests/support/LiveWorkbook.h"

#include "engine/core/uAppXML.h"
#include "engine/workbook/TViewManager.h"
#include "engine/workbook/TViewThread.h"
#include "ui/views/TGridModel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qlx;
using namespace qlxtest;
using namespace viewtest;
using namespace std::chrono_literals;

namespace {

const char kScenario[] = R"({
  "firmware": "3.50 view lock test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1.5 } },
    { "channel": 2, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 4000, "to": 300, "period": 0.7 } }
  ]
})";

} // namespace

TEST(ViewLockLive, TheTableReloadsAndTheViewsSaveWhileTheViewThreadFetchesARun)
{
    RealWindows windows;
    LiveWorkbook live;
    ASSERT_NO_FATAL_FAILURE(live.Open(kScenario, 3, windows));
    std::unique_ptr<TWorkBook>& workbook = live.workbook;
    ASSERT_TRUE(WaitUntil([&] { return workbook->FindColumn("U2") != nullptr; }, 30s, false));
    TView* gridView = AddView(*workbook, QStringLiteral("Grid"), QStringLiteral("GRID"));
    TFGridViewForm* grid = GridOf(gridView);
    ASSERT_NE(grid, nullptr);
    grid->ShowAllColumns();

    live.Start();
    const TColumnPtr u1 = workbook->FindColumn("U1");
    // The view thread as a replay runs it, beside the main thread's own refreshes.
    std::atomic<bool> stop{false};
    std::thread viewThread([&] {
        while (!stop) {
            workbook->Views().RefreshDueFromWorker();
            std::this_thread::sleep_for(1ms);
        }
    });
    int rounds = 0;
    int duplicated = 0;
    TGridModel& table = *grid->Model();
    const bool enough = WaitUntil(
        [&] {
            // Rows the view thread fetched before a reload must not come twice.
            if (table.DataRowCount() > u1->RowCount())
                ++duplicated;
            grid->ShowAllColumns();
            TXML xml("WorkBook");
            workbook->Views().SaveToXml(xml, xml.AddSection("Views"), true);
            workbook->Views().RefreshDue();
            ++rounds;
            return u1->ItemCount() >= 200 && rounds >= 20;
        },
        60s);
    stop = true;
    viewThread.join();
    ASSERT_TRUE(enough);
    EXPECT_EQ(duplicated, 0) << "of " << rounds << " reloads";
    ASSERT_NO_FATAL_FAILURE(live.Stop());

    // Whatever the view thread still had on its way is shown or dropped by the
    // reload; a last reload and fetch show every row.
    QCoreApplication::processEvents();
    grid->ShowAllColumns();
    for (int i = 0; i < 5; ++i)
        gridView->FetchAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(table.VariableCount(), 2);
    EXPECT_EQ(table.DataRowCount(), u1->RowCount());
    EXPECT_EQ(table.RowKey(0), u1->GetItem(0).TimeKey);
}
