// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart frame's reading tools: the tangent at the point under the mouse, the
// box zoom, and taking deleted points back.

#include "FrameFixture.h"

#include "chart/TRtLegend.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/frame/TChartOverlay.h"
#include "chartview/frame/TChartTangent.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <string>

using namespace qlx;

namespace {

// The points appended, and counted at once (as the next poll would).
TRtDataSeries* FillCounted(FrameFixture& f, int slot, const std::vector<std::pair<double, double>>& points)
{
    TRtDataSeries* series = f.Fill(slot, points);
    series->RefreshCount();
    return series;
}

QPoint PixelOf(FrameFixture& f, double x, double y)
{
    return {f.X()->ValueToPixel(x), f.Y()->ValueToPixel(y)};
}

} // namespace

// A force rising 2.5 N each second: wherever the mouse comes near a point, the
// tangent reads that slope in N/s, follows the mouse to the nearest point and
// goes when the mouse is far from every point.
TEST_F(FrameFixture, TheTangentOfAStraightLineHasItsSlopeAndUnit)
{
    SetRanges(0, 10, 0, 30);
    const int slot = Line(QStringLiteral("F"), QStringLiteral("Time"), QStringLiteral("s"), QStringLiteral("F"),
                          QStringLiteral("N"), QStringLiteral("F1"));
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= 20; ++i)
        points.push_back({i * 0.5, 1 + 2.5 * i * 0.5});
    TRtDataSeries* line = FillCounted(*this, slot, points);
    frame->Button(QStringLiteral("sbTangent"))->click();
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmTangent);
    for (double x : {0.0, 3.0, 7.5, 10.0}) {
        frame->GraphMouseMove(PixelOf(*this, x, 1 + 2.5 * x) + QPoint(2, 3), false);
        const TChartTangent& t = frame->Tangent();
        ASSERT_TRUE(t.Valid) << x;
        EXPECT_EQ(t.Series, line);
        EXPECT_DOUBLE_EQ(t.X, x);
        EXPECT_NEAR(t.Slope, 2.5, 1e-12) << x;
        EXPECT_EQ(frame->TangentText(), QStringLiteral("斜率 2.5 N/s"));
        EXPECT_TRUE(frame->Overlay()->isVisible());
        // The line drawn runs through the point with that slope, in pixels.
        const QLineF drawn = frame->Overlay()->TangentLine();
        const double pxPerX = X()->ValueToPixel(1) - X()->ValueToPixel(0);
        const double pxPerY = Y()->ValueToPixel(1) - Y()->ValueToPixel(0);
        EXPECT_NEAR(drawn.dy() / drawn.dx(), 2.5 * pxPerY / pxPerX, 0.02);
    }
    frame->GraphMouseMove(PixelOf(*this, 9, 2), false);
    EXPECT_FALSE(frame->Tangent().Valid);
    EXPECT_FALSE(frame->Overlay()->TangentShown());
    frame->Button(QStringLiteral("sbNone"))->click();
    EXPECT_FALSE(frame->Overlay()->isVisible());
}

// The slope stays within the stretch of its point: a pause between two straight
// stretches of different slopes does not mix them.
TEST(ChartTangent, TheSlopeStaysOnItsSideOfABreak)
{
    TRtRealVector xv, yv;
    for (int i = 0; i < 10; ++i) {
        xv.Add(i);
        yv.Add(i < 5 ? 2.0 * i : 100 - 3.0 * i);
    }
    TRtLineSeries series;
    series.SetXData(&xv);
    series.SetYData(&yv);
    series.RefreshCount();
    series.SetBreaks({5});
    double slope = 0;
    ASSERT_TRUE(TangentSlope(series, 4, 3, slope));
    EXPECT_DOUBLE_EQ(slope, 2.0);
    ASSERT_TRUE(TangentSlope(series, 5, 3, slope));
    EXPECT_DOUBLE_EQ(slope, -3.0);
    series.SetBreaks({5, 6});
    EXPECT_FALSE(TangentSlope(series, 5, 3, slope)); // alone between two breaks
    EXPECT_EQ(SlopeUnit(QStringLiteral("N"), QStringLiteral("s")), QStringLiteral("N/s"));
    EXPECT_EQ(SlopeUnit(QStringLiteral("V"), QString()), QStringLiteral("V"));
    EXPECT_EQ(SlopeUnit(QString(), QStringLiteral("s")), QStringLiteral("1/s"));
}

