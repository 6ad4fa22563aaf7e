// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GraphFixture.h"

#include "chart/TRtLegend.h"
#include "chart/TRtMovable.h"

#include <QImage>

using namespace qlx;

// Without an assigned graph LayoutNow leaves only the fixed gaps as the size, and the row count
// never goes below 1, for 0 as for −3.
TEST(Legend, WithoutAGraphItIsOnlyItsGaps)
{
    TRtLegend legend;
    legend.LayoutNow();
    EXPECT_EQ(legend.size(), QSize(2 * 6 + 10, 2 * 6 + 3));
    legend.SetRows(0);
    EXPECT_EQ(legend.Rows(), 1);
    legend.SetRows(-3);
    EXPECT_EQ(legend.Rows(), 1);
}

class LegendFixture : public GraphFixture {
protected:
    // Adds two-point series captioned "Series 1", "Series 2", …, then gives the graph a legend
    // that is assigned, shown and laid out, so its Items are placed before the caller looks.
    TRtLegend* MakeLegend(int series)
    {
        for (int i = 0; i < series; ++i)
            AddSeries({1, 2}, {1, 2})->SetCaption(QStringLiteral("Series %1").arg(i + 1));
        auto* legend = new TRtLegend(graph);
        legend->SetAssignedGraph(graph);
        legend->show();
        legend->LayoutNow();
        return legend;
    }
    static std::vector<int> RowsOf(const TRtLegend& legend)
    {
        std::vector<int> ys;
        for (const auto& item : legend.Items())
            if (item.Include && item.Placed)
                ys.push_back(item.Y);
        return ys;
    }
};

TEST_F(LegendFixture, FiveEntriesInTwoRowsAreThreeAndTwoCentred)
{
    TRtLegend* legend = MakeLegend(5);
    legend->SetHorizontal(true);
    legend->SetRows(2);
    legend->LayoutNow();
    const std::vector<int> ys = RowsOf(*legend);
    ASSERT_EQ(ys.size(), 5u);
    // Five entries over two rows split 3 and 2: the first three share one Y, the last two another.
    EXPECT_EQ(std::count(ys.begin(), ys.end(), ys[0]), 3);
    EXPECT_EQ(std::count(ys.begin(), ys.end(), ys[4]), 2);
    // The shorter second row is centred under the first.
    const auto& items = legend->Items();
    // items[3] opens the second row; its larger X shows the shorter row is shifted inward.
    const int firstRowLeft = items[0].X, secondRowLeft = items[3].X;
    EXPECT_GT(secondRowLeft, firstRowLeft);
    // Width is the content plus one border gap on each side.
    EXPECT_EQ(legend->width(), 2 * legend->BorderGap() + legend->ContentWidth());
}

TEST_F(LegendFixture, EveryIncludedSeriesGetsAPlaceAndExcludedOnesNone)
{
    TRtLegend* legend = MakeLegend(4);
    legend->SetHorizontal(true);
    legend->SetRows(3);
    legend->LayoutNow();
    EXPECT_EQ(RowsOf(*legend).size(), 4u) << "four entries in three rows all placed";
    // The excluded series keeps its slot in Items at index 1 but is no longer placed, so one fewer
    // Y is counted.
    graph->SeriesList()[1]->SetIncludeInLegend(false);
    legend->LayoutNow();
    EXPECT_EQ(RowsOf(*legend).size(), 3u);
    EXPECT_FALSE(legend->Items()[1].Placed);
}

TEST_F(LegendFixture, ADockedLegendTakesRoomBesideTheDataArea)
{
    // Right edge of the data area before any legend exists, to compare with after docking.
    const int right = graph->DataRect.right();
    TRtLegend* legend = MakeLegend(2);
    legend->SetInGraphPosition(AxRightPos);
    graph->Relayout();
    Settle();
    // Docking at the right shrinks the data area by more than the legend's width and puts the
    // legend to the right of it.
    EXPECT_LT(graph->DataRect.right(), right - legend->width());
    EXPECT_GT(legend->x(), graph->DataRect.right());
    // Vertically the legend is centred on the y axis's pixel length, counted from the data area's
    // top.
    EXPECT_EQ(legend->y(), (y->PixelLength() - legend->height()) / 2 + graph->DataRect.top());
    // Its line sample is drawn in the series' colour at mid-height of the entry.
    const QImage shot = legend->grab().toImage();
    const auto& item = legend->Items()[0];
    EXPECT_EQ(shot.pixelColor(item.X + 5, item.Y + legend->TextHeight() / 2),
              ToQColor(graph->SeriesList()[0]->LineStyle()->Color()));
}

