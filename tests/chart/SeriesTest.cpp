// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GraphFixture.h"

#include "chart/RtRasterLine.h"
#include "chart/math/RtParallel.h"
#include "chart/math/RtPixelDecimation.h"
#include "chart/math/TRtPointMapping.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace qlx;

namespace {
const double kNaN = std::nan("");
}

TEST_F(GraphFixture, YDataAlonePlotsAgainstTheIndex)
{
    auto* vy = new TRtLiveVector(form.get());
    for (double v : {4.0, 5.0, 6.0})
        vy->SetValue(vy->Count(), v);
    auto* s = new TRtDataSeries(form.get());
    s->SetXAxis(x);
    s->SetYAxis(y);
    s->SetYData(vy);
    s->RecomputeAll();
    EXPECT_EQ(s->XRange().Start(), 0);
    EXPECT_EQ(s->XRange().Stop(), 2);
    s->CalcPoints();
    ASSERT_EQ(s->PixelPoints().Count(), 3);
    EXPECT_EQ(s->PixelPoints().Get(2), QPoint(x->ValueToPixel(2), y->ValueToPixel(6)));
}

TEST_F(GraphFixture, NaNPointsAreSkippedAndHitTestGivesTheDataIndex)
{
    TRtDataSeries* s = AddSeries({1, 2, 3}, {7, kNaN, 9});
    EXPECT_EQ(s->HitTest(x->ValueToPixel(3), y->ValueToPixel(9), 2), -1) << "still marked changed";
    s->RecomputeAll();
    s->CalcPoints();
    EXPECT_EQ(s->PixelPoints().Count(), 2);
    EXPECT_EQ(s->PointIndexes().Get(1), 2);
    EXPECT_EQ(s->HitTest(x->ValueToPixel(3), y->ValueToPixel(9), 2), 2);
    EXPECT_EQ(s->YRange().Start(), 7);
    EXPECT_EQ(s->YRange().Stop(), 9);
}

TEST_F(GraphFixture, CountIsTheShorterVectorAndFixedWindowsLimitTheOtherRange)
{
    TRtDataSeries* s = AddSeries({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 20, 3, 4, 5, 6});
    s->RecomputeAll();
    EXPECT_EQ(s->PointCount(), 7);
    // Y fixed to 0..10: the point at Y 20 does not widen the X range... but X 2
    // lies inside anyway; the Y range still takes 20 (X is in its window).
    EXPECT_EQ(s->XRange().Stop(), 6);
    EXPECT_EQ(s->YRange().Stop(), 20);
    TRtDataSeries* t = AddSeries({1, 12}, {5, 20});
    t->RecomputeAll();
    EXPECT_EQ(t->XRange().Start(), 1);
    EXPECT_EQ(t->XRange().Stop(), 1) << "Y 20 lies outside the fixed Y window";
    EXPECT_EQ(t->YRange().Stop(), 5) << "X 12 lies outside the fixed X window";
}

TEST(SeriesHelpers, IntegralAndIndexRange)
{
    TRtRealVector vx, vy;
    for (double v : {0.0, 1.0, 2.0}) {
        vx.SetValue(vx.Count(), v);
        vy.SetValue(vy.Count(), v);
    }
    EXPECT_DOUBLE_EQ(TrapezoidIntegral(vx, vy, 0, 2), 2);
    EXPECT_DOUBLE_EQ(TrapezoidIntegral(vx, vy, 1, 1), 0);
    TRtIntegralArea area;
    area.SetIndexRange(9, 4);
    EXPECT_EQ(area.First, 4);
    EXPECT_EQ(area.Last, 9);
}

