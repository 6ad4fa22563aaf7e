// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/math/RtColumnReduction.h"
#include "chart/math/RtParallel.h"
#include "chart/math/RtPixelDecimation.h"
#include "chart/math/TRtPointMapping.h"
#include "chart/math/TRtRealVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace qlx;

namespace {

struct Mapped {
    std::vector<QPoint> points;
    std::vector<int> indexes;
    std::vector<QPoint> places;

    void Take(const TRtPointVector& p, const TRtIntegerVector& i)
    {
        points.assign(p.Items(), p.Items() + p.Count());
        indexes.assign(i.Items(), i.Items() + i.Count());
    }
};

// One pass over every point, as a full redraw of one series always did.
Mapped OnePass(const TRtPointMapping& m)
{
    TRtPointVector points;
    TRtIntegerVector indexes;
    Mapped out;
    {
        TRtPixelDecimator decimator(points, indexes);
        TRtSymbolDedup dedup;
        dedup.Reset(m.Rect.top(), m.Rect.height());
        // A break between the last point taken and this one breaks the line.
        int previous = -1;
        for (int i = m.First; i <= m.Last; ++i) {
            const double x = RtValueAt(m.X, i), y = RtValueAt(m.Y, i);
            if (std::isnan(x) || std::isnan(y))
                continue;
            const int px = (*m.MapX)(x), py = (*m.MapY)(y);
            bool broken = false;
            if (m.Breaks && previous >= 0)
                for (int b : *m.Breaks)
                    broken = broken || (b > previous && b <= i);
            previous = i;
            if (m.Decimate) {
                if (broken)
                    decimator.Break();
                decimator.Add(px, py, i);
            } else {
                points.Add(QPoint(px, py));
                indexes.Add(i);
            }
            if (m.Places && m.Rect.contains(px, py) && dedup.Take(px, py))
                out.places.emplace_back(px, py);
        }
    }
    out.Take(points, indexes);
    return out;
}

Mapped InPieces(const TRtPointMapping& m)
{
    TRtPointVector points;
    TRtIntegerVector indexes;
    Mapped out;
    m.Run(points, indexes, out.places);
    out.Take(points, indexes);
    return out;
}

TRtAxisScale Scale(double start, double perPixel, int length, bool vertical)
{
    TRtAxisScale s;
    s.Start = start;
    s.Stop = start + perPixel * length;
    s.ValuePerPixel = perPixel;
    s.PixelLength = length;
    s.Vertical = vertical;
    return s;
}

struct MappingCase {
    const char* name;
    bool orderedX;
    // Points per pixel column, roughly.
    double density;
};

class PointMapping : public testing::TestWithParam<MappingCase> { };

} // namespace

