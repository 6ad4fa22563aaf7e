// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GraphFixture.h"

#include "chart/RtColors.h"
#include "chart/TRtLegend.h"

#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>

using namespace qlx;

TEST_F(GraphFixture, FirstPaintCreatesPrimaryAxesNamedByTheOwnerWithLeftTicksOutward)
{
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->objectName(), QStringLiteral("XAxis1"));
    EXPECT_EQ(y->objectName(), QStringLiteral("YAxis1"));
    EXPECT_EQ(x->Position(), AxBottomPos);
    EXPECT_EQ(y->Position(), AxLeftPos);
    EXPECT_EQ(y->MajorTickLength(), -10);
    EXPECT_EQ(y->TickLength(), -6);
    EXPECT_EQ(ComponentOwner(x), form.get());

    // A second graph of the same owner takes the next free numbers.
    auto* second = new TRt2DGraph(form.get());
    second->setGeometry(0, 0, 300, 200);
    second->show();
    second->repaint();
    EXPECT_EQ(second->PrimaryXAxis()->objectName(), QStringLiteral("XAxis2"));
}

TEST_F(GraphFixture, LayoutPutsTheDataRectangleBetweenTheAxes)
{
    const QRect r = graph->DataRect;
    EXPECT_GT(r.width(), 400);
    EXPECT_GT(r.height(), 250);
    EXPECT_TRUE(graph->rect().contains(r));
    EXPECT_EQ(x->ValueToPixel(0), r.left());
    EXPECT_EQ(x->ValueToPixel(10), r.right());
    EXPECT_EQ(y->ValueToPixel(10), r.top());
    EXPECT_EQ(y->ValueToPixel(0), r.bottom());
    // The X axis lies below the data area, the Y axis to its left.
    EXPECT_GE(x->y() + x->OriginY(), r.bottom());
    EXPECT_LE(y->x() + y->OriginX(), r.left());
}

TEST_F(GraphFixture, BottomTicksPointingIntoTheDataAreaTakeNoBottomMargin)
{
    const int outward = graph->DataRect.bottom();
    x->SetMajorTickLength(-10);
    Settle();
    EXPECT_EQ(graph->DataRect.bottom() - outward, 10);
}

