// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GraphFixture.h"

#include "chart/TRtShapeSeries.h"

#include <cmath>

using namespace qlx;

// Fixture whose helpers build live vectors owned by the form and bind shape series to the
// fixture's x and y axes.
class ShapeFixture : public GraphFixture {
protected:
    // Each value is written at index Count(), so the values are appended in the given order; the
    // optional name becomes the object name, which the OHLC test uses for its Close, Low, Open and
    // High vectors.
    TRtLiveVector* Vector(const std::vector<double>& values, const QString& name = {})
    {
        auto* v = new TRtLiveVector(form.get());
        v->setObjectName(name);
        for (double x : values)
            v->SetValue(v->Count(), x);
        return v;
    }
    template <typename T>
    T* Bind(T* s, TRtCustomRealVector* xs, TRtCustomRealVector* ys)
    {
        s->SetXAxis(x);
        s->SetYAxis(y);
        if (xs)
            s->SetXData(xs);
        s->SetYData(ys);
        return s;
    }
};

TEST_F(ShapeFixture, BarsSpanTheirCategoryEdges)
{
    // Four X edges and three Y values: each bar spans from its edge to the next one, so bar 2 runs
    // from 2 to 3 and the X range stops at 3 rather than at the last bar's own edge.
    auto* bars = Bind(new TRtBarSeries(form.get()), Vector({0, 1, 2, 3}), Vector({5, 7, 6}));
    bars->RecomputeAll();
    EXPECT_EQ(bars->PointCount(), 3);
    EXPECT_EQ(bars->XRange().Stop(), 3) << "the last bar reaches the next edge";
    bars->CalcPoints();
    ASSERT_EQ(bars->PixelPoints().Count(), 3);
    // PixelPoints hold each bar's corner at its value height, and SecondCorners the opposite
    // corner at the next edge and the zero base.
    EXPECT_EQ(bars->PixelPoints().Get(2), QPoint(x->ValueToPixel(2), y->ValueToPixel(6)));
    EXPECT_EQ(bars->SecondCorners().Get(2), QPoint(x->ValueToPixel(3), y->ValueToPixel(0)));
    // The point (1.5, 3) lies inside bar 1, which spans 1 to 2 with height 7, so its index 1 is
    // returned.
    EXPECT_EQ(bars->HitTest(x->ValueToPixel(1.5), y->ValueToPixel(3), 0), 1);

    // With no X data the bars stand on their indices, so bar 1 ends at 2.
    auto* indexed = Bind(new TRtBarSeries(form.get()), nullptr, Vector({1, 2}));
    indexed->CalcPoints();
    EXPECT_EQ(indexed->SecondCorners().Get(1).x(), x->ValueToPixel(2));

    // With only negative values the test expects both ends of the Y range to read 0 after
    // RecomputeAll.
    auto* negative = Bind(new TRtBarSeries(form.get()), nullptr, Vector({-3, -5}));
    negative->RecomputeAll();
    EXPECT_EQ(negative->YRange().Start(), 0);
    EXPECT_EQ(negative->YRange().Stop(), 0);
}

TEST_F(ShapeFixture, ShiftedBarsShareTheCategoryAndStackedOnesStandApart)
{
    auto* a = Bind(new TRtBarSeries(form.get()), Vector({0, 2}), Vector({4}));
    auto* b = Bind(new TRtBarSeries(form.get()), Vector({0, 2}), Vector({6}));
    auto* c = Bind(new TRtBarSeries(form.get()), Vector({0, 2}), Vector({3}));
    a->SetShiftOverlays(true);
    b->SetShiftOverlays(true);
    c->SetShiftOverlays(true);
    // Turning stacking on clears shifting on the same series, as the next check confirms.
    c->SetStackOverlays(true);
    EXPECT_FALSE(c->ShiftOverlays());
    a->CalcPoints();
    b->CalcPoints();
    // a and b both shift and share the category 0 to 2, so they split it at value 1: a ends at the
    // middle pixel and b starts there.
    const int middle = x->ValueToPixel(1);
    EXPECT_EQ(a->SecondCorners().Get(0).x(), middle);
    EXPECT_EQ(b->PixelPoints().Get(0).x(), middle);
    c->CalcPoints();
    // c stacks instead of shifting, so its bar keeps the whole category up to 2.
    EXPECT_EQ(c->SecondCorners().Get(0).x(), x->ValueToPixel(2));
}