// Pieces mapped on any number of threads and joined give exactly the points,
// indexes and symbol places of one pass: runs cut by a piece's end are joined,
// repeats of a pixel across pieces dropped, NaN and far-off values kept out,
// and the line broken where marked (on a piece's end, next to each other,
// before an empty value, at the first and the last point).
TEST_P(PointMapping, PiecesOnAnyNumberOfThreadsGiveOnePass)
{
    const MappingCase& c = GetParam();
    std::mt19937 rng(41);
    const int n = 3 * TRtPointMapping::kPiecePoints + 1234;
    TRtRealVector xs, ys;
    for (int i = 0; i < n; ++i) {
        double x = c.orderedX ? i / c.density : 300 + 280 * std::sin(i * 0.0007) + (rng() % 100) / 50.0;
        double y = 200 + 150 * std::sin(i / 900.0) + (rng() % 1000) / 40.0;
        if (i % 7919 == 0)
            y = std::nan("");
        if (!c.orderedX && i % 10007 == 0)
            x = std::nan("");
        if (i % 30011 == 0)
            y = i % 2 ? 1e300 : -std::numeric_limits<double>::infinity();
        xs.SetValue(i, x);
        ys.SetValue(i, y);
    }
    if (c.orderedX) {
        xs.SetValue(0, -1e300);
        xs.SetValue(n - 1, 1e300);
    }
    const TRtAxisScale sx = Scale(20, 1.0, 600, false);
    const TRtAxisScale sy = Scale(0, 1.0, 400, true);
    const TRtPixelMap mapX(sx), mapY(sy);
    const int threads = RtMappingThreads();
    const int piece = TRtPointMapping::kPiecePoints;
    const std::vector<int> breaks = {1, 1000, 7919, 20000, 20001, piece, 2 * piece - 1, 2 * piece + 3, n - 1};
    for (const std::vector<int>* gaps : {static_cast<const std::vector<int>*>(nullptr), &breaks})
        for (bool decimate : {true, false})
            for (bool places : {true, false}) {
                TRtPointMapping m;
                m.X = &xs;
                m.Y = &ys;
                m.First = 0;
                m.Last = n - 1;
                m.MapX = &mapX;
                m.MapY = &mapY;
                m.OrderedX = c.orderedX;
                m.Decimate = decimate;
                m.Places = places;
                m.Rect = QRect(30, 30, 580, 380);
                m.Breaks = gaps;
                const Mapped want = OnePass(m);
                for (int t : {1, 2, 5, 8}) {
                    SCOPED_TRACE(testing::Message() << "breaks " << (gaps != nullptr) << " decimate " << decimate
                                                    << " places " << places << " threads " << t);
                    RtSetMappingThreads(t);
                    const Mapped got = InPieces(m);
                    ASSERT_EQ(got.points, want.points);
                    ASSERT_EQ(got.indexes, want.indexes);
                    ASSERT_EQ(got.places, want.places);
                }
            }
    RtSetMappingThreads(threads);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointMapping,
                         testing::Values(MappingCase{"OrderedDense", true, 500},
                                         MappingCase{"OrderedSparse", true, 0.5}, MappingCase{"Unordered", false, 1}),
                         [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

// Values mapped many at once (several lanes at a time where the processor
// allows) get the pixels of mapping them one at a time: halves and values close
// to them, far-off and non-finite values among ordinary ones, on both
// directions of an axis, for any count and start of a run.
TEST(PixelMap, ManyAtOnceMapAsOneAtATime)
{
    std::mt19937 rng(17);
    for (double perPixel : {1.0 / 3, 0.00125, 123.456}) {
        for (bool vertical : {false, true}) {
            TRtAxisScale scale = Scale(-17.3, perPixel, 600, vertical);
            scale.OriginX = 40;
            scale.OriginY = 620;
            const TRtPixelMap map(scale);
            std::vector<double> values;
            for (int i = 0; i < 4000; ++i) {
                const double k = static_cast<double>(static_cast<int>(rng() % 4000)) - 2000;
                const int kind = static_cast<int>(rng() % 10);
                double offset = (rng() % 1000) / 1000.0;
                if (kind == 0)
                    offset = 0.5;
                if (kind == 1)
                    offset = 0.5 + (static_cast<int>(rng() % 21) - 10) * 1e-7;
                double x = scale.Start + (k + offset) * perPixel;
                if (kind == 2)
                    x = std::nan("");
                if (kind == 3)
                    x = i % 2 ? std::numeric_limits<double>::infinity() : -1e300;
                if (kind == 4)
                    x = scale.Start + (i % 2 ? 1 : -1) * 9.5e8 * perPixel;
                values.push_back(x);
            }
            for (int from = 0; from < 5; ++from)
                for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 3995}) {
                    std::vector<int> pixels(static_cast<size_t>(n));
                    std::vector<unsigned char> isNaN(static_cast<size_t>(n), 7);
                    map.MapMany(values.data() + from, n, pixels.data(), isNaN.data());
                    for (int j = 0; j < n; ++j) {
                        const double x = values[static_cast<size_t>(from + j)];
                        ASSERT_EQ(isNaN[static_cast<size_t>(j)], std::isnan(x) ? 1 : 0) << x;
                        if (!std::isnan(x)) {
                            ASSERT_EQ(pixels[static_cast<size_t>(j)], map(x)) << perPixel << " " << x;
                        }
                    }
                }
        }
    }
}

// Jobs run once each, whatever the number of threads, also more threads than jobs.
TEST(Parallel, EveryJobRunsOnce)
{
    const int threads = RtMappingThreads();
    for (int t : {1, 3, 16})
        for (int count : {0, 1, 2, 7, 100}) {
            RtSetMappingThreads(t);
            std::vector<int> runs(static_cast<size_t>(count), 0);
            RtParallelFor(count, [&](int i) { ++runs[static_cast<size_t>(i)]; });
            EXPECT_EQ(runs, std::vector<int>(static_cast<size_t>(count), 1)) << t << " threads, " << count << " jobs";
        }
    RtSetMappingThreads(threads);
}