TEST_F(GraphFixture, MarkersFollowTheirDataPositionAndDragsReadTheAxes)
{
    auto* marker = new TRtVerticalMarker(graph, form.get());
    marker->show();
    marker->SetX(5);
    Settle();
    // The widget's left plus its hot spot offset lands on the axis pixel of X = 5.
    EXPECT_EQ(marker->x() + marker->HotSpot().x(), x->ValueToPixel(5));
    const QPoint press(marker->HotSpot().x(), 50);
    QTest::mousePress(marker, Qt::RightButton, Qt::NoModifier, press);
    QTest::mouseMove(marker, press + QPoint(40, 0));
    QTest::mouseRelease(marker, Qt::RightButton, Qt::NoModifier, press + QPoint(40, 0));
    // A right-button drag moves nothing.
    EXPECT_EQ(marker->X(), 5) << "only the left button drags";
    int moved = 0;
    // Counted only over the left-button drag below, which fires it once for the whole press, move
    // and release.
    marker->OnPositionChanged = [&](TRtMovable*) { ++moved; };
    const int target = x->ValueToPixel(5) + 40;
    QTest::mousePress(marker, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(marker, press + QPoint(40, 0));
    QTest::mouseRelease(marker, Qt::LeftButton, Qt::NoModifier, press + QPoint(40, 0));
    EXPECT_EQ(moved, 1);
    // After the drag X is read back from the axis at the pixel 40 to the right, and the widget is
    // placed so its hot spot sits on that pixel.
    EXPECT_DOUBLE_EQ(marker->X(), x->PixelToValue(target));
    EXPECT_EQ(marker->x() + marker->HotSpot().x(), target);
}

TEST_F(GraphFixture, AHorizontalMarkerSnapsToTheClosestValueInView)
{
    TRtDataSeries* s = AddSeries({1, 2, 3, 20}, {1, 2, 3, 2.45});
    s->RecomputeAll();
    auto* marker = new TRtHorizontalMarker(graph, form.get());
    marker->show();
    marker->SetY(8);
    Settle();
    marker->SnapToSeriesValues = true;
    const QPoint press(100, marker->HotSpot().y());
    // Drag from 8 down to 2.4. The nearest Y, 2.45, belongs to the point at X 20, out of view, so
    // 2 (index 1, 0.4 away) beats 3 (0.6 away).
    const int dy = y->ValueToPixel(2.4) - y->ValueToPixel(8);
    QTest::mousePress(marker, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(marker, press + QPoint(0, dy));
    QTest::mouseRelease(marker, Qt::LeftButton, Qt::NoModifier, press + QPoint(0, dy));
    EXPECT_EQ(marker->Y(), 2) << "the point at X 20 lies outside the view";
    EXPECT_EQ(marker->SnapIndex(), 1);
    EXPECT_EQ(marker->SnapedSeries(), s);
    EXPECT_FALSE(marker->SnapFixed());
    EXPECT_EQ(marker->y() + marker->HotSpot().y(), y->ValueToPixel(2));
}

TEST_F(GraphFixture, CrossHairSnapsToTheNearestPixelAndIsSevenPixelsSquare)
{
    TRtDataSeries* s = AddSeries({2, 4, 6}, {2, 4, 6});
    s->RecomputeAll();
    auto* cross = new TRtCrossHair(graph, form.get());
    cross->show();
    cross->CalcHotSpot();
    // Before any position is set the cross hair is 7 × 7 with its hot spot at (4, 4).
    EXPECT_EQ(cross->size(), QSize(7, 7));
    EXPECT_EQ(cross->HotSpot(), QPoint(4, 4));
    cross->SetX(1);
    cross->SetY(1);
    Settle();
    cross->SnapToSeriesValues = true;
    const QPoint press = cross->HotSpot();
    // Drag from (1, 1) toward (3.8, 4.3); of the points (2,2), (4,4), (6,6) the middle one, index
    // 1, is nearest, and both coordinates snap to it.
    const QPoint to(x->ValueToPixel(3.8) - x->ValueToPixel(1), y->ValueToPixel(4.3) - y->ValueToPixel(1));
    QTest::mousePress(cross, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(cross, press + to);
    QTest::mouseRelease(cross, Qt::LeftButton, Qt::NoModifier, press + to);
    EXPECT_EQ(cross->X(), 4);
    EXPECT_EQ(cross->Y(), 4);
    EXPECT_EQ(cross->SnapIndex(), 1);
}

TEST(Markers, AParentThatIsNoGraphIsRefused)
{
    QWidget plain;
    // The constructor throws when its parent is not a graph.
    EXPECT_THROW({ TRtHorizontalMarker marker(&plain); }, std::invalid_argument);
}

TEST_F(GraphFixture, ArrowLabelAnglesLengthsAndGrips)
{
    auto* label = new TRtArrowLabelMarker(graph, form.get());
    label->SetCaption(QStringLiteral("Peak \\+max"));
    label->show();
    label->SetArrowAngle(-30);
    // Angles wrap into 0…359: −30 reads 330 and 450 reads 90, and the caption corner follows the
    // angle.
    EXPECT_EQ(label->ArrowAngle(), 330);
    EXPECT_EQ(label->CaptionPosition(), TRtMovCaptObj::psRightBottom);
    label->SetArrowAngle(450);
    EXPECT_EQ(label->ArrowAngle(), 90);
    EXPECT_EQ(label->CaptionPosition(), TRtMovCaptObj::psRightTop);
    // At 90° the tail lies straight up, 40 pixels above the hot spot, since pixel y grows
    // downward.
    EXPECT_EQ(label->TailDX(), 0);
    EXPECT_EQ(label->TailDY(), -40);
    label->SetArrowLength(-25);
    // A negative length reads back as its magnitude and a zero tip width as 1; turning auto-size
    // off throws.
    EXPECT_EQ(label->ArrowLength(), 25);
    label->SetTipWidth(0);
    EXPECT_EQ(label->TipWidth(), 1);
    EXPECT_THROW(label->SetAutoSize(false), std::invalid_argument);

    // Dragging the tail grip straight to the left of the hot spot.
    label->SetArrowAngle(0);
    label->SetX(5);
    label->SetY(5);
    Settle();
    TRtArrowGrip* grip = label->ArrowGrip();
    ASSERT_TRUE(grip->isVisible());
    // The grip's point (5, 5) marks the tail; at 0° and length 25 it lies 25 pixels right of the
    // hot spot.
    const QPoint tail = grip->pos() + QPoint(5, 5);
    const QPoint hot = label->pos() + label->HotSpot();
    EXPECT_EQ(tail, hot + QPoint(25, 0));
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Moving the grip 50 pixels left puts the tail 25 pixels left of the hot spot: angle 180, same
    // length, caption at the left top.
    QTest::mouseMove(grip, QPoint(5 - 50, 5));
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, QPoint(5 - 50, 5));
    EXPECT_EQ(label->ArrowAngle(), 180);
    EXPECT_EQ(label->ArrowLength(), 25);
    EXPECT_EQ(label->CaptionPosition(), TRtMovCaptObj::psLeftTop);
    // The data point stays where it was.
    EXPECT_EQ(label->X(), 5);
    EXPECT_EQ(label->pos() + label->HotSpot(), QPoint(x->ValueToPixel(5), y->ValueToPixel(5)));
}

TEST_F(GraphFixture, MarkersSaveAndLoadTheirIniKeys)
{
    auto* cross = new TRtCrossHair(graph, form.get());
    cross->setObjectName(QStringLiteral("CrossHair1"));
    cross->SetX(2.5);
    cross->SetY(7);
    cross->SetCaption(QStringLiteral("A"));
    cross->SetCaptionPosition(TRtMovCaptObj::psLeftBottom);
    cross->LineStyle()->SetColor(RtColor::Maroon);
    TRtIniList ini;
    cross->SaveToIni(ini, QStringLiteral("Marker(1)"));
    // Saving writes the marker's type under MarkerID in the given section; loading restores
    // position, caption, its corner and line colour.
    EXPECT_EQ(IniReadString(ini.Lines(), QStringLiteral("Marker(1)"), QStringLiteral("MarkerID")),
              QStringLiteral("Crosshair"));
    auto* copy = new TRtCrossHair(graph, form.get());
    copy->LoadFromIni(ini.Lines(), QStringLiteral("Marker(1)"));
    EXPECT_EQ(copy->X(), 2.5);
    EXPECT_EQ(copy->Y(), 7);
    EXPECT_EQ(copy->Caption(), QStringLiteral("A"));
    EXPECT_EQ(copy->CaptionPosition(), TRtMovCaptObj::psLeftBottom);
    EXPECT_EQ(copy->LineStyle()->Color(), RtColor::Maroon);
    // The loaded copy uses the fixture's x axis.
    EXPECT_EQ(copy->XAxis(), x);
    // With a caption on its left the hot spot stands at the right of the box.
    copy->CalcHotSpot();
    EXPECT_EQ(copy->HotSpot().x(), copy->width() - copy->LineStyle()->Width() - 2);
}

// The arrow of a label near the left edge reaches past the data area; it is cut
// there only while the X axis hides data on that side.
TEST_F(GraphFixture, ArrowLabelIsCutAtTheDataAreaWhereItsAxisHidesData)
{
    auto* label = new TRtArrowLabelMarker(graph, form.get());
    // No caption and an arrow pointing left from X 0.2, so the arrow runs out past the data area's
    // left edge.
    label->SetShowCaption(false);
    label->SetArrowAngle(180);
    label->SetX(0.2);
    label->SetY(5);
    label->show();
    const QColor ink = ToQColor(label->LineStyle()->Color());
    // Counts ink-coloured pixels in the hot spot's row left of the data area, in the label's own
    // coordinates, once layout has settled.
    auto inkOutside = [&] {
        Settle();
        const QImage image = label->grab().toImage();
        const int row = label->HotSpot().y();
        const int edge = graph->DataRect.left() - label->x();
        int count = 0;
        for (int c = 0; c < std::min(edge, image.width()); ++c)
            count += QColor(image.pixel(c, row)) == ink;
        return count;
    };
    ASSERT_LT(label->x(), graph->DataRect.left());

    // All data lie in view, nothing is hidden, and the arrow is drawn past the edge.
    TRtDataSeries* inside = AddSeries({1, 2, 3}, {4, 5, 6});
    EXPECT_GT(inkOutside(), 0);
    delete inside;
    // A point at X −5 lies left of the view, so the axis hides data on the arrow's side and the
    // arrow is cut.
    AddSeries({-5, 2, 3}, {4, 5, 6});
    graph->Poll()->Execute();
    ASSERT_TRUE(x->HasHiddenData());
    EXPECT_EQ(inkOutside(), 0);
    // Data hidden only on the right leaves the left side uncut.
    x->SetStart(-5);
    x->SetStop(2);
    label->SetX(-4.8);
    ASSERT_TRUE(x->HasHiddenData());
    EXPECT_GT(inkOutside(), 0);
}

// A chart without lines shows no legend box: nothing of the legend's colour or frame is
// painted until a line joins it.
TEST_F(LegendFixture, ALegendOfNoLinePaintsNothing)
{
    TRtLegend* legend = MakeLegend(0);
    // Red colour and a fixed size, so a painted background would show as non-white pixels.
    legend->SetColor(RgbColor(255, 0, 0));
    legend->resize(60, 30);
    // Renders over white and counts every pixel that is not white.
    const auto paintedPixels = [&] {
        QImage image(legend->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        legend->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += image.pixelColor(x, y) != QColor(Qt::white);
        return painted;
    };
    EXPECT_EQ(paintedPixels(), 0);
    // A captioned series gives the legend a line to show.
    AddSeries({1, 2}, {1, 2})->SetCaption(QStringLiteral("Series"));
    legend->LayoutNow();
    EXPECT_GT(paintedPixels(), 0) << "a legend with a line is drawn";
}

// A legend paints its captions from what it parsed before: a renamed line, a new font
// and a picture at another resolution still show what a legend made afresh shows.
TEST_F(LegendFixture, CaptionsPaintAsAFreshLegendsAfterRenamingAndAFontChange)
{
    TRtLegend* legend = MakeLegend(3);
    // Renders at a device pixel ratio of scale onto white, so two legends compare pixel by pixel.
    const auto picture = [](TRtLegend* l, int scale = 1) {
        QImage image(l->size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        l->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const auto fresh = [&] {
        // Builds a second legend from scratch with the same font and size, as the reference.
        auto* other = new TRtLegend(graph);
        other->setFont(legend->font());
        other->SetAssignedGraph(graph);
        other->show();
        other->LayoutNow();
        other->resize(legend->size());
        return other;
    };
    // A first paint before renaming, so whatever the legend kept from it is in place when the
    // caption changes.
    picture(legend);
    // A caption with markup codes; Rebuild and LayoutNow bring the legend up to date.
    graph->SeriesList()[1]->SetCaption(QStringLiteral("v\\-0\\- renamed"));
    legend->Rebuild();
    legend->LayoutNow();
    TRtLegend* other = fresh();
    EXPECT_TRUE(picture(legend) == picture(other)) << "a renamed line";
    EXPECT_TRUE(picture(legend, 2) == picture(other, 2)) << "a picture at twice the resolution";
    delete other;

    QFont bigger = legend->font();
    // Six points larger; the legend must size itself as a fresh one does, then paint the same.
    bigger.setPointSize(bigger.pointSize() + 6);
    legend->setFont(bigger);
    legend->LayoutNow();
    other = fresh();
    EXPECT_EQ(legend->size(), other->size());
    EXPECT_TRUE(picture(legend) == picture(other)) << "a bigger font";
    delete other;
}
