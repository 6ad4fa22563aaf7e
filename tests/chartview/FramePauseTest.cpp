// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run paused and resumed against the collector emulator: the chart breaks its
// line where the pause dropped the frames, live, when the view reads the run
// again, and in the saved workbook opened anew.

#include "LiveChartSupport.h"
#include "tests/support/LiveWorkbook.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtInterpolatedLines.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/controller/uDerivedLines.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/acquisition/TFilter.h"
#include "engine/columns/TColumnManager.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace qlx;
using namespace qlxtest;

namespace {

const char kScenario[] = R"({
  "firmware": "3.50 pause test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1.5 } }
  ]
})";

TRtSeries* LineOf(TFrame2DChart* frame)
{
    const int slot = frame->MappedSlot(0);
    return slot < 0 ? nullptr : frame->Manager()->SeriesOf(slot);
}

// The index of the first row at or after the mark: the row the gap stands before.
int RowAfter(const std::vector<TDataItem>& rows, std::uint32_t mark)
{
    return static_cast<int>(std::lower_bound(rows.begin(), rows.end(), mark,
                                             [](const TDataItem& row, std::uint32_t t) { return row.TimeKey < t; }) -
                            rows.begin());
}

TEST(FramePause, APausedRunKeepsItsGapLiveInReplayAndInTheReopenedFile)
{
    ChartWindows windows;
    LiveWorkbook live;
    ASSERT_NO_FATAL_FAILURE(live.Open(kScenario, 3, windows));
    std::unique_ptr<TWorkBook>& workbook = live.workbook;
    ASSERT_TRUE(WaitUntil([&] { return !workbook->Columns().GetColumnList().empty(); }));
    TView* view = nullptr;
    TFrame2DChart* frame = nullptr;
    QString v1;
    ASSERT_NO_FATAL_FAILURE(ShowFirstColumnChart(*workbook, QSize(800, 600), view, frame, v1));

    live.Start();
    const TColumnPtr column = workbook->FindColumn(v1);
    ASSERT_TRUE(WaitUntil([&] {
        view->FetchAll();
        return column->ItemCount() >= 60;
    }));
    TFilter& filter = *App().GlobalFilter;
    workbook->PauseRun(filter);
    // The collector goes on sampling; the pause drops what it sends.
    const int paused = column->ItemCount();
    const auto resumeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    ASSERT_TRUE(WaitUntil([&] {
        view->FetchAll();
        return std::chrono::steady_clock::now() > resumeAt;
    }));
    workbook->ResumeRun(filter);
    ASSERT_TRUE(WaitUntil([&] {
        view->FetchAll();
        return column->ItemCount() >= paused + 60;
    }));
    ASSERT_NO_FATAL_FAILURE(live.Stop());
    for (int i = 0; i < 5; ++i)
        view->FetchAll();

    // One mark, lying in the one long gap of the rows' time keys.
    const std::vector<std::uint32_t> marks = workbook->Columns().PauseMarks(workbook->RunNumber());
    ASSERT_EQ(marks.size(), 1u);
    const std::vector<TDataItem> rows = column->ReadRows(0, true);
    const int after = RowAfter(rows, marks[0]);
    ASSERT_GT(after, 0);
    ASSERT_LT(after, static_cast<int>(rows.size()));
    const std::uint32_t step = rows[1].TimeKey - rows[0].TimeKey;
    EXPECT_GT(rows[after].TimeKey - rows[after - 1].TimeKey, 10 * step);
    for (int r = 1; r < static_cast<int>(rows.size()); ++r)
        if (r != after) {
            ASSERT_LT(rows[r].TimeKey - rows[r - 1].TimeKey, 3 * step) << "row " << r;
        }

    // Live: the line is broken before that row's point and nowhere else.
    TRtSeries* line = LineOf(frame);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->XData()->Count(), static_cast<int>(rows.size()));
    EXPECT_EQ(line->Breaks(), std::vector<int>{after});

    // No line pixel halfway across the gap.
    frame->ShowAll();
    frame->Graph()->DrawingWorld()->Invalidate();
    frame->Graph()->DrawingWorld()->RenderNow();
    const QImage world = frame->Graph()->DrawingWorld()->Image();
    const double xm = (line->XData()->GetValue(after - 1) + line->XData()->GetValue(after)) / 2;
    const double ym = (line->YData()->GetValue(after - 1) + line->YData()->GetValue(after)) / 2;
    const QPoint mid(frame->XAxis()->ValueToPixel(xm), frame->YAxis()->ValueToPixel(ym));
    const QRgb lineColour = ToQColor(line->LineStyle()->Color()).rgb();
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            EXPECT_NE(world.pixel(mid + QPoint(dx, dy)), lineColour);

    // Read again from the start, as replay does: the same break.
    workbook->UpdateViews();
    for (int i = 0; i < 5; ++i)
        view->FetchAll();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    line = LineOf(frame);
    ASSERT_EQ(line->XData()->Count(), static_cast<int>(rows.size()));
    EXPECT_EQ(line->Breaks(), std::vector<int>{after});

    // Saved with its data and opened in a fresh workbook: the gap comes back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("paused.xml"));
    workbook->SaveToFile(path, true);
    TWorkBookSetup plain;
    plain.DefaultAcquisition = false;
    TWorkBook reopened(nullptr, std::move(plain));
    reopened.SetWindowFactory(&windows);
    reopened.LoadFromFile(path, true);
    // The marks' section adds no column.
    EXPECT_EQ(reopened.Columns().ColumnCount(), workbook->Columns().ColumnCount());
    EXPECT_EQ(reopened.Columns().PauseMarks(reopened.RunNumber()), marks);
    reopened.ShowAll();
    TView* again = reopened.FindView(view->Name);
    ASSERT_NE(again, nullptr);
    for (int i = 0; i < 5; ++i)
        again->FetchAll();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    TFrame2DChart* reopenedFrame = FrameOf(again);
    ASSERT_NE(reopenedFrame, nullptr);
    TRtSeries* reopenedLine = LineOf(reopenedFrame);
    ASSERT_NE(reopenedLine, nullptr);
    ASSERT_EQ(reopenedLine->XData()->Count(), static_cast<int>(rows.size()));
    EXPECT_EQ(reopenedLine->Breaks(), std::vector<int>{after});

    // A template keeps no pauses: it has no data.
    const QString templatePath = dir.filePath(QStringLiteral("template.xml"));
    workbook->SaveToFile(templatePath, false);
    QFile file(templatePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("<Pauses>"));
}