TEST_F(GraphFixture, ErrorBarsCountOnlyWithVisibleSymbolsAndShortVectorsGiveBarsForTheFirstPoints)
{
    auto* s = new TRtDataWithErrorSeries(form.get());
    auto* vx = new TRtLiveVector(form.get());
    auto* vy = new TRtLiveVector(form.get());
    auto* dy = new TRtLiveVector(form.get());
    for (int i = 0; i < 3; ++i) {
        vx->SetValue(i, i + 1);
        vy->SetValue(i, 5);
    }
    dy->SetValue(0, 1);
    dy->SetValue(1, kNaN);
    s->SetXAxis(x);
    s->SetYAxis(y);
    s->SetXData(vx);
    s->SetYData(vy);
    s->SetErrorData(TRtDataWithErrorSeries::dYPlus, dy);
    s->RecomputeAll();
    EXPECT_EQ(s->YRange().Stop(), 6);
    s->PointStyle()->SetVisible(false);
    s->RecomputeAll();
    EXPECT_EQ(s->YRange().Stop(), 5);
    s->PointStyle()->SetVisible(true);
    s->CalcPoints();
    const TRtIntegerVector& bars = s->ErrorPixels(TRtDataWithErrorSeries::dYPlus);
    ASSERT_EQ(bars.Count(), 2);
    EXPECT_EQ(bars.Get(0), y->ValueToPixel(6));
    EXPECT_EQ(bars.Get(1), y->ValueToPixel(5)) << "a NaN error is a bar of length 0";
}

TEST(SeriesFactory, IdentifiersMatchExactlyAndNewSeriesGetANumberedCaption)
{
    QObject owner;
    owner.setObjectName(QStringLiteral("Form9"));
    const QStringList wrongCase{QString(), QStringLiteral("[S]"), QStringLiteral("Calculation=line-series")};
    EXPECT_EQ(CreateSeriesFromIni(&owner, wrongCase, QStringLiteral("S"), 1), nullptr);
    const QStringList data{QString(), QStringLiteral("[S]"), QStringLiteral("Calculation=Series with Point Symbols")};
    TRtSeries* s = CreateSeriesFromIni(&owner, data, QStringLiteral("S"), 3);
    ASSERT_NE(qobject_cast<TRtDataSeries*>(s), nullptr);
    EXPECT_EQ(s->Tag(), 3);
    EXPECT_EQ(s->Caption(), QStringLiteral("Series(3)"));
}

TEST_F(GraphFixture, ASeriesSavedToIniTextLoadsBackEqual)
{
    TRtDataSeries* s = AddSeries({1, 2, 3}, {4, 5, 6}, QStringLiteral("Series1"));
    s->SetDoUserCaption(true);
    s->SetUserCaption(QStringLiteral("温度 \\+2"));
    s->SetIncludeInLegend(false);
    s->LineStyle()->SetColor(RtColor::Green);
    s->LineStyle()->SetWidth(2);
    s->AreaStyle()->SetVisible(true);
    s->PointStyle()->SetStyle(TRtPointStyle::SyDiamondFilled);
    s->PointStyle()->SetSize(7);
    TRtIniList ini;
    s->SaveToIni(ini, QStringLiteral("Series(1)"));
    EXPECT_EQ(IniReadString(ini.Lines(), QStringLiteral("Series(1)"), QStringLiteral("Point.With")),
              QStringLiteral("1"));

    // Loaded into a fresh series of the same form (its name left out so the
    // factory makes a new one).
    QStringList lines = ini.Lines();
    lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Name=")); });
    TRtSeries* copy = CreateSeriesFromIni(form.get(), lines, QStringLiteral("Series(1)"), 1);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, s);
    EXPECT_EQ(copy->XData(), s->XData());
    EXPECT_EQ(copy->YAxis(), s->YAxis());
    TRtIniList again;
    copy->SaveToIni(again, QStringLiteral("Series(1)"));
    QStringList a = ini.Lines(), b = again.Lines();
    a.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Name=")); });
    b.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Name=")); });
    EXPECT_EQ(a, b);
    EXPECT_EQ(copy->Caption(), QStringLiteral("温度 \\+2"));
}