// Dragging a box zooms both axes to it; a click zooms nothing; restoring the
// zoom gives the view from before.
TEST_F(FrameFixture, BoxZoomTakesBothAxesToTheBox)
{
    SetRanges(0, 10, 0, 20);
    frame->Button(QStringLiteral("sbBoxZoom"))->click();
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmBoxZoom);
    const QPoint a = PixelOf(*this, 2, 15), b = PixelOf(*this, 6, 5);
    const double x0 = X()->PixelToValue(a.x()), x1 = X()->PixelToValue(b.x());
    const double y0 = Y()->PixelToValue(b.y()), y1 = Y()->PixelToValue(a.y());
    // Dragged from the bottom right to the top left: the same box.
    frame->GraphMouseDown(b, Qt::LeftButton);
    frame->GraphMouseMove(a, true);
    EXPECT_TRUE(frame->Overlay()->BandShown());
    EXPECT_EQ(frame->Overlay()->Band(), QRect(a, b));
    frame->GraphMouseUp(a);
    EXPECT_FALSE(frame->Overlay()->BandShown());
    EXPECT_DOUBLE_EQ(X()->Start(), x0);
    EXPECT_DOUBLE_EQ(X()->Stop(), x1);
    EXPECT_DOUBLE_EQ(Y()->Start(), y0);
    EXPECT_DOUBLE_EQ(Y()->Stop(), y1);
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmBoxZoom);

    const QPoint c = PixelOf(*this, 3, 10);
    frame->GraphMouseDown(c, Qt::LeftButton);
    frame->GraphMouseUp(c + QPoint(1, 1));
    EXPECT_DOUBLE_EQ(X()->Start(), x0);
    EXPECT_DOUBLE_EQ(Y()->Stop(), y1);

    frame->Button(QStringLiteral("sbZoomNormal"))->click();
    EXPECT_DOUBLE_EQ(X()->Start(), 0);
    EXPECT_DOUBLE_EQ(X()->Stop(), 10);
    EXPECT_DOUBLE_EQ(Y()->Start(), 0);
    EXPECT_DOUBLE_EQ(Y()->Stop(), 20);
}

// Deleted points come back with 撤销, in their places, with the gap they had, and
// the statistics line follows both ways.
TEST_F(FrameFixture, UndoBringsDeletedPointsBackAndTheFiguresFollow)
{
    SetRanges(0, 10, 0, 10);
    const int slot = Line(QStringLiteral("A"));
    TRtDataSeries* series = FillCounted(*this, slot, {{1, 1}, {2, 8}, {3, 2}, {4, 3}, {5, 9}, {6, 4}, {7, 5}});
    series->SetBreaks({4});
    frame->Button(QStringLiteral("sbSelect"))->click();
    const QPoint a = PixelOf(*this, 1.5, 9.5), b = PixelOf(*this, 5.5, 0.5);
    frame->GraphMouseDown(a, Qt::LeftButton);
    frame->GraphMouseMove(b, true);
    frame->GraphMouseUp(b);
    ASSERT_EQ(frame->StatLines().size(), 1);
    const QString before = frame->StatLines()[0];
    EXPECT_TRUE(before.contains(QStringLiteral("最大值：9.0000"))) << before.toStdString();

    frame->Button(QStringLiteral("spDeletePoints"))->click();
    ASSERT_EQ(series->XData()->Count(), 3);
    EXPECT_EQ(frame->DeletionCount(), 1);
    // Nothing of the line is left inside the selection: no figures.
    EXPECT_TRUE(frame->StatLines().isEmpty());
    EXPECT_EQ(series->Breaks(), std::vector<int>{1});

    frame->Button(QStringLiteral("btnUndo"))->click();
    ASSERT_EQ(series->XData()->Count(), 7);
    const double xs[] = {1, 2, 3, 4, 5, 6, 7}, ys[] = {1, 8, 2, 3, 9, 4, 5};
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(series->XData()->GetValue(i), xs[i]);
        EXPECT_DOUBLE_EQ(series->YData()->GetValue(i), ys[i]);
    }
    EXPECT_EQ(series->Breaks(), std::vector<int>{4});
    ASSERT_EQ(frame->StatLines().size(), 1);
    EXPECT_EQ(frame->StatLines()[0], before);
    EXPECT_EQ(frame->DeletionCount(), 0);
    // Nothing more to take back.
    frame->Button(QStringLiteral("btnUndo"))->click();
    EXPECT_EQ(series->XData()->Count(), 7);
}