TEST_F(GraphFixture, DraggingARubberBandZoomsToThePixelsUnderIt)
{
    graph->SetAutoZoom(true);
    graph->ZoomOptimize = false;
    int started = 0, zoomed = 0;
    graph->OnStartZoom = [&](TRt2DGraph*) { ++started; };
    graph->OnZoomed = [&](TRt2DGraph*) { ++zoomed; };
    const QPoint a(graph->DataRect.left() + 100, graph->DataRect.top() + 40);
    const QPoint b(graph->DataRect.left() + 300, graph->DataRect.top() + 200);
    const double x1 = x->PixelToValue(a.x()), x2 = x->PixelToValue(b.x());
    const double y1 = y->PixelToValue(b.y()), y2 = y->PixelToValue(a.y());
    QWidget* world = graph->DrawingWorld();
    QTest::mousePress(world, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(world, b);
    QTest::mouseRelease(world, Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(zoomed, 1);
    EXPECT_TRUE(x->IsZoomed());
    EXPECT_NEAR(x->Start(), x1, 1e-9);
    EXPECT_NEAR(x->Stop(), x2, 1e-9);
    EXPECT_NEAR(y->Start(), y1, 1e-9);
    EXPECT_NEAR(y->Stop(), y2, 1e-9);

    // A held modifier, and a band without height, do nothing.
    const double start = x->Start();
    QTest::mousePress(world, Qt::LeftButton, Qt::ControlModifier, a);
    QTest::mouseRelease(world, Qt::LeftButton, Qt::ControlModifier, b);
    QTest::mousePress(world, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseRelease(world, Qt::LeftButton, Qt::NoModifier, QPoint(b.x(), a.y()));
    EXPECT_EQ(x->Start(), start);
    EXPECT_EQ(zoomed, 1);

    graph->RestoreZoom();
    EXPECT_EQ(x->Start(), 0);
    EXPECT_EQ(x->Stop(), 10);
}

TEST_F(GraphFixture, ClicksOnTheDrawingWorldAreTheGraphsClicks)
{
    QSignalSpy clicks(graph, &TRt2DGraph::OnClick);
    QSignalSpy doubles(graph, &TRt2DGraph::OnDblClick);
    QWidget* world = graph->DrawingWorld();
    const QPoint p = graph->DataRect.center();

    QTest::mouseClick(world, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(clicks.count(), 1);
    // The right button clicks nothing; a double-click is one click and one
    // double-click, not two clicks.
    QTest::mouseClick(world, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseDClick(world, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(world, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(GraphFixture, ZoomOptimizeZoomsToTheDataInsideAndKeepsEdgesOnTheDataRectangle)
{
    AddSeries({1, 2, 3, 4, 5, 6}, {1, 4, 2, 8, 5, 3});
    Settle();
    // The band covers X 1.5..5.5 and all Y: points 2..5 (Y 2..8).
    graph->ZoomToRect(
        QRect(QPoint(x->ValueToPixel(1.5), y->ValueToPixel(9)), QPoint(x->ValueToPixel(5.5), y->ValueToPixel(1.5))));
    EXPECT_DOUBLE_EQ(x->Start(), 2);
    EXPECT_DOUBLE_EQ(x->Stop(), 5);
    EXPECT_DOUBLE_EQ(y->Start(), 2);
    EXPECT_DOUBLE_EQ(y->Stop(), 8);
    graph->RestoreZoom();
    Settle();

    // No point inside: the pixel rule, which keeps Start where the band
    // reaches the data rectangle's edge.
    graph->ZoomToRect(QRect(QPoint(graph->DataRect.left(), y->ValueToPixel(9.9)),
                            QPoint(x->ValueToPixel(0.5), graph->DataRect.bottom())));
    EXPECT_EQ(x->Start(), 0);
    EXPECT_NEAR(x->Stop(), x->PixelToValue(x->ValueToPixel(0.5)), 0.05);
    EXPECT_EQ(y->Start(), 0);
}

TEST_F(GraphFixture, PollSkipsWhileAnUpdateIsOpenAndAppendsDrawOnTop)
{
    TRtDataSeries* s = AddSeries({1, 2, 3}, {1, 2, 3});
    s->PointStyle()->SetVisible(false);
    Settle();
    QTest::qWait(250);
    ASSERT_FALSE(s->Changed());
    graph->BeginUpdate();
    static_cast<TRtLiveVector*>(s->XData())->SetValue(3, 4);
    static_cast<TRtLiveVector*>(s->YData())->SetValue(3, 9);
    QTest::qWait(300);
    EXPECT_TRUE(s->AppendPending());
    graph->EndUpdate();
    QTest::qWait(300);
    EXPECT_FALSE(s->AppendPending());
    EXPECT_FALSE(s->Changed());
    EXPECT_DOUBLE_EQ(s->YRange().Stop(), 9);
    // The picture drawn on top is the picture of a full redraw.
    const QImage onTop = graph->DrawingWorld()->Image().copy();
    const QImage full = World();
    int differ = 0;
    for (int r = 0; r < full.height(); ++r)
        for (int c = 0; c < full.width(); ++c)
            if (full.pixel(c, r) != onTop.pixel(c, r) && ++differ < 5)
                ADD_FAILURE() << c << "," << r << " " << std::hex << full.pixel(c, r) << " " << onTop.pixel(c, r);
    EXPECT_EQ(differ, 0);
}

// A graph resized while an update is open shows its data area in the data colour
// until the update ends, never what the memory of its new picture held before.
TEST_F(GraphFixture, AResizeWhileAnUpdateIsOpenLeavesTheDataAreaInItsColour)
{
    graph->BeginUpdate();
    graph->resize(620, 420);
    const QRect data = graph->DataRect.adjusted(1, 1, -1, -1);
    QImage shot(graph->size(), QImage::Format_RGB32);
    shot.fill(Qt::magenta);
    graph->render(&shot);
    graph->EndUpdate();
    ASSERT_FALSE(data.isEmpty());
    const QRgb expected = ShownColor(graph->DataColor(), TRtShownPart::Data).rgb();
    int other = 0;
    for (int r = data.top(); r <= data.bottom(); ++r)
        for (int c = data.left(); c <= data.right(); ++c)
            other += shot.pixel(c, r) != expected ? 1 : 0;
    EXPECT_EQ(other, 0);
}

TEST(GraphSort, SeriesAreGroupedByOwnerInComponentOrder)
{
    QObject p, q;
    auto* p1 = new TRtLineSeries(&p);
    auto* p2 = new TRtLineSeries(&p);
    auto* q1 = new TRtLineSeries(&q);
    TRtSeriesList list{p2, q1, p1};
    TRt2DGraph::SortSeriesList(list);
    EXPECT_EQ(list, (TRtSeriesList{p1, p2, q1}));
}

TEST_F(GraphFixture, ScrollBarShowsHiddenDataAndItsThumbMovesTheAxis)
{
    x->SetStartEnd(AxAutoRange);
    x->SetStopEnd(AxAutoRange);
    graph->AutoScrollbarHorizontal = true;
    AddSeries({0, 20, 40, 60, 80, 100}, {1, 2, 3, 4, 5, 6});
    Settle();
    QTest::qWait(250);
    Settle();
    x->SetZoomRange(20, 40);
    graph->Relayout();
    Settle();
    QScrollBar* bar = graph->HorizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(x->ScrollMin, 0);
    EXPECT_EQ(x->ScrollMax, 100);
    EXPECT_EQ(bar->pageStep(), 200);
    EXPECT_EQ(bar->value(), 200);
    graph->ScrollBarScroll(bar, TRt2DGraph::Position, 0);
    EXPECT_DOUBLE_EQ(x->Start(), 0);
    EXPECT_DOUBLE_EQ(x->Stop(), 20);
    graph->AutoScrollLargeIncrement = TRt2DGraph::ScPage;
    graph->ScrollBarScroll(bar, TRt2DGraph::PageDown, 0);
    EXPECT_DOUBLE_EQ(x->Start(), 20);
}

TEST_F(GraphFixture, SelectionBandTintsByAndAndInwardTicksStayVisible)
{
    graph->SetDataColor(RtColor::White);
    graph->SelectedColor = RgbColor(0, 255, 255);
    graph->SetSelectRect(QPoint(x->ValueToPixel(2), y->ValueToPixel(8)),
                         QPoint(x->ValueToPixel(6), y->ValueToPixel(2)));
    EXPECT_NEAR(graph->SelectionXStart, 2, 0.05);
    EXPECT_NEAR(graph->SelectionXStop, 6, 0.05);
    graph->SelectVisible = true;
    const QImage world = World();
    const QColor inside = world.pixelColor(x->ValueToPixel(3), y->ValueToPixel(5));
    EXPECT_EQ(inside, QColor(0, 255, 255));
    EXPECT_EQ(world.pixelColor(x->ValueToPixel(8), y->ValueToPixel(5)), QColor(Qt::white));

    // Ticks pointing into the data area stay on the screen above the world.
    graph->SelectVisible = false;
    x->SetMajorTickLength(-10);
    Settle();
    const QImage shot = graph->grab().toImage();
    const int tick = x->ValueToPixel(5);
    EXPECT_EQ(shot.pixelColor(tick, graph->DataRect.bottom() - 4), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(tick + 3, graph->DataRect.bottom() - 4), QColor(Qt::white));
}

TEST_F(GraphFixture, DestroyingAGraphStopsItsPollBeforeTheSeriesGo)
{
    TRtDataSeries* s = AddSeries({1, 2}, {1, 2});
    Settle();
    ASSERT_NE(graph->Poll(), nullptr);
    EXPECT_TRUE(graph->Poll()->Active());
    QPointer<TRtSeriesPoll> poll = graph->Poll();
    auto* legend = new TRtLegend(graph);
    legend->SetAssignedGraph(graph);
    delete graph;
    graph = nullptr;
    EXPECT_TRUE(poll.isNull());
    static_cast<TRtLiveVector*>(s->YData())->SetValue(2, 3);
    QTest::qWait(250);
    EXPECT_EQ(s->Graph(), nullptr);
}

// New data invalidate the zoom steps, every time they follow a zoom; an axis
// that joins the graph with a history of its own loses it too.
TEST_F(GraphFixture, DataChangesClearTheZoomHistoryAfterEveryZoom)
{
    TRtDataSeries* s = AddSeries({1, 2, 3}, {1, 2, 3});
    auto* vx = static_cast<TRtLiveVector*>(s->XData());
    auto* vy = static_cast<TRtLiveVector*>(s->YData());
    for (int round = 0; round < 2; ++round) {
        x->SetZoomRange(1, 2 + round);
        ASSERT_TRUE(x->IsZoomed());
        vx->SetValue(vx->Count(), 4 + round);
        EXPECT_FALSE(x->IsZoomed()) << "round " << round;
        vy->SetValue(0, 5);
        EXPECT_FALSE(x->IsZoomed());
    }
    auto* loose = new TRtAxis(form.get());
    loose->SetZoomRange(1, 2);
    loose->setParent(graph);
    vy->SetValue(vy->Count(), 7);
    EXPECT_FALSE(loose->IsZoomed());
}

// Scrolling a log axis by minor ticks lands on minor ticks; a scroll past the
// extent stops at its end with the same decades shown, rounded to the ticks.
TEST_F(GraphFixture, LogScrollStepsLandOnTicksAndStopAtTheExtent)
{
    y->SetScaling(AxLog);
    y->SetStart(1);
    y->SetStop(100);
    Settle();
    ASSERT_DOUBLE_EQ(y->Start(), 1);
    ASSERT_DOUBLE_EQ(y->Stop(), 100);
    QScrollBar* bar = graph->VerticalScrollBar();
    auto scroll = [&](int code, double scrollMin, double scrollMax, double start, double stop) {
        y->SetZoomRange(start, stop);
        y->ScrollMin = scrollMin;
        y->ScrollMax = scrollMax;
        graph->ScrollBarScroll(bar, code, 0);
    };
    graph->AutoScrollSmallIncrement = TRt2DGraph::ScMinorTick;
    // Down by 0.04 decades: 0.912 .. 91.2, both ends down to their ticks.
    scroll(TRt2DGraph::LineDown, 0.01, 1000, 1, 100);
    EXPECT_NEAR(y->Start(), 0.9, 1e-12);
    EXPECT_NEAR(y->Stop(), 90, 1e-9);
    // Up past the extent's top: the top, two decades below it.
    scroll(TRt2DGraph::LineUp, 0.01, 100, 1, 100);
    EXPECT_NEAR(y->Start(), 1, 1e-12);
    EXPECT_NEAR(y->Stop(), 100, 1e-9);
    // A page down past the bottom: 0.45 .. 45, the top rounded down to 40,
    // or left unrounded when the axis does not round its ends.
    graph->AutoScrollLargeIncrement = TRt2DGraph::ScPage;
    scroll(TRt2DGraph::PageDown, 0.45, 1000, 1, 100);
    EXPECT_NEAR(y->Start(), 0.45, 1e-12);
    EXPECT_NEAR(y->Stop(), 40, 1e-9);
    y->SetEndRounding(RndNothing);
    scroll(TRt2DGraph::PageDown, 0.45, 1000, 1, 100);
    EXPECT_NEAR(y->Stop(), 45, 1e-9);
}

// The world lies below the axes and paints before them: an axis change is
// laid out before the series are drawn, so the first picture after it already
// shows them against the new scale, and they are drawn once, not twice.
TEST_F(GraphFixture, TheFirstPaintAfterAnAxisChangeDrawsTheSeriesAgainstTheNewScale)
{
    std::vector<double> xs, ys;
    for (int i = 0; i <= 100; ++i) {
        xs.push_back(i / 10.0);
        ys.push_back(5 + 4 * std::sin(i / 7.0));
    }
    qlx::TRtDataSeries* s = AddSeries(xs, ys);
    Settle();
    for (const auto& [start, stop] : {std::pair{2.0, 6.0}, std::pair{-3.0, 10.0}}) {
        x->SetStart(start);
        x->SetStop(stop);
        const QImage first = graph->grab().toImage();
        EXPECT_FALSE(s->Changed());
        Settle();
        EXPECT_EQ(graph->grab().toImage(), first) << start << ".." << stop;
    }
}