// Random walks, many points per pixel column, forwards and backwards in X:
// the reduced polyline draws exactly the pixels of every point.
TEST(PixelDecimation, ReducedPolylinesDrawTheSamePixels)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<QPoint> points;
        int px = 20;
        const int n = 5 + static_cast<int>(rng() % 200);
        for (int i = 0; i < n; ++i) {
            if (rng() % 4 == 0)
                px += static_cast<int>(rng() % 5) - 1;
            points.emplace_back(px, 10 + static_cast<int>(rng() % 60));
        }
        TRtPointVector kept;
        TRtIntegerVector indexes;
        {
            TRtPixelDecimator decimator(kept, indexes);
            for (int i = 0; i < n; ++i)
                decimator.Add(points[i].x(), points[i].y(), i);
        }
        QImage full(100, 80, QImage::Format_RGB32), reduced(100, 80, QImage::Format_RGB32);
        full.fill(Qt::white);
        reduced.fill(Qt::white);
        const QRect clip = trial % 2 ? QRect(22, 20, 30, 40) : full.rect();
        RtRasterPolyline(full, points.data(), n, qRgb(255, 0, 0), clip);
        RtRasterPolyline(reduced, kept.Items(), kept.Count(), qRgb(255, 0, 0), clip);
        ASSERT_EQ(full, reduced) << "trial " << trial;
        EXPECT_LE(kept.Count(), n);
    }
}

