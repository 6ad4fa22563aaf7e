// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two sensors from the collector emulator, through the real libraries, drawn live
// in a chart frame: its series equal the reader's pairs; zoom, selection, deleting
// points and keeping a series as a column work on the result.

#include "LiveChartSupport.h"
#include "tests/support/LiveWorkbook.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/dialogs/TFrmLineList.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TFrame2DChartHandle.h"
#include "chartview/frame/uSaveSeriesColumn.h"
#include "engine/acquisition/TFilter.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/uAppXML.h"
#include "engine/startup/TAppObjects.h"
#include "engine/viewdata/TVIewXYData.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TAcquireThreadControl.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TSeries.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TViewManager.h"
#include "engine/workbook/TWorkBook.h"
#include "widgets/uSeams.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace qlx;
using namespace qlxtest;
using namespace std::chrono_literals;

namespace {

// Two ramps running in opposite directions with different periods, so lines A and B never hold the
// same values.
const char kScenario[] = R"({
  "firmware": "3.50 chart test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1.5 } },
    { "channel": 2, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 4000, "to": 300, "period": 0.7 } }
  ]
})";

// Installs itself as the modal dialog handler for as long as it lives. Exec returns Rejected when
// no answer is set, so a dialog raised by the code under test never blocks.
struct AnswerDialogs : IModalDialogs {
    std::function<int(QDialog&)> answer;
    AnswerDialogs() { SetModalDialogs(this); }
    ~AnswerDialogs() override { SetModalDialogs(nullptr); }
    int Exec(QDialog& dialog) override { return answer ? answer(dialog) : QDialog::Rejected; }
};

// The event reports the left button as held while no button changes, so the chart handles it as a
// drag step rather than a hover.
void SendMove(QWidget* world, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), world->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(world, &move);
}

// A workbook with no default acquisition, for tests that hand in their own points.
TWorkBookSetup OfflineSetup()
{
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    return setup;
}

// Columns of the given names, with no source, for points handed in by the test.
void AddTempColumns(TWorkBook& workbook, std::initializer_list<const char*> vars)
{
    for (const char* var : vars) {
        TColumnInfo info;
        info.Type = kColumnTypeTemp;
        info.Name = QLatin1String(var);
        info.VarName = QLatin1String(var);
        workbook.AddColumn(info, false);
    }
}