// A point drawn by hand after a deletion is taken back first, then the deletion.
TEST_F(FrameFixture, UndoTakesBackTheLatestOfDeletionAndDrawing)
{
    SetRanges(0, 10, 0, 10);
    const int slot = Line(QStringLiteral("A"));
    TRtDataSeries* series = FillCounted(*this, slot, {{1, 1}, {2, 2}, {8, 8}});
    frame->Button(QStringLiteral("sbSelect"))->click();
    frame->GraphMouseDown(PixelOf(*this, 1.5, 9), Qt::LeftButton);
    frame->GraphMouseMove(PixelOf(*this, 3, 0.5), true);
    frame->GraphMouseUp(PixelOf(*this, 3, 0.5));
    frame->DeletePoints();
    ASSERT_EQ(series->XData()->Count(), 2);

    frame->Button(QStringLiteral("btnDrawByHand"))->click();
    TRtSeries* hand = frame->Manager()->CurrentHandLine();
    ASSERT_NE(hand, nullptr);
    frame->GraphMouseDown(PixelOf(*this, 5, 5), Qt::LeftButton);
    frame->HandTimerTick();
    frame->GraphMouseMove(PixelOf(*this, 6, 6), true);
    frame->HandTimerTick();
    frame->GraphMouseUp(PixelOf(*this, 6, 6));
    ASSERT_EQ(hand->XData()->Count(), 2);
    frame->Undo();
    EXPECT_EQ(hand->XData()->Count(), 1);
    EXPECT_EQ(series->XData()->Count(), 2);
    frame->Undo(); // the hand line's last point: the line goes, the pointer comes back
    frame->Undo();
    EXPECT_EQ(series->XData()->Count(), 3);
}

// Which of several areas hold any point or line is read in one pass over the
// lines; each area must come out as counting its points one area at a time says:
// points, a line between two far points crossing an area, a gap (NaN) that breaks
// the line, and symbols without a line.
TEST_F(FrameFixture, TheAreasHitAreTheAreasWithPointsInside)
{
    SetRanges(0, 10, 0, 10);
    std::vector<std::pair<double, double>> rising;
    for (int i = 0; i <= 100; ++i)
        rising.push_back({i * 0.1, i * 0.1});
    FillCounted(*this, Line(QStringLiteral("rising")), rising);
    // Two far points: only the middle of their segment lies in the middle row.
    FillCounted(*this, Line(QStringLiteral("far")), {{0.5, 5}, {9.5, 5}});
    // The gap leaves no line across the top middle.
    const double gap = std::nan("");
    FillCounted(*this, Line(QStringLiteral("broken")), {{0.5, 8}, {gap, gap}, {9.5, 8}});
    TRtDataSeries* dots = FillCounted(*this, Line(QStringLiteral("dots")), {{0.5, 2}, {9.5, 2}});
    dots->LineStyle()->SetVisible(false);
    frame->Graph()->repaint();
    Settle();
    const QRect data = frame->Graph()->DataRect;
    ASSERT_GT(data.width(), 50);
    // A grid of 5 x 5 areas over the plot, and the four corners the legend tries.
    std::vector<QRect> areas;
    const int w = data.width() / 5, h = data.height() / 5;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            areas.emplace_back(data.left() + column * w, data.top() + row * h, w, h);
    const QSize corner(data.width() / 4, data.height() / 6);
    for (const QPoint at : {data.topLeft(), QPoint(data.right() - corner.width(), data.top()),
                            QPoint(data.left(), data.bottom() - corner.height()),
                            QPoint(data.right() - corner.width(), data.bottom() - corner.height())})
        areas.emplace_back(at, corner);
    const unsigned hit = frame->AreasHit(areas.data(), static_cast<int>(areas.size()));
    int empty = 0;
    for (std::size_t k = 0; k < areas.size(); ++k) {
        const bool any = frame->PointsInside(areas[k]) > 0;
        empty += any ? 0 : 1;
        EXPECT_EQ((hit >> k) & 1u, any ? 1u : 0u) << "area " << k;
        EXPECT_EQ(frame->AreasHit(&areas[k], 1), any ? 1u : 0u) << "area " << k << " on its own";
    }
    // The table holds areas of both kinds.
    EXPECT_GT(empty, 2);
    EXPECT_LT(empty, static_cast<int>(areas.size()) - 2);
}