// Every line computed from a paused run keeps its gap: the line of a formula
// column, the differential line, the smoothing and the integral take no points
// across it.
TEST(FramePause, LinesComputedFromAPausedRunKeepItsGap)
{
    ChartWindows windows;
    LiveWorkbook live;
    ASSERT_NO_FATAL_FAILURE(live.Open(kScenario, 3, windows));
    std::unique_ptr<TWorkBook>& workbook = live.workbook;
    ASSERT_TRUE(WaitUntil([&] { return !workbook->Columns().GetColumnList().empty(); }));
    TView* view = nullptr;
    TFrame2DChart* frame = nullptr;
    QString v1;
    ASSERT_NO_FATAL_FAILURE(ShowFirstColumnChart(*workbook, QSize(800, 600), view, frame, v1));
    TColumnInfo info;
    info.Type = kColumnTypeCalculated;
    info.Name = QStringLiteral("F");
    info.VarName = QStringLiteral("F");
    info.Formula = QStringLiteral("2*") + v1;
    info.CollectOrder = 1;
    ASSERT_TRUE(workbook->AddColumn(info, true));
    ASSERT_TRUE(workbook->AddLine(view->Name, QStringLiteral("F"), InitLineInfo(), QStringLiteral("timestamp@F"),
                                  QStringLiteral("F")));

    live.Start();
    const TColumnPtr column = workbook->FindColumn(v1);
    ASSERT_TRUE(WaitUntil([&] {
        view->FetchAll();
        return column->ItemCount() >= 60;
    }));
    TFilter& filter = *App().GlobalFilter;
    workbook->PauseRun(filter);
    const int paused = column->ItemCount();
    const auto resumeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    ASSERT_TRUE(WaitUntil([&] {
        view->FetchAll();
        return std::chrono::steady_clock::now() > resumeAt;
    }));
    workbook->ResumeRun(filter);
    ASSERT_TRUE(WaitUntil([&] {
        view->FetchAll();
        return column->ItemCount() >= paused + 60;
    }));
    ASSERT_NO_FATAL_FAILURE(live.Stop());
    for (int i = 0; i < 5; ++i)
        view->FetchAll();

    TSerieManager& manager = *frame->Manager();
    TRtSeries* line = LineOf(frame);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Breaks().size(), 1u);
    const int after = line->Breaks()[0];
    const double gapFrom = line->XData()->GetValue(after - 1), gapTo = line->XData()->GetValue(after);

    // The formula column's line.
    TRtSeries* formula = manager.SeriesOf(frame->MappedSlot(1));
    ASSERT_NE(formula, nullptr);
    ASSERT_GT(formula->XData()->Count(), after);
    EXPECT_EQ(formula->Breaks(), std::vector<int>{after});

    // The differential line: no value inside the gap, and broken at it.
    frame->ShowAll();
    int slot = -1;
    ASSERT_TRUE(AddCalculatedLine(manager, frame->MappedSlot(0), 2, slot, false));
    auto* differential = qobject_cast<TRtDifferential*>(manager.SeriesOf(slot));
    ASSERT_NE(differential, nullptr);
    frame->Graph()->DrawingWorld()->Invalidate();
    frame->Graph()->DrawingWorld()->RenderNow();
    const TRtCustomRealVector* dx = differential->XData();
    ASSERT_GT(dx->Count(), 10);
    int inside = 0;
    for (int i = 0; i < dx->Count(); ++i)
        if (dx->GetValue(i) > gapFrom && dx->GetValue(i) < gapTo)
            ++inside;
    EXPECT_EQ(inside, 0) << "slopes drawn across the pause";
    EXPECT_EQ(differential->Breaks().size(), 1u);

    // Smoothing keeps the points either side of the gap as they were.
    const double before = line->YData()->GetValue(after - 1), first = line->YData()->GetValue(after);
    frame->SmoothSeries();
    EXPECT_EQ(line->YData()->GetValue(after - 1), before);
    EXPECT_EQ(line->YData()->GetValue(after), first);

    // The integral takes no area over the gap.
    const int last = line->XData()->Count() - 1;
    double expected = 0;
    for (int a = 0; a < last; ++a)
        if (a + 1 != after)
            expected += (line->XData()->GetValue(a + 1) - line->XData()->GetValue(a)) *
                        (line->YData()->GetValue(a + 1) + line->YData()->GetValue(a)) / 2;
    line->IntegralArea().SetIndexRange(0, last);
    line->IntegralArea().DataChanged(line);
    EXPECT_TRUE(line->IntegralArea().Caption.contains(QString::number(expected, 'f', 3)))
        << line->IntegralArea().Caption.toStdString() << " expected " << expected;

    // Opened again, the formula line keeps its gap.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("paused.xml"));
    workbook->SaveToFile(path, true);
    TWorkBookSetup plain;
    plain.DefaultAcquisition = false;
    TWorkBook reopened(nullptr, std::move(plain));
    reopened.SetWindowFactory(&windows);
    reopened.LoadFromFile(path, true);
    reopened.ShowAll();
    TView* again = reopened.FindView(view->Name);
    ASSERT_NE(again, nullptr);
    for (int i = 0; i < 5; ++i)
        again->FetchAll();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    TFrame2DChart* reopenedFrame = FrameOf(again);
    ASSERT_NE(reopenedFrame, nullptr);
    TRtSeries* formulaAgain = reopenedFrame->Manager()->SeriesOf(reopenedFrame->MappedSlot(1));
    ASSERT_NE(formulaAgain, nullptr);
    EXPECT_EQ(formulaAgain->Breaks(), std::vector<int>{after});
}

} // namespace