TEST_F(ShapeFixture, BubblesAreCirclesUnlessElliptical)
{
    // The X stop is raised to 20 so that a bubble at 10 with radius 2 lies inside the axis.
    x->SetStop(20);
    Settle();
    auto* bubbles = Bind(new TRtBubbleSeries(form.get()), Vector({10}), Vector({5}));
    bubbles->SetRadiusData(Vector({2}));
    bubbles->CalcPoints();
    const QRect circle = NormalizeRect(bubbles->PixelPoints().Get(0).x(), bubbles->PixelPoints().Get(0).y(),
                                       bubbles->SecondCorners().Get(0).x(), bubbles->SecondCorners().Get(0).y());
    EXPECT_NEAR(circle.width(), circle.height(), 2);
    // Radius 2 around y = 5 spans the values 3 to 7; the rectangle counts both end pixels, hence
    // the minus 1.
    EXPECT_EQ(circle.height() - 1, y->ValueToPixel(3) - y->ValueToPixel(7));
    // Elliptical bubbles take the radius in each axis's own units, so x spans 8 to 12; on the
    // wider 0 to 20 X axis that is fewer pixels than the Y span.
    bubbles->SetElliptical(true);
    bubbles->CalcPoints();
    const QRect ellipse = NormalizeRect(bubbles->PixelPoints().Get(0).x(), bubbles->PixelPoints().Get(0).y(),
                                        bubbles->SecondCorners().Get(0).x(), bubbles->SecondCorners().Get(0).y());
    EXPECT_EQ(ellipse.width() - 1, x->ValueToPixel(12) - x->ValueToPixel(8));
    EXPECT_LT(ellipse.width(), ellipse.height());
}

TEST_F(ShapeFixture, OhlcKeepsNaNOffTheChartAndLoadsWhatItsSectionHolds)
{
    auto* ohlc = Bind(new TRtOHLCSeries(form.get()), Vector({1, 2}), Vector({5, 6}, QStringLiteral("Close")));
    ohlc->SetLowData(Vector({std::nan(""), 4}, QStringLiteral("Low")));
    ohlc->SetOpenData(Vector({4.5, 5}, QStringLiteral("Open")));
    TRtLiveVector* high = Vector({7, 8}, QStringLiteral("High"));
    ohlc->SetHighData(high);
    ohlc->RecomputeAll();
    // The NaN low at index 0 widens nothing, so the range runs from the other low, 4, up to the
    // highest high, 8.
    EXPECT_EQ(ohlc->YRange().Start(), 4);
    EXPECT_EQ(ohlc->YRange().Stop(), 8);
    ohlc->CalcPoints();
    // The NaN low is given the pixel -100, which is off the chart.
    EXPECT_EQ(ohlc->LowPixels().Get(0), -100);
    // A point 3 pixels right of bar 1's x, at its close, still hits bar 1.
    EXPECT_EQ(ohlc->HitTest(x->ValueToPixel(2) + 3, y->ValueToPixel(6), 0), 1);
    // The section holds only BarWidth, so the bound High vector stays in place and the negative
    // width is floored to 0.
    ohlc->LoadFromIni({QString(), QStringLiteral("[S]"), QStringLiteral("BarWidth=-4")}, QStringLiteral("S"));
    EXPECT_EQ(ohlc->HighData(), high);
    EXPECT_EQ(ohlc->BarWidth(), 0);

    const QStringList candle{QString(), QStringLiteral("[C]"), QStringLiteral("Calculation=Candlestick-Series"),
                             QStringLiteral("BearColor=255")};
    // The Calculation key selects the class that is created; qobject_cast yields null if another
    // class comes back.
    auto* c = qobject_cast<TRtCandleStickSeries*>(CreateSeriesFromIni(form.get(), candle, QStringLiteral("C"), 2));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->BearColor(), 255);
    // Keys the section lacks, such as the line colour, keep their creation values.
    EXPECT_EQ(c->LineStyle()->Color(), RtColor::Black);
}

TEST_F(ShapeFixture, ArrowsPointByTheirComponentsAndWidenTheRanges)
{
    // An arrow from (2, 2) with components (3, -1) has its tip at (5, 1), which widens the X range
    // to 5 and the Y range down to 1.
    auto* arrows = Bind(new TRtArrowSeries(form.get()), Vector({2}), Vector({2}));
    arrows->SetdXData(Vector({3}));
    arrows->SetdYData(Vector({-1}));
    arrows->RecomputeAll();
    EXPECT_EQ(arrows->XRange().Stop(), 5);
    EXPECT_EQ(arrows->YRange().Start(), 1);
    arrows->CalcPoints();
    // The tip pixel is the base pixel plus the component divided by the value per pixel, rounded;
    // a dy of -1 moves the tip to a larger pixel row.
    EXPECT_EQ(arrows->TipX().Get(0), x->ValueToPixel(2) + RoundToInt(3 / x->ValuePerPixel()));
    EXPECT_EQ(arrows->TipY().Get(0), y->ValueToPixel(2) + RoundToInt(1 / y->ValuePerPixel()));
    // A tip width of 0 is raised to 1.
    arrows->SetTipWidth(0);
    EXPECT_EQ(arrows->TipWidth(), 1);
    // Drawn: a pixel along the shaft carries the line colour.
    const QImage world = World();
    // x = 3 is a third of the way along dx = 3, so the shaft there lies a third of dy's pixel drop
    // below the base.
    EXPECT_EQ(world.pixelColor(x->ValueToPixel(3), y->ValueToPixel(2) + RoundToInt(1 / 3.0 / y->ValuePerPixel())),
              ToQColor(arrows->LineStyle()->Color()));
}