// Each segment covers its ends and, for every step along its longer side, the
// nearest pixel across (halves rounded up), inside the clip and nowhere else:
// long, steep, flat and clipped segments in every direction.
TEST(RasterLine, SegmentsCoverTheNearestPixelOfEveryStep)
{
    std::mt19937 rng(31);
    for (int trial = 0; trial < 2000; ++trial) {
        const int reach = trial % 3 == 0 ? 400 : 40;
        const QPoint a(200 + static_cast<int>(rng() % (2 * reach)) - reach,
                       200 + static_cast<int>(rng() % (2 * reach)) - reach);
        const QPoint b(200 + static_cast<int>(rng() % (2 * reach)) - reach,
                       200 + static_cast<int>(rng() % (2 * reach)) - reach);
        const QRect clip = trial % 2 ? QRect(120, 90, 150, 170) : QRect(0, 0, 400, 400);
        QImage drawn(400, 400, QImage::Format_RGB32), expected(400, 400, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        const QPoint points[2] = {a, b};
        RtRasterPolyline(drawn, points, 2, qRgb(255, 0, 0), clip);
        const long long dx = std::llabs(b.x() - a.x()), dy = std::llabs(b.y() - a.y());
        const int sx = b.x() >= a.x() ? 1 : -1, sy = b.y() >= a.y() ? 1 : -1;
        const long long major = std::max(dx, dy), minor = std::min(dx, dy);
        for (long long t = 0; t <= major; ++t) {
            const long long across = major == 0 ? 0 : (2 * t * minor + major) / (2 * major);
            const QPoint p = dx >= dy ? QPoint(a.x() + sx * int(t), a.y() + sy * int(across))
                                      : QPoint(a.x() + sx * int(across), a.y() + sy * int(t));
            if (clip.contains(p))
                expected.setPixel(p, qRgb(255, 0, 0));
        }
        ASSERT_EQ(drawn, expected) << "trial " << trial << " from " << a.x() << "," << a.y() << " to " << b.x() << ","
                                   << b.y();
    }
}

TEST_F(GraphFixture, DecimatedWorldEqualsTheWorldOfEveryPoint)
{
    std::vector<double> xs, ys;
    std::mt19937 rng(3);
    for (int i = 0; i < 20000; ++i) {
        xs.push_back(i * 10.0 / 20000);
        ys.push_back(5 + 4 * std::sin(i / 300.0) + (rng() % 1000) / 1000.0);
    }
    TRtDataSeries* s = AddSeries(xs, ys);
    s->PointStyle()->SetStyle(TRtPointStyle::SyCircleFilled);
    s->PointStyle()->SetSize(1);
    x->SetZoomRange(2, 6);
    Settle();
    // Each picture maps the points anew.
    TRtSeries::SetDecimation(false);
    graph->InvalidateSeries();
    const QImage full = World();
    TRtSeries::SetDecimation(true);
    graph->InvalidateSeries();
    const QImage reduced = World();
    EXPECT_LT(s->DrawnCount(), 5000);
    EXPECT_EQ(full, reduced);
}

// Every symbol kind, size and pen width, on a zoomed window (the symbols are
// clipped at its edges) and two series crossing: symbols written straight into
// the image give the picture the painter gives.
TEST_F(GraphFixture, StampedSymbolsEqualPaintedSymbols)
{
    std::vector<double> xs, ys, zs;
    std::mt19937 rng(5);
    for (int i = 0; i < 3000; ++i) {
        xs.push_back(i * 10.0 / 3000);
        ys.push_back(5 + 4 * std::sin(i / 200.0) + (rng() % 1000) / 500.0);
        zs.push_back(9.5 - (rng() % 1000) / 100.0);
    }
    TRtDataSeries* a = AddSeries(xs, ys);
    TRtDataSeries* b = AddSeries(xs, zs);
    b->PointStyle()->SetColor(0x00A000);
    x->SetZoomRange(2, 6);
    for (int symbol = TRtPointStyle::SyPoint; symbol <= TRtPointStyle::SyNablaFilled; ++symbol)
        for (const auto& [size, width] : {std::pair{1, 1}, std::pair{4, 1}, std::pair{3, 2}}) {
            SCOPED_TRACE(testing::Message() << "symbol " << symbol << " size " << size << " width " << width);
            for (TRtDataSeries* s : {a, b}) {
                s->PointStyle()->SetStyle(static_cast<TRtPointSymbol>(symbol));
                s->PointStyle()->SetSize(size);
                s->PointStyle()->SetWidth(width);
            }
            Settle();
            TRtSeries::SetSymbolStamps(false);
            graph->InvalidateSeries();
            const QImage painted = World();
            TRtSeries::SetSymbolStamps(true);
            const QImage stamped = World();
            ASSERT_EQ(painted, stamped);
        }
}

TEST(PixelMap, RoundingMatchesNearbyint)
{
    std::mt19937 rng(11);
    std::vector<double> values{0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 0.49999999999999994, -0.2, 1e9 - 0.5, -1e9 + 0.5};
    for (int i = 0; i < 10000; ++i)
        values.push_back((static_cast<double>(rng()) - 2147483648.0) / 1024.0);
    for (double v : values)
        ASSERT_EQ(TRtPixelMap::RoundHalfEven(v), std::nearbyint(v)) << v;
}

// The drawing loops' mapping gives the axis' pixel for every value, halves
// and near-halves included, on awkward steps and both directions.
TEST(PixelMap, MapsAsTheAxisScaleDoes)
{
    std::mt19937 rng(13);
    for (double perPixel : {0.1, 1.0 / 3, 0.00125, 7.3e-5, 123.456}) {
        TRtAxisScale scale;
        scale.Start = -17.3;
        scale.ValuePerPixel = perPixel;
        scale.PixelLength = 600;
        for (bool vertical : {false, true}) {
            scale.Vertical = vertical;
            const TRtPixelMap map(scale);
            for (int i = 0; i < 20000; ++i) {
                const double k = static_cast<double>(static_cast<int>(rng() % 4000)) - 2000;
                const double offset =
                    i % 3 == 0 ? 0.5 : (i % 3 == 1 ? 0.5 + (int(rng() % 21) - 10) * 1e-9 : (rng() % 1000) / 1000.0);
                const double x = scale.Start + (k + offset) * perPixel;
                ASSERT_EQ(map(x), scale.ValueToPixel(x)) << perPixel << " " << x;
            }
        }
    }
}

TEST(VisibleRange, BinarySearchOnNonDecreasingX)
{
    TRtRealVector v;
    for (double x : {0.0, 1.0, 1.0, 2.0, 5.0, 7.0})
        v.SetValue(v.Count(), x);
    EXPECT_TRUE(RtIsNonDecreasing(v, 0, 5));
    EXPECT_EQ(RtLowerBound(v, 0, 5, 1.0), 1);
    EXPECT_EQ(RtUpperBound(v, 0, 5, 1.0), 2);
    EXPECT_EQ(RtLowerBound(v, 0, 5, 8.0), 6);
    EXPECT_EQ(RtUpperBound(v, 0, 5, -1.0), -1);
    v.SetValue(3, std::nan(""));
    EXPECT_FALSE(RtIsNonDecreasing(v, 0, 5));
}

// A plain line reduced a pixel column at a time from its envelopes draws the
// pixels of the line through every point (each picture maps the points anew),
// whatever the data hold and however the axes stand.
struct ColumnCase {
    const char* name;
    int points;
    // Y of point i (X is i * 10 / points unless `x` says otherwise).
    std::function<double(int, std::mt19937&)> y;
    std::function<double(int)> x;
    std::function<void(TRtAxis* x, TRtAxis* y)> axes;
};

void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColumnReduction : public GraphFixture, public testing::WithParamInterface<ColumnCase> {
protected:
    // The picture of every point and the reduced one, drawn in that order.
    void ExpectSamePictures()
    {
        TRtSeries::SetDecimation(false);
        graph->InvalidateSeries();
        const QImage full = World();
        TRtSeries::SetDecimation(true);
        graph->InvalidateSeries();
        ASSERT_EQ(World(), full);
    }
};

TEST_P(ColumnReduction, DrawsThePixelsOfEveryPoint)
{
    const ColumnCase& c = GetParam();
    std::mt19937 rng(23);
    std::vector<double> xs, ys;
    for (int i = 0; i < c.points; ++i) {
        xs.push_back(c.x ? c.x(i) : i * 10.0 / c.points);
        ys.push_back(c.y(i, rng));
    }
    TRtDataSeries* s = AddSeries(xs, ys);
    s->PointStyle()->SetVisible(false);
    if (c.axes)
        c.axes(x, y);
    Settle();
    ExpectSamePictures();
    if (c.points > 2000) {
        EXPECT_LT(s->DrawnCount(), 4 * 600);
    }

    // Changed values in the middle, then new ones at the end, after a draw
    // that summed the old ones up.
    for (int k = 0; k < 40; ++k) {
        const int i = static_cast<int>(rng() % c.points);
        s->YData()->SetValue(i, k % 2 ? 11.0 : -1.0 + (rng() % 100) / 10.0);
    }
    ExpectSamePictures();
    for (int k = 0; k < 300; ++k) {
        const int i = s->XData()->Count();
        s->XData()->SetValue(i, xs.back() + k * 1e-4);
        s->YData()->SetValue(i, 2 + (rng() % 600) / 100.0);
    }
    Settle();
    ExpectSamePictures();
}

namespace {
double Noisy(int i, std::mt19937& rng)
{
    return 5 + 4 * std::sin(i / 3000.0) + (rng() % 1000) / 400.0;
}
double FarEnds(int i)
{
    return i == 0 ? -1e300 : (i == 99999 ? 1e300 : i * 10.0 / 100000);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnReduction,
    testing::Values(
        ColumnCase{"DenseNoise", 200000, Noisy, nullptr, nullptr},
        ColumnCase{"NaNRunsAndInfinities", 100000,
                   [](int i, std::mt19937& rng) {
                       if (i % 997 < 40 || (i > 50000 && i < 52000))
                           return kNaN;
                       if (i % 5003 == 0)
                           return i % 2 ? std::numeric_limits<double>::infinity()
                                        : -std::numeric_limits<double>::infinity();
                       return Noisy(i, rng);
                   },
                   nullptr, nullptr},
        ColumnCase{"TwistedYAxis", 100000, Noisy, nullptr, [](TRtAxis*, TRtAxis* y) { y->SetTwisted(true); }},
        ColumnCase{"ReachesBeyondTheAxes", 100000, [](int i, std::mt19937& rng) { return 3 * Noisy(i, rng) - 10; },
                   nullptr, nullptr},
        ColumnCase{"RunsOfEqualX", 60000, Noisy, [](int i) { return (i / 5000) * 0.8; }, nullptr},
        ColumnCase{"FarPointBeforeAZoomedStart", 100000, Noisy, FarEnds,
                   [](TRtAxis* x, TRtAxis*) { x->SetZoomRange(0, 0.4); }},
        ColumnCase{"FarPointAfterAZoomedStop", 100000, Noisy, FarEnds,
                   [](TRtAxis* x, TRtAxis*) { x->SetZoomRange(9.7, 10); }},
        ColumnCase{"FewerPointsThanColumns", 300, Noisy, nullptr, nullptr},
        ColumnCase{"TinySteps", 100000, [](int i, std::mt19937& rng) { return 5 + (rng() % 3) * 1e-9 + i * 1e-12; },
                   nullptr, nullptr}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// Points mapped in pieces on any number of threads give the picture of one
// pass over every point: runs and symbol repeats that a piece's end cuts are
// joined, for ordered and unordered X, reduced and unreduced lines, lines
// broken where marked, and symbols of one colour (stamped) or two (painted in
// order).
TEST_F(GraphFixture, MappingThreadsLeaveThePictureAsItIs)
{
    const int threads = RtMappingThreads();
    struct Case {
        const char* name;
        bool orderedX;
        TRtPenStyle pen;
        int symbolSize;
        bool broken = false;
    };
    for (const Case& c : {Case{"ordered X, symbols of one colour", true, TRtLineStyle::psSolid, 1},
                          Case{"ordered X, two-colour symbols", true, TRtLineStyle::psSolid, 4},
                          Case{"unordered X, two-colour symbols", false, TRtLineStyle::psSolid, 3},
                          Case{"unordered X, dashed line", false, TRtLineStyle::psDash, 1},
                          Case{"ordered X, broken line", true, TRtLineStyle::psSolid, 1, true},
                          Case{"unordered X, broken line", false, TRtLineStyle::psSolid, 3, true}}) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(29);
        std::vector<double> xs, ys;
        const int n = 300000;
        for (int i = 0; i < n; ++i) {
            const double t = i * 1e-5;
            xs.push_back(c.orderedX ? t * 10 / 3 : 5 + 4.5 * std::sin(7 * t));
            ys.push_back(5 + 4 * std::sin(11 * t) + (rng() % 100) / 100.0 + (i % 50000 == 0 ? kNaN : 0));
        }
        TRtDataSeries* s = AddSeries(xs, ys);
        s->PointStyle()->SetStyle(TRtPointStyle::SyCircleFilled);
        s->PointStyle()->SetSize(c.symbolSize);
        s->LineStyle()->SetStyle(c.pen);
        if (c.broken) {
            const int piece = TRtPointMapping::kPiecePoints;
            s->SetBreaks({1000, 50000, piece, piece + 1, 2 * piece + 7, 250001});
        }
        Settle();
        TRtSeries::SetDecimation(false);
        graph->InvalidateSeries();
        const QImage reference = World();
        TRtSeries::SetDecimation(true);
        for (int t : {1, 2, 5, 8}) {
            RtSetMappingThreads(t);
            graph->InvalidateSeries();
            ASSERT_EQ(World(), reference) << t << " threads";
        }
        RtSetMappingThreads(threads);
        delete s;
    }
}

// The first draw of a long line after its data arrive works out the autoscaled
// axes' ranges and the min/max summary of the new values on the mapping
// threads: the axes and the picture are those of every point drawn on one
// thread, for any number of threads.
TEST_F(GraphFixture, NewDataGiveTheSamePictureOnAnyNumberOfThreads)
{
    const int threads = RtMappingThreads();
    for (TRtAxis* a : {x, y}) {
        a->SetStartEnd(AxAutoRange);
        a->SetStopEnd(AxAutoRange);
    }
    auto* vx = new TRtLiveVector(form.get());
    auto* vy = new TRtLiveVector(form.get());
    auto* line = new TRtLineSeries(form.get());
    line->SetXAxis(x);
    line->SetYAxis(y);
    line->SetXData(vx);
    line->SetYData(vy);
    auto arrive = [&] {
        vx->Clear();
        vy->Clear();
        std::mt19937 rng(41);
        for (int i = 0; i < 700000; ++i) {
            double v = 3 * std::sin(i * 3e-5) + (rng() % 1000) / 1000.0;
            if (i % 99991 == 0)
                v = kNaN;
            if (i % 77777 == 1)
                v = i % 2 ? 0.0 : -0.0;
            vx->SetValue(i, i * 1e-4 - 20);
            vy->SetValue(i, v);
        }
        graph->Poll()->Execute();
        Settle();
    };
    RtSetMappingThreads(1);
    TRtSeries::SetDecimation(false);
    arrive();
    const QImage reference = World();
    const double xStop = x->Stop(), yStart = y->Start(), yStop = y->Stop();
    TRtSeries::SetDecimation(true);
    for (int t : {1, 2, 5, 8}) {
        RtSetMappingThreads(t);
        arrive();
        EXPECT_EQ(x->Stop(), xStop) << t << " threads";
        EXPECT_EQ(y->Start(), yStart) << t << " threads";
        EXPECT_EQ(y->Stop(), yStop) << t << " threads";
        ASSERT_EQ(World(), reference) << t << " threads";
    }
    RtSetMappingThreads(threads);
}

// The ranges of a long line are read from its values in pieces: they are the
// ranges the point-by-point rule gives (a series with error bars of none takes
// that rule), with NaN left out, signed zeros, and points outside a fixed end of
// the other axis not counted.
TEST_F(GraphFixture, RangesOfLongLinesAreThoseOfThePointByPointRule)
{
    const int threads = RtMappingThreads();
    std::mt19937 rng(5);
    std::vector<double> xs, ys;
    for (int i = 0; i < 300000; ++i) {
        xs.push_back(i % 70001 == 3 ? kNaN : (i % 99999 == 7 ? -0.0 : 1e-3 * i - 50 + (rng() % 10) * 1e-4));
        ys.push_back(i % 65536 == 11 ? kNaN : 6 * std::sin(i * 1e-4) + (rng() % 100) / 50.0);
    }
    // Fixed ends inside the data on both axes.
    x->SetStart(-20);
    x->SetStop(200);
    y->SetStart(-3);
    y->SetStop(5);
    TRtDataSeries* line = AddSeries(xs, ys);
    auto* reference = new TRtDataWithErrorSeries(form.get());
    reference->SetXAxis(x);
    reference->SetYAxis(y);
    reference->SetXData(line->XData());
    reference->SetYData(line->YData());
    ASSERT_FALSE(reference->ExtentsAreValues());
    reference->RecomputeAll();
    for (int t : {1, 3, 8}) {
        RtSetMappingThreads(t);
        line->RecomputeAll();
        EXPECT_EQ(line->XRange().Start(), reference->XRange().Start()) << t << " threads";
        EXPECT_EQ(line->XRange().Stop(), reference->XRange().Stop()) << t << " threads";
        EXPECT_EQ(line->YRange().Start(), reference->YRange().Start()) << t << " threads";
        EXPECT_EQ(line->YRange().Stop(), reference->YRange().Stop()) << t << " threads";
    }
    RtSetMappingThreads(threads);
}