// The placement remembers what each line hit, for the lines that did not change:
// after each change below, the areas found hit must be those a count of the
// points one area at a time finds (a chart that remembered nothing), and the
// change must matter to that count.
struct TLegendChange {
    const char* name;
    std::function<void(FrameFixture&, TRtDataSeries* line)> change;
};

class LegendMemoFixture : public FrameFixture, public ::testing::WithParamInterface<TLegendChange> {
public:
    // Pixels the areas lie to the right (a legend of another size tries others).
    int shift = 0;
};

TEST_P(LegendMemoFixture, TheAreasHitAfterAChangeAreThoseOfAFreshCount)
{
    SetRanges(0, 10, 0, 10);
    // A line of far points: its segments cross areas its points do not touch.
    std::vector<std::pair<double, double>> zigzag;
    for (int i = 0; i <= 10; ++i)
        zigzag.push_back({i * 1.0, i % 2 ? 9.0 : 1.0});
    TRtDataSeries* line = FillCounted(*this, Line(QStringLiteral("zigzag")), zigzag);
    FillCounted(*this, Line(QStringLiteral("still")), {{0.5, 5}, {1, 5.2}});
    frame->Graph()->repaint();
    Settle();
    const auto grid = [this] {
        const QRect data = frame->Graph()->DataRect;
        std::vector<QRect> areas;
        const int w = data.width() / 6, h = data.height() / 5;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 6; ++column)
                areas.emplace_back(data.left() + shift + column * w, data.top() + row * h, w, h);
        return areas;
    };
    const auto counted = [this](const std::vector<QRect>& areas) {
        unsigned hit = 0;
        for (std::size_t k = 0; k < areas.size(); ++k)
            if (frame->PointsInside(areas[k]) > 0)
                hit |= 1u << k;
        return hit;
    };
    std::vector<QRect> areas = grid();
    const unsigned before = counted(areas);
    ASSERT_EQ(frame->AreasHit(areas.data(), static_cast<int>(areas.size())), before);
    // Asked again unchanged: the same answer.
    ASSERT_EQ(frame->AreasHit(areas.data(), static_cast<int>(areas.size())), before);

    GetParam().change(*this, line);
    frame->Graph()->Poll()->Execute();
    frame->Graph()->repaint();
    Settle();
    areas = grid();
    const unsigned after = counted(areas);
    EXPECT_NE(after, before) << "the change does not move any point of the line";
    EXPECT_EQ(frame->AreasHit(areas.data(), static_cast<int>(areas.size())), after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LegendMemoFixture,
    ::testing::Values(TLegendChange{"PointsAppended",
                                    [](FrameFixture&, TRtDataSeries* line) {
                                        // Into the middle row's last area, which nothing hit.
                                        line->XData()->Add(9.8);
                                        line->YData()->Add(5);
                                        line->RefreshCount();
                                    }},
                      TLegendChange{"AValueChangedInPlace",
                                    [](FrameFixture&, TRtDataSeries* line) { line->YData()->SetValue(4, 5.0); }},
                      TLegendChange{"TheXRangeChanged", [](FrameFixture& f, TRtDataSeries*) { f.frame->SetXMax(20); }},
                      TLegendChange{"TheYRangeChanged", [](FrameFixture& f, TRtDataSeries*) { f.frame->SetYMin(-10); }},
                      TLegendChange{"TheLineHiddenItsSymbolsKept",
                                    [](FrameFixture&, TRtDataSeries* line) { line->LineStyle()->SetVisible(false); }},
                      TLegendChange{"TheLineCleared",
                                    [](FrameFixture&, TRtDataSeries* line) {
                                        RealVector(line->XData())->Clear();
                                        RealVector(line->YData())->Clear();
                                        line->RefreshCount();
                                    }},
                      TLegendChange{"TheAreasMoved",
                                    [](FrameFixture& f, TRtDataSeries*) {
                                        static_cast<LegendMemoFixture&>(f).shift =
                                            f.frame->Graph()->DataRect.width() / 12;
                                    }},
                      TLegendChange{"ThePlotResized",
                                    [](FrameFixture& f, TRtDataSeries*) { f.frame->resize(420, 330); }},
                      TLegendChange{"TheLineLeftOutOfTheLegend",
                                    [](FrameFixture&, TRtDataSeries* line) { line->SetIncludeInLegend(false); }}),
    [](const ::testing::TestParamInfo<TLegendChange>& info) { return std::string(info.param.name); });

