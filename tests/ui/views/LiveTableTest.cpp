// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run from the collector emulator, through the real transport and sensor libraries,
// shown in a data table and a meter; a value typed into a user variable recomputes
// the formula over it.

#include "ViewTestSupport.h"
#include "tests/support/LiveWorkbook.h"

#include "engine/core/uFormatFloat.h"
#include "engine/workbook/TViewThread.h"
#include "ui/views/TGridModel.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace qlx;
using namespace qlxtest;
using namespace viewtest;
using namespace std::chrono_literals;

namespace {

const char kScenario[] = R"({
  "firmware": "3.50 table test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1.5 } }
  ]
})";

} // namespace

TEST(LiveTable, ARunShowsItsRowsAndAnEditRecomputesTheFormula)
{
    RealWindows windows;
    LiveWorkbook live;
    ASSERT_NO_FATAL_FAILURE(live.Open(kScenario, 3, windows));
    std::unique_ptr<TWorkBook>& workbook = live.workbook;
    // Formulas below name U1, so the test waits until the run has made that column before adding E
    // and S.
    ASSERT_TRUE(WaitUntil([&] { return workbook->FindColumn("U1") != nullptr; }, 30s, false));
    // E is a calculated column with no formula and sync name "EDITED"; the grid edit below writes
    // into it, so before that edit it holds no rows.
    AddColumn(*workbook, QStringLiteral("E"), {}, kColumnTypeCalculated, {}, QStringLiteral("EDITED"));
    TColumnInfo sum;
    sum.Type = kColumnTypeCalculated;
    sum.Name = QStringLiteral("和");
    sum.VarName = QStringLiteral("S");
    sum.Formula = QStringLiteral("U1+E");
    sum.FormatStr = QStringLiteral("0.000");
    // S adds U1 and E at each time key. E gets only one edited value, so the test expects S to end
    // with exactly one row.
    workbook->AddColumn(sum, true);
    TView* gridView = AddView(*workbook, QStringLiteral("GridEditForm"), QStringLiteral("GRID"));
    TView* meterView = AddView(*workbook, QStringLiteral("Meter"), QStringLiteral("DIGITAL"));
    workbook->Bind1DView(dynamic_cast<IMeterWindow*>(meterView->Form()->Window()), QStringLiteral("U1"));
    TFGridViewForm* grid = GridOf(gridView);
    // The cell write below is only checked to succeed once the grid is editable.
    grid->SetEditable(true);

    live.Start();
    const TColumnPtr u1 = workbook->FindColumn("U1");
    // The run is stopped before any comparison, so U1's row count no longer changes while the
    // model is compared with it.
    ASSERT_TRUE(WaitUntil([&] { return u1->ItemCount() >= 120; }, 30s, false));
    ASSERT_NO_FATAL_FAILURE(live.Stop());
    // Fetching is repeated rather than done once, so the checks do not rely on a single fetch
    // bringing every row into the model.
    for (int i = 0; i < 5; ++i)
        gridView->FetchAll();

    TGridModel& table = *grid->Model();
    // In the model's columns, 2 shows U1, 3 is written to reach E, and 4 shows S.
    ASSERT_EQ(table.DataRowCount(), u1->RowCount());
    const TDataItem fifth = u1->GetItem(5);
    EXPECT_EQ(table.RowKey(5), fifth.TimeKey);
    EXPECT_EQ(table.CellText(5, 2), FormatFloat(u1->GetFormatStr(), fifth.Value));

    TFrm1DView* meter = MeterOf(meterView);
    meter->OnTimer();
    EXPECT_EQ(meter->DigitalView()->text(), FormatFloat(QStringLiteral("0.00#"), u1->LastAdded().Value));

    // Writing "2" at row 5 is expected to give S one item at row 5's time key. If U1 there were
    // 250.0, S holds 252.0 and column 4 reads "252.000". processEvents lets the recompute run
    // first.
    ASSERT_TRUE(table.setData(table.index(5, 3), QStringLiteral("2")));
    QCoreApplication::processEvents();
    const TColumnPtr s = workbook->FindColumn("S");
    ASSERT_EQ(s->RowCount(), 1);
    EXPECT_EQ(s->GetItem(0).TimeKey, fifth.TimeKey);
    EXPECT_DOUBLE_EQ(s->GetItem(0).Value, fifth.Value + 2.0);
    // Fetched again so the model picks up the new row of S.
    for (int i = 0; i < 5; ++i)
        gridView->FetchAll();
    EXPECT_EQ(grid->Model()->CellText(5, 4), FormatFloat(QStringLiteral("0.000"), fifth.Value + 2.0));
}