TEST(FrameLive, ARunDrawnLiveThenZoomedSelectedThinnedAndKept)
{
    ChartWindows windows;
    LiveWorkbook live;
    ASSERT_NO_FATAL_FAILURE(live.Open(kScenario, 3, windows));
    std::unique_ptr<TWorkBook>& workbook = live.workbook;
    // One column per sensor. The test takes the first two listed columns as the two sensors.
    ASSERT_TRUE(WaitUntil([&] { return workbook->Columns().GetColumnList().size() >= 2; }));
    const std::vector<TColumnListEntry> columns = workbook->Columns().GetColumnList();
    const QString v1 = columns[0].Column->VarName();
    const QString v2 = columns[1].Column->VarName();

    TView* view = AddChartView(*workbook);
    // Each line plots its sensor column against that column's time keys, keyed "timestamp@" plus
    // the variable name.
    ASSERT_TRUE(
        workbook->AddLine(view->Name, QStringLiteral("A"), InitLineInfo(), QStringLiteral("timestamp@") + v1, v1));
    ASSERT_TRUE(
        workbook->AddLine(view->Name, QStringLiteral("B"), InitLineInfo(), QStringLiteral("timestamp@") + v2, v2));
    TFrame2DChart* frame = FrameOf(view);
    ASSERT_NE(frame, nullptr);
    frame->resize(800, 600);
    frame->show();
    // Applies the resize and show before the drawing area receives mouse events.
    QCoreApplication::processEvents();
    QWidget* world = frame->Graph()->DrawingWorld();

    live.Start();
    const TColumnPtr c1 = workbook->FindColumn(v1);
    ASSERT_TRUE(WaitUntil([&] {
        // Fetching inside the wait moves new points into the view while it waits for 100 items.
        view->FetchAll();
        return c1->ItemCount() >= 100;
    }));

    // A drag zoom held while points keep arriving follows the mouse only.
    frame->Button(QStringLiteral("sbZoomDrag"))->click();
    const QPoint press(300, 200);
    QTest::mousePress(world, Qt::LeftButton, {}, press);
    // The limits are read after the press and before any move, so they are the limits the drag
    // starts from.
    const double x0 = frame->XAxis()->Start(), x1 = frame->XAxis()->Stop();
    SendMove(world, press + QPoint(40, 0));
    ASSERT_TRUE(WaitUntil([&] {
        view->FetchAll();
        return c1->ItemCount() >= 250;
    }));
    // The same position again, after at least 150 more items have arrived. If the zoom followed
    // the incoming data instead of the mouse, the limits would no longer be x0 + b and x1 - b.
    SendMove(world, press + QPoint(40, 0));
    const double b = 40 * (x1 - x0) / frame->Graph()->width();
    EXPECT_NEAR(frame->XAxis()->Start(), x0 + b, 1e-9 * (x1 - x0));
    EXPECT_NEAR(frame->XAxis()->Stop(), x1 - b, 1e-9 * (x1 - x0));
    QTest::mouseRelease(world, Qt::LeftButton, {}, press + QPoint(40, 0));
    frame->Button(QStringLiteral("sbNone"))->click();

    // After the run stops, five fetches take in whatever points are still pending.
    ASSERT_NO_FATAL_FAILURE(live.Stop());
    for (int i = 0; i < 5; ++i)
        view->FetchAll();

    // Each line holds exactly what a fresh reader pairs.
    double xMax = -INFINITY, yMin = INFINITY, yMax = -INFINITY;
    for (const auto& [name, key] : {std::pair{QStringLiteral("A"), v1}, std::pair{QStringLiteral("B"), v2}}) {
        TVIewXYData reader(workbook->Columns());
        ASSERT_TRUE(reader.Bind(QStringLiteral("timestamp@") + key, key));
        TXYRealArray pairs, more;
        // One ReadNew call may not return everything, so reading continues until a batch comes
        // back empty.
        do {
            more.clear();
            reader.ReadNew(more);
            pairs.insert(pairs.end(), more.begin(), more.end());
        } while (!more.empty());
        int slot = -1;
        // Finds the slot by line name. If several used slots match, the last one wins.
        for (int s = 0; s < TSerieManager::kSlots; ++s)
            if (frame->Manager()->IsUsed(s) && frame->Manager()->Setting(s).Name == name)
                slot = s;
        ASSERT_GE(slot, 0);
        TRtSeries* series = frame->Manager()->SeriesOf(slot);
        ASSERT_EQ(series->XData()->Count(), static_cast<int>(pairs.size())) << name.toStdString();
        for (size_t i = 0; i < pairs.size(); ++i) {
            const double x = series->XData()->GetValue(int(i)), y = series->YData()->GetValue(int(i));
            // NaN never equals NaN, so gaps are compared by position only and values only where
            // both are numbers.
            ASSERT_EQ(std::isnan(y), std::isnan(pairs[i].Y));
            ASSERT_DOUBLE_EQ(x, pairs[i].X);
            if (!std::isnan(y)) {
                ASSERT_DOUBLE_EQ(y, pairs[i].Y);
            }
            xMax = std::max(xMax, x);
            if (!std::isnan(y)) {
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
            }
        }
    }
    // After the normal zoom is restored, both axes must span every point gathered above.
    frame->Button(QStringLiteral("sbZoomNormal"))->click();
    frame->Graph()->RestoreZoom();
    EXPECT_GE(frame->XAxis()->Stop(), xMax);
    EXPECT_LE(frame->YAxis()->Start(), yMin);
    EXPECT_GE(frame->YAxis()->Stop(), yMax);

    // A selection over the middle: one figure line per series.
    frame->ShowAll();
    frame->Graph()->repaint();
    QCoreApplication::processEvents();
    frame->Button(QStringLiteral("sbSelect"))->click();
    // The selection runs from 30% to 60% of xMax and over the full Y range. Since pixel rows grow
    // downward, yMax gives the top edge. For example, xMax 10 selects 3 to 6.
    const int left = frame->XAxis()->ValueToPixel(xMax * 0.3);
    const int right = frame->XAxis()->ValueToPixel(xMax * 0.6);
    const int top = frame->YAxis()->ValueToPixel(yMax), bottom = frame->YAxis()->ValueToPixel(yMin);
    QTest::mousePress(world, Qt::LeftButton, {}, QPoint(left, top));
    SendMove(world, QPoint(right, bottom));
    QTest::mouseRelease(world, Qt::LeftButton, {}, QPoint(right, bottom));
    // One statistics line per series, and the first one belongs to A.
    ASSERT_EQ(frame->StatLines().size(), 2);
    EXPECT_TRUE(frame->StatLines()[0].startsWith(QStringLiteral(" A (最大值：")));

    // Deleting the selected points of line A, chosen in the line chooser.
    TRtSeries* a = frame->Manager()->SeriesOf(frame->MappedSlot(0));
    const int before = a->XData()->Count();
    AnswerDialogs dialogs;
    // Ticks the first entry in the line chooser and presses OK, so only A loses points.
    dialogs.answer = [](QDialog& dialog) {
        auto& chooser = dynamic_cast<TFrmLineList&>(dialog);
        chooser.lbLines->item(0)->setCheckState(Qt::Checked);
        chooser.OkClick();
        return chooser.result();
    };
    frame->DeletePoints();
    // The bounds come from the selection rectangle as it stands after the deletion. No point of A
    // may remain strictly between them.
    const double from = frame->XAxis()->PixelToValue(frame->Graph()->SelectionRect.left());
    const double to = frame->XAxis()->PixelToValue(frame->Graph()->SelectionRect.right());
    ASSERT_LT(a->XData()->Count(), before);
    for (int i = 0; i < a->XData()->Count(); ++i)
        ASSERT_FALSE(a->XData()->GetValue(i) > from && a->XData()->GetValue(i) < to);

    // Line A's Y kept as a column on the first sensor's time keys, at full precision,
    // through a workbook save and load.
    TSaveColumnRequest request;
    // SyncVarName puts the kept rows on the first sensor's time keys. The lookup below uses the
    // upper-cased variable name.
    request.Name = QStringLiteral("保留");
    request.Unit = QStringLiteral("V");
    request.VarName = QStringLiteral("kept");
    request.SyncVarName = v1;
    ASSERT_TRUE(SaveSeriesColumn(*workbook, *a, request));
    const TColumnPtr kept = workbook->FindColumn(QStringLiteral("KEPT"));
    ASSERT_TRUE(kept);
    // A has fewer points after the deletion, so the column holds only as many rows as both sources
    // have.
    ASSERT_EQ(kept->RowCount(), std::min(c1->RowCount(), a->XData()->Count()));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/book.xml");
    // Saves with data, so the kept column's values are written and can be read back.
    workbook->SaveToFile(path, true);
    TWorkBookSetup plain;
    plain.DefaultAcquisition = false;
    TWorkBook reloaded(nullptr, std::move(plain));
    reloaded.LoadFromFile(path, true);
    const TColumnPtr back = reloaded.FindColumn(QStringLiteral("KEPT"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->RowCount(), kept->RowCount());
    // Exact comparisons: row r must carry the sensor's time key at r and A's Y at index r
    // unchanged.
    for (int r = 0; r < kept->RowCount(); ++r) {
        ASSERT_EQ(back->GetItem(r).TimeKey, c1->GetItem(r).TimeKey);
        ASSERT_EQ(back->GetItem(r).Value, a->YData()->GetValue(r));
    }
}

// Points fetched on another thread reach the frame on the main thread; a line
// removed while they wait gets none of them, and no other line does either.
TEST(FrameLive, PointsQueuedBeforeARemovalGoNowhere)
{
    TGlobalsScope scope;
    ChartWindows windows;
    TWorkBook workbook(nullptr, OfflineSetup());
    workbook.SetWindowFactory(&windows);
    AddTempColumns(workbook, {"U1", "U2"});
    TView* view = AddChartView(workbook);
    ASSERT_TRUE(workbook.AddLine(view->Name, QStringLiteral("A"), InitLineInfo(), QStringLiteral("timestamp@U1"),
                                 QStringLiteral("U1")));
    ASSERT_TRUE(workbook.AddLine(view->Name, QStringLiteral("B"), InitLineInfo(), QStringLiteral("timestamp@U2"),
                                 QStringLiteral("U2")));
    TFrame2DChart* frame = FrameOf(view);
    ASSERT_NE(frame, nullptr);
    // B's slot, taken before any removal, to check afterwards that B survives.
    const int slotB = frame->MappedSlot(1);
    TViewForm* form = view->Form();
    // The worker queues 200 batches of two points for line index 0 (A). Joining it before the
    // removal means every batch is waiting when A goes.
    std::thread fetcher([form] {
        for (int k = 0; k < 200; ++k)
            form->AddPoints(0, TXYRealArray{{k * 0.01, 1.0}, {k * 0.01 + 0.005, 2.0}});
    });
    fetcher.join();
    // A new line added right after the removal may take A's freed slot.
    ASSERT_TRUE(workbook.RemoveSerie(view->Name, QStringLiteral("A")));
    // Whatever takes the freed slot next must not receive the queued points.
    frame->AddDataLine(QStringLiteral("hand"), {}, {}, {}, {}, {}, {}, InitLineInfo());
    // Delivers the queued batches on the main thread.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // Every used slot, B's and the new line's included, must have received no points.
    for (int s = 0; s < TSerieManager::kSlots; ++s)
        if (frame->Manager()->IsUsed(s)) {
            EXPECT_EQ(frame->Manager()->SeriesOf(s)->XData()->Count(), 0) << s;
        }
    EXPECT_TRUE(frame->Manager()->IsUsed(slotB));
}

// Storing the view: the styles of its lines and the axis limits go back into it.
TEST(FrameLive, StoringTheViewWritesStylesAndLimitsBack)
{
    TGlobalsScope scope;
    ChartWindows windows;
    TWorkBook workbook(nullptr, OfflineSetup());
    workbook.SetWindowFactory(&windows);
    AddTempColumns(workbook, {"U1"});
    TView* view = AddChartView(workbook);
    ASSERT_TRUE(workbook.AddLine(view->Name, QStringLiteral("A"), InitLineInfo(), QStringLiteral("timestamp@U1"),
                                 QStringLiteral("U1")));
    TFrame2DChart* frame = FrameOf(view);
    ASSERT_NE(frame, nullptr);
    const int slot = frame->MappedSlot(0);
    auto* series = frame->Manager()->DataSeriesOf(slot);
    ASSERT_NE(series, nullptr);
    series->LineStyle()->SetColor(0x7F00FF00); // a random colour: high bits kept, low 24 drawn
    series->PointStyle()->SetSize(6);
    frame->SetXMin(-2);
    frame->SetXMax(8);
    // Writes the frame's axis limits and line styles back into the view.
    frame->StoreAxisRanges();
    // Index 0 is line A, the only line in this view.
    auto* serie = dynamic_cast<T2DSerie*>(view->Series().FindByIndex(0));
    ASSERT_NE(serie, nullptr);
    EXPECT_EQ(serie->LineColor, 0x7F00FF00);
    EXPECT_EQ(serie->PointSize, 6);
    EXPECT_EQ(serie->Name, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(view->XMin, -2);
    EXPECT_DOUBLE_EQ(view->XMax, 8);
}

// A save during a live run while the view thread draws: the frame hands its axis
// limits and line styles back into the view, whose lock the view thread takes to
// fetch. The save neither deadlocks nor races, and stores what the frame shows.
TEST(FrameLive, SavingWhileTheViewThreadDrawsARunStoresTheFramesLimits)
{
    ChartWindows windows;
    LiveWorkbook live;
    ASSERT_NO_FATAL_FAILURE(live.Open(kScenario, 3, windows));
    std::unique_ptr<TWorkBook>& workbook = live.workbook;
    TView* view = nullptr;
    TFrame2DChart* frame = nullptr;
    QString v1;
    ASSERT_TRUE(WaitUntil([&] { return !workbook->Columns().GetColumnList().empty(); }));
    ASSERT_NO_FATAL_FAILURE(ShowFirstColumnChart(*workbook, QSize(640, 480), view, frame, v1));

    live.Start();
    const TColumnPtr c1 = workbook->FindColumn(v1);
    std::atomic<bool> stop{false};
    // Refreshes the views from a second thread every millisecond until stop is set, while the main
    // thread saves.
    std::thread viewThread([&] {
        while (!stop) {
            workbook->Views().RefreshDueFromWorker();
            std::this_thread::sleep_for(1ms);
        }
    });
    int saves = 0;
    int stale = 0;
    // Each round saves the views to XML and then compares the view's X limits with the frame's
    // axis exactly. Any mismatch counts as stale. The wait ends after at least 150 items and 20
    // saves.
    const bool enough = WaitUntil([&] {
        TXML xml("WorkBook");
        workbook->Views().SaveToXml(xml, xml.AddSection("Views"), true);
        if (view->XMin != frame->XAxis()->Start() || view->XMax != frame->XAxis()->Stop())
            ++stale;
        ++saves;
        return c1->ItemCount() >= 150 && saves >= 20;
    });
    // The thread is stopped and joined before the assertion, because returning early with a
    // joinable std::thread would terminate the program.
    stop = true;
    viewThread.join();
    ASSERT_TRUE(enough);
    EXPECT_EQ(stale, 0) << "of " << saves << " saves";
    ASSERT_NO_FATAL_FAILURE(live.Stop());
    QCoreApplication::processEvents();
    // Clears the window and fetches again, so the line is rebuilt from the column and must match
    // its row count.
    view->ClearWindow();
    view->FetchAll();
    EXPECT_EQ(frame->Manager()->SeriesOf(frame->MappedSlot(0))->XData()->Count(), c1->RowCount());
}

} // namespace
