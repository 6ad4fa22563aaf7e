// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Gaps in a series' line: the line is left out across a break, the points stay,
// and every way of drawing (whole, reduced per pixel column, appended) gives the
// picture of drawing each stretch on its own.

#include "GraphFixture.h"

#include <cmath>
#include <random>

using namespace qlx;

namespace {

constexpr QRgb kLine = 0xFFFF0000; // RtColor::Red

bool LineNear(const QImage& image, QPoint at)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixel(at + QPoint(dx, dy)) == kLine)
                return true;
    return false;
}

} // namespace

TEST_F(GraphFixture, ABreakLeavesOutOnlyTheLineAcrossIt)
{
    std::vector<double> xs, ys;
    for (int i = 0; i < 10; ++i) {
        xs.push_back(i);
        ys.push_back(i);
    }
    TRtDataSeries* s = AddSeries(xs, ys);
    s->PointStyle()->SetVisible(false);
    s->AddBreak(5);
    Settle();
    const QImage image = World();
    auto at = [&](double v) { return QPoint(x->ValueToPixel(v), y->ValueToPixel(v)); };
    EXPECT_FALSE(LineNear(image, at(4.5)));
    EXPECT_TRUE(LineNear(image, at(3.5)));
    EXPECT_TRUE(LineNear(image, at(5.5)));
    // The points either side are still there.
    s->PointStyle()->SetVisible(true);
    s->PointStyle()->SetStyle(TRtPointStyle::SyCircleFilled);
    s->LineStyle()->SetVisible(false);
    const QImage points = World();
    const QRgb background = points.pixel(QPoint(x->ValueToPixel(8), y->ValueToPixel(2)));
    EXPECT_NE(points.pixel(at(4)), background);
    EXPECT_NE(points.pixel(at(5)), background);
}

// Many points, breaks inside pixel columns, next to empty values and next to each
// other: reduced per pixel column or not, the picture is that of one series per
// stretch.
TEST_F(GraphFixture, ABrokenLineIsItsStretchesDrawnApart)
{
    std::vector<double> xs, ys;
    std::mt19937 rng(11);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        xs.push_back(i * 10.0 / n);
        ys.push_back(5 + 4 * std::sin(i / 300.0) + (rng() % 1000) / 1000.0);
    }
    ys[7001] = NAN; // an empty value right after a break
    const std::vector<int> breaks = {3000, 3002, 7001, 9000, 9005, 15000};
    TRtDataSeries* whole = AddSeries(xs, ys);
    whole->PointStyle()->SetVisible(false);
    whole->SetBreaks(breaks);
    x->SetZoomRange(2, 8);
    Settle();
    TRtSeries::SetDecimation(false);
    graph->InvalidateSeries();
    const QImage every = World();
    TRtSeries::SetDecimation(true);
    graph->InvalidateSeries();
    const QImage reduced = World();
    EXPECT_LT(whole->DrawnCount(), 6000);
    EXPECT_EQ(every, reduced);

    whole->LineStyle()->SetVisible(false);
    std::vector<int> ends = breaks;
    ends.push_back(n);
    int from = 0;
    for (int end : ends) {
        std::vector<double> sx(xs.begin() + from, xs.begin() + end), sy(ys.begin() + from, ys.begin() + end);
        AddSeries(sx, sy)->PointStyle()->SetVisible(false);
        from = end;
    }
    // Binding a series restores the zoom.
    x->SetZoomRange(2, 8);
    Settle();
    graph->InvalidateSeries();
    const QImage apart = World();
    int differ = 0;
    QPoint firstDiff;
    for (int py = 0; py < apart.height(); ++py)
        for (int px = 0; px < apart.width(); ++px)
            if (apart.pixel(px, py) != reduced.pixel(px, py) && differ++ == 0)
                firstDiff = QPoint(px, py);
    EXPECT_EQ(differ, 0) << "first at " << firstDiff.x() << "," << firstDiff.y() << " apart " << std::hex
                         << apart.pixel(firstDiff) << " whole " << reduced.pixel(firstDiff) << std::dec << " x "
                         << x->PixelToValue(firstDiff.x());
}

// Points appended live after a break: what the poll draws on top equals the
// whole picture drawn anew.
TEST_F(GraphFixture, PointsAppendedAfterABreakDrawTheGap)
{
    TRtDataSeries* s = AddSeries({0, 1, 2, 3, 4}, {1, 2, 3, 4, 5});
    s->PointStyle()->SetVisible(false);
    Settle();
    graph->DrawingWorld()->RenderNow();
    s->UpdateFromPoll();
    s->AddBreak(s->XData()->Count());
    for (double v : {6.0, 7.0, 8.0}) {
        s->XData()->SetValue(s->XData()->Count(), v);
        s->YData()->SetValue(s->YData()->Count(), v - 3);
    }
    s->UpdateFromPoll();
    graph->DrawingWorld()->RenderNow();
    const QImage polled = graph->DrawingWorld()->Image().copy();
    const QImage fresh = World();
    EXPECT_EQ(polled, fresh);
    EXPECT_FALSE(LineNear(fresh, QPoint(x->ValueToPixel(5), y->ValueToPixel(4))));
    EXPECT_TRUE(LineNear(fresh, QPoint(x->ValueToPixel(7.5), y->ValueToPixel(4.5))));
}

TEST(SeriesBreaks, BreaksFollowDeletedAndInsertedPoints)
{
    struct Case {
        const char* what;
        std::vector<int> before;
        bool remove;
        int index;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"delete before a break", {5}, true, 2, {4}},
        {"delete the point a break stands before", {5}, true, 5, {5}},
        {"delete after a break", {5}, true, 7, {5}},
        {"delete between two breaks merges them", {4, 5}, true, 4, {4}},
        {"deleting the first point drops a break before the second", {1}, true, 0, {}},
        {"insert before a break", {5}, false, 2, {6}},
        {"insert at a break keeps it before its point", {5}, false, 5, {6}},
        {"insert after a break", {5}, false, 6, {5}},
    };
    for (const Case& c : cases) {
        TRtSeries series;
        series.SetBreaks(c.before);
        if (c.remove)
            series.BreaksAfterDelete(c.index);
        else
            series.BreaksAfterInsert(c.index);
        EXPECT_EQ(series.Breaks(), c.after) << c.what;
    }
    TRtSeries series;
    series.SetBreaks({7, 0, 3, 3});
    EXPECT_EQ(series.Breaks(), (std::vector<int>{3, 7}));
    EXPECT_TRUE(series.BrokenBetween(2, 3));
    EXPECT_FALSE(series.BrokenBetween(3, 6));
    EXPECT_TRUE(series.BrokenBetween(0, 9));
}