// The legend goes to a corner without points, the emptiest first in the order top
// left, top right, bottom left, bottom right; beside the plot when each corner
// holds some; and stays where the user drags it.
TEST_F(FrameFixture, TheLegendTakesAFreeCornerOrGoesBesideThePlot)
{
    SetRanges(0, 10, 0, 10);
    const int slot = Line(QStringLiteral("A"));
    // A line rising from the bottom left to the top right.
    std::vector<std::pair<double, double>> rising;
    for (int i = 0; i <= 100; ++i)
        rising.push_back({i * 0.1, i * 0.1});
    FillCounted(*this, slot, rising);
    frame->Graph()->repaint();
    Settle();
    TRtLegend* legend = frame->Legend();
    frame->PlaceLegend();
    const QRect data = frame->Graph()->DataRect;
    EXPECT_EQ(legend->InGraphPosition(), AxFreeFloating);
    EXPECT_EQ(legend->pos(), data.topLeft() + QPoint(6, 6));
    EXPECT_EQ(frame->PointsInside(legend->geometry()), 0);

    // Points in the top left too: the top right is taken... by the rising line's
    // end; the bottom right is free.
    const int other = Line(QStringLiteral("B"));
    FillCounted(*this, other, {{0.3, 9.7}, {0.6, 9.5}, {1, 9.2}});
    frame->PlaceLegend();
    EXPECT_EQ(legend->InGraphPosition(), AxFreeFloating);
    EXPECT_EQ(legend->geometry().bottomRight(), data.bottomRight() - QPoint(6, 6));

    // Points in every corner: beside the plot, and back in once a corner is free.
    const int third = Line(QStringLiteral("C"));
    FillCounted(*this, third, {{9.7, 0.3}, {9.5, 0.5}, {9.2, 1}});
    frame->PlaceLegend();
    EXPECT_EQ(legend->InGraphPosition(), AxRightPos);
    frame->Graph()->repaint();
    Settle();
    EXPECT_GT(legend->x(), frame->Graph()->DataRect.right());
    RealVector(frame->Manager()->DataSeriesOf(third)->XData())->Clear();
    RealVector(frame->Manager()->DataSeriesOf(third)->YData())->Clear();
    frame->Manager()->DataSeriesOf(third)->RefreshCount();
    frame->PlaceLegend();
    EXPECT_EQ(legend->InGraphPosition(), AxFreeFloating);

    // Moved by the user: left alone.
    frame->Graph()->repaint();
    Settle();
    legend->move(legend->pos() + QPoint(-30, -20));
    const QPoint put = legend->pos();
    frame->PlaceLegend();
    frame->PlaceLegend();
    EXPECT_EQ(legend->pos(), put);
}
