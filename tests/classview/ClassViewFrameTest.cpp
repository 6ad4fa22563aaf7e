// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the pupils' page gets: lines thinned to the device's width without changing
// what is drawn, pauses kept, and the frame as JSON the page reads.
#include "classview/TClassViewFrame.h"

#include "FrameChanges.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <tuple>

using namespace qlx;

namespace {

// A NaN y marks a pause in a line.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// n points 1.25 ms apart on a slow sine with unit normal noise. The fixed seed makes every call
// with the same n and seed give the same points.
QList<QPointF> noisyRamp(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    QList<QPointF> points;
    for (int i = 0; i < n; ++i)
        points.append(QPointF(i * 0.00125, std::sin(i * 0.001) + noise(random)));
    return points;
}

// The lowest and highest y in each of `width` columns over the x range.
QList<std::pair<double, double>> envelope(const QList<QPointF>& points, double x0, double x1, int width)
{
    // Empty columns keep (+∞, -∞), so they compare equal only where both lines leave the same
    // column empty.
    QList<std::pair<double, double>> out(
        width, {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    for (const QPointF& p : points) {
        // Pauses count in no column.
        if (std::isnan(p.y()))
            continue;
        // The column is floor((x - x0)/(x1 - x0)·width), capped at width - 1 so the last point, at
        // x1, lands in the last column. With width 390, x = x1 gives 390, which is kept as 389.
        const int c = std::min(width - 1, static_cast<int>(std::floor((p.x() - x0) / (x1 - x0) * width)));
        out[c].first = std::min(out[c].first, p.y());
        out[c].second = std::max(out[c].second, p.y());
    }
    return out;
}

struct TDecimateCase {
    const char* name;
    int points;
    int width;
};

class DecimateTest : public testing::TestWithParam<TDecimateCase> { };

TEST_P(DecimateTest, KeepsEachColumnsEnvelopeAndEnds)
{
    const QList<QPointF> points = noisyRamp(GetParam().points, 7);
    const int width = GetParam().width;
    const QList<QPointF> thin = DecimateMinMax(points, width);
    // At most four points a column: its first, lowest, highest and last.
    EXPECT_LE(thin.size(), 4 * width);
    EXPECT_LE(thin.size(), points.size());
    EXPECT_EQ(thin.first(), points.first());
    EXPECT_EQ(thin.last(), points.last());
    for (qsizetype i = 1; i < thin.size(); ++i)
        EXPECT_LE(thin[i - 1].x(), thin[i].x()) << "out of recorded order at " << i;
    const double x0 = points.first().x();
    const double x1 = points.last().x();
    // Every column has the same lowest and highest y, so the thinned line draws the same picture
    // at this width.
    EXPECT_EQ(envelope(thin, x0, x1, width), envelope(points, x0, x1, width));
}

// JustOverFourPerColumn has 1601 points for 400 columns, one over 4·width. FewPointsUnchanged has
// 50, under 4·390. OneColumn thins 1000 points to at most four.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DecimateTest,
    testing::Values(TDecimateCase{"PhoneFiveMinutesAtFastest", 240000, 390}, TDecimateCase{"Laptop", 100000, 1280},
                    TDecimateCase{"JustOverFourPerColumn", 1601, 400}, TDecimateCase{"FewPointsUnchanged", 50, 390},
                    TDecimateCase{"OneColumn", 1000, 1}),
    [](const testing::TestParamInfo<TDecimateCase>& info) { return std::string(info.param.name); });

// Each column's first, lowest, highest and last point taken one point at a time, as
// the line comes: what the thinning must give for any line without a pause.
QList<QPointF> columnByColumn(const QList<QPointF>& points, int width)
{
    // With at most four points a column, the line is returned as it is.
    if (points.size() <= 4 * static_cast<qsizetype>(width))
        return points;
    // The range spans finite x only; an infinite or NaN x goes to column 0.
    double x0 = std::numeric_limits<double>::infinity();
    double x1 = -x0;
    for (const QPointF& p : points)
        if (std::isfinite(p.x())) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
        }
    const double span = x1 - x0;
    const auto columnOf = [&](double x) {
        // !(span > 0) also catches a NaN span, and a line with a single x puts every point in
        // column 0.
        if (!(span > 0) || !std::isfinite(x))
            return 0;
        // Clamped, so x = x1 gives width - 1 rather than width.
        return std::clamp(static_cast<int>(std::floor((x - x0) / span * width)), 0, width - 1);
    };
    QList<QPointF> out;
    // Walks runs of consecutive points in one column. Where x goes back, a column can get a second
    // run further on.
    for (qsizetype i = 0; i < points.size();) {
        const int column = columnOf(points[i].x());
        qsizetype low = i;
        qsizetype high = i;
        qsizetype j = i + 1;
        // Strict < and > keep the first of several equal lowest or highest values.
        for (; j < points.size() && columnOf(points[j].x()) == column; ++j) {
            if (points[j].y() < points[low].y())
                low = j;
            if (points[j].y() > points[high].y())
                high = j;
        }
        // A set sorts the indices into recorded order and drops repeats. A run of one point gives
        // one point, and a run of two gives two.
        std::set<qsizetype> picks{i, low, high, j - 1};
        for (const qsizetype k : picks)
            out.append(points[k]);
        i = j;
    }
    return out;
}

struct TLineShape {
    const char* name;
    QList<QPointF> (*make)();
};

class DecimateShapeTest : public testing::TestWithParam<TLineShape> { };

TEST_P(DecimateShapeTest, GivesWhatColumnByColumnGives)
{
    const QList<QPointF> points = GetParam().make();
    // Compared exactly: QPointF's own comparison is fuzzy and never finds an infinity equal.
    const auto exact = [](const QList<QPointF>& line) {
        std::vector<std::pair<double, double>> out;
        for (const QPointF& p : line)
            out.emplace_back(p.x(), p.y());
        return out;
    };
    // Widths from a single column up to 1280.
    for (const int width : {1, 37, 390, 1280})
        EXPECT_EQ(exact(DecimateMinMax(points, width)), exact(columnByColumn(points, width))) << width;
}

// StepsOfOneX floors 3x, so about 267 consecutive points share each x (1/0.00375 ≈ 267).
// XGoesBackAndForth swings x over ±5. AnInfiniteX puts +∞ at one x. OneX gives every point x = 2.
INSTANTIATE_TEST_SUITE_P(Lines, DecimateShapeTest,
                         testing::Values(TLineShape{"AgainstTime", [] { return noisyRamp(60000, 11); }},
                                         // Long stretches of one x, as a slow clock or a held value gives.
                                         TLineShape{"StepsOfOneX",
                                                    [] {
                                                        QList<QPointF> points = noisyRamp(30000, 5);
                                                        for (QPointF& p : points)
                                                            p.setX(std::floor(p.x() * 3));
                                                        return points;
                                                    }},
                                         // One sensor against another: x goes back and forth.
                                         TLineShape{"XGoesBackAndForth",
                                                    [] {
                                                        QList<QPointF> points = noisyRamp(30000, 9);
                                                        for (qsizetype i = 0; i < points.size(); ++i)
                                                            points[i].setX(std::sin(i * 0.0007) * 5);
                                                        return points;
                                                    }},
                                         TLineShape{"AnInfiniteX",
                                                    [] {
                                                        QList<QPointF> points = noisyRamp(30000, 2);
                                                        points[20000].setX(std::numeric_limits<double>::infinity());
                                                        return points;
                                                    }},
                                         TLineShape{"OneX",
                                                    [] {
                                                        QList<QPointF> points = noisyRamp(30000, 4);
                                                        for (QPointF& p : points)
                                                            p.setX(2);
                                                        return points;
                                                    }}),
                         [](const testing::TestParamInfo<TLineShape>& info) { return std::string(info.param.name); });

// Compared exactly: QPointF's own comparison is fuzzy and never finds an infinity
// equal; a pause's NaN is compared as a mark.
std::vector<std::tuple<double, double, bool>> exactPoints(const QList<QPointF>& line)
{
    std::vector<std::tuple<double, double, bool>> out;
    for (const QPointF& p : line)
        out.emplace_back(p.x(), std::isnan(p.y()) ? 0.0 : p.y(), std::isnan(p.y()));
    return out;
}

// A line as a run grows it, one update at a time: the points kept of what was there,
// then the points added.
struct TGrowthStep {
    // How many points of the line before this update stay; a value above the line's size keeps
    // them all.
    qsizetype keep;
    QList<QPointF> add;
};

struct TGrowth {
    const char* name;
    std::vector<TGrowthStep> (*steps)();
};

class DecimateSummaryTest : public testing::TestWithParam<TGrowth> { };

// Whatever way the line grows, the summary kept from update to update gives the
// points the whole line gives, point for point.
TEST_P(DecimateSummaryTest, GivesWhatTheWholeLineGives)
{
    QList<QPointF> line;
    TLineSummary summary;
    int step = 0;
    for (const TGrowthStep& s : GetParam().steps()) {
        // Cutting the line to `keep` and appending `add` gives the line as the run has it after
        // this update.
        line.resize(std::min(line.size(), s.keep));
        line.append(s.add);
        // The summary is handed the whole line and the count of points that stay from the last
        // update.
        summary.Update(line, s.keep);
        // The summary must cover every point of the line.
        ASSERT_EQ(summary.Size(), line.size());
        for (const int width : {1, 37, 390, 1280})
            ASSERT_EQ(exactPoints(DecimateMinMax(line, width, &summary)), exactPoints(DecimateMinMax(line, width)))
                << "step " << step << ", width " << width;
        ++step;
    }
}

// Pieces of a noisy line against time from point `from` on.
QList<QPointF> piece(qsizetype from, qsizetype n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    QList<QPointF> points;
    for (qsizetype i = from; i < from + n; ++i)
        points.append(QPointF(double(i) * 0.00125, std::sin(double(i) * 0.001) + noise(random)));
    return points;
}

// Growth of a line in `steps` updates of `n` points, with the same lowest and highest
// value again and again (twice in a row too): the first of them is the one kept.
std::vector<TGrowthStep> steadyGrowth(int steps, qsizetype n)
{
    std::vector<TGrowthStep> out;
    qsizetype size = 0;
    for (int s = 0; s < steps; ++s) {
        QList<QPointF> add = piece(size, n, static_cast<unsigned>(s));
        for (qsizetype i = 0; i < add.size(); ++i) {
            const qsizetype at = (size + i) % 50;
            if (at == 5 || at == 6)
                add[i].setY(-10);
            else if (at == 20)
                add[i].setY(10);
        }
        // keep equals the size so far: nothing is cut, and n points are added.
        out.push_back({size, add});
        size += n;
    }
    return out;
}

// TenAndThenEightyAtATime takes forty steps of 10 to reach 400 points. The steps of 80 whose keep
// is at least 400 then go on from there: 400, 480, ... up to 4800. LongRunInBigSteps makes twelve
// steps of 20000, 240000 points in all.
INSTANTIATE_TEST_SUITE_P(Runs, DecimateSummaryTest,
                         testing::Values(TGrowth{"TenAndThenEightyAtATime",
                                                 [] {
                                                     std::vector<TGrowthStep> out = steadyGrowth(40, 10);
                                                     for (const TGrowthStep& s : steadyGrowth(60, 80))
                                                         if (s.keep >= 400)
                                                             out.push_back(s);
                                                     return out;
                                                 }},
                                         TGrowth{"LongRunInBigSteps", [] { return steadyGrowth(12, 20000); }},
                                         // A pause: the next point comes after a NaN y at its own x.
                                         TGrowth{"WithPauses",
                                                 [] {
                                                     // 30000 points come first. Then, three times, a NaN
                                                     // at the x of the next piece's first point is
                                                     // followed by 5000 points. size counts each NaN, so
                                                     // every piece starts one index further on.
                                                     std::vector<TGrowthStep> out = steadyGrowth(10, 3000);
                                                     for (int k = 0; k < 3; ++k) {
                                                         const qsizetype size = out.back().keep + out.back().add.size();
                                                         QList<QPointF> add = piece(size, 5000, 40U + k);
                                                         add.prepend(QPointF(add.first().x(), kNaN));
                                                         out.push_back({size, add});
                                                     }
                                                     return out;
                                                 }},
                                         // Points deleted at the end, a smoothing that changes the whole line,
                                         // the line cut back to nothing.
                                         TGrowth{"CutBackAndSentAgain",
                                                 [] {
                                                     // 40000 points, then cut to 30000 with 7000 new
                                                     // ones. Then all 37000 are sent again with other
                                                     // noise, then 100 more, then a cut back to 500 fresh
                                                     // points, then 20000 more.
                                                     std::vector<TGrowthStep> out = steadyGrowth(10, 4000);
                                                     out.push_back({30000, piece(30000, 7000, 70)});
                                                     QList<QPointF> again = piece(0, 37000, 71);
                                                     out.push_back({0, again});
                                                     out.push_back({37000, piece(37000, 100, 72)});
                                                     out.push_back({0, piece(0, 500, 73)});
                                                     out.push_back({500, piece(500, 20000, 74)});
                                                     return out;
                                                 }},
                                         // x that goes back once, or an infinite x: such a line is thinned
                                         // without the summary's shortcut, until it is sent again in order.
                                         TGrowth{"OutOfOrderAndInfiniteX",
                                                 [] {
                                                     // 30000 points, then 6000 more in which one x jumps
                                                     // back to 1.0, then 6000 more. Then all 42000 are
                                                     // sent again with +∞ at one x, sent again in order,
                                                     // and followed by 9000 more.
                                                     std::vector<TGrowthStep> out = steadyGrowth(5, 6000);
                                                     QList<QPointF> back = piece(30000, 6000, 80);
                                                     back[100].setX(1.0);
                                                     out.push_back({30000, back});
                                                     out.push_back({36000, piece(36000, 6000, 81)});
                                                     QList<QPointF> infinite = piece(0, 42000, 82);
                                                     infinite[41000].setX(std::numeric_limits<double>::infinity());
                                                     out.push_back({0, infinite});
                                                     out.push_back({0, piece(0, 42000, 83)});
                                                     out.push_back({42000, piece(42000, 9000, 84)});
                                                     return out;
                                                 }}),
                         [](const testing::TestParamInfo<TGrowth>& info) { return std::string(info.param.name); });

TEST(Decimate, ASummaryOfOtherPointsIsNotUsed)
{
    // The summary is built from `first` alone.
    const QList<QPointF> first = noisyRamp(50000, 21);
    TLineSummary summary;
    summary.Update(first, 0);
    // Other points, lower everywhere, and one more: the summary's lowest points are
    // not theirs, and it was not brought up to them.
    QList<QPointF> other = first;
    for (QPointF& p : other)
        p.setY(p.y() - 100);
    QList<QPointF> longer = other;
    longer.append(QPointF(other.last().x() + 1, 0));
    // With that summary and without it, the thinned `longer` must be the same.
    EXPECT_EQ(exactPoints(DecimateMinMax(longer, 390, &summary)), exactPoints(DecimateMinMax(longer, 390)));
}

TEST(Decimate, KeepsAPauseAsABreak)
{
    QList<QPointF> points = noisyRamp(20000, 3);
    // A pause at the x of the point before it; after the insert, the point that followed it sits
    // at 10001.
    points.insert(10000, QPointF(points[9999].x(), kNaN));
    const QList<QPointF> thin = DecimateMinMax(points, 300);
    qsizetype breaks = 0;
    qsizetype where = -1;
    for (qsizetype i = 0; i < thin.size(); ++i)
        if (std::isnan(thin[i].y())) {
            ++breaks;
            where = i;
        }
    // Exactly one NaN survives thinning, and the points kept on either side are the ones that
    // bordered the pause.
    ASSERT_EQ(breaks, 1);
    EXPECT_EQ(thin[where - 1], points[9999]);
    EXPECT_EQ(thin[where + 1], points[10001]);
}

TEST(Decimate, EmptyStaysEmpty)
{
    // No points, so nothing comes back.
    EXPECT_TRUE(DecimateMinMax({}, 100).isEmpty());
}

TEST(EncodeFrame, WritesWhatThePageReads)
{
    TClassViewFrame frame;
    frame.State = TClassRunState::Recording;
    frame.ElapsedSeconds = 12.5;
    frame.Title = QStringLiteral("自由落体");
    // The second meter has no value, so its value is written as JSON null.
    frame.Meters = {{QStringLiteral("力"), QStringLiteral("N"), 1.25, true}, {QStringLiteral("温度"), {}, 0, false}};
    frame.TableHeader = {QStringLiteral("时间(s)"), QStringLiteral("力(N)")};
    frame.TableRows = {{QStringLiteral("0.000"), QStringLiteral("1.20")}};
    TClassViewChart chart;
    chart.XName = QStringLiteral("时间");
    chart.XUnit = QStringLiteral("s");
    chart.YUnit = QStringLiteral("N");
    chart.Lines = {
        {QStringLiteral("力"), 0x000000ff, {{0, 1}, {1, kNaN}, {2, std::numeric_limits<double>::infinity()}}}};
    frame.Charts = {chart};
    // At width 390, the line's three points are flattened to x, y pairs, six numbers.
    const QJsonObject root = QJsonDocument::fromJson(EncodeFrame(frame, 390)).object();
    EXPECT_EQ(root[QStringLiteral("state")].toString(), QStringLiteral("recording"));
    EXPECT_EQ(root[QStringLiteral("elapsed")].toDouble(), 12.5);
    EXPECT_EQ(root[QStringLiteral("title")].toString(), QStringLiteral("自由落体"));
    EXPECT_EQ(root[QStringLiteral("meters")][0][QStringLiteral("value")].toDouble(), 1.25);
    EXPECT_TRUE(root[QStringLiteral("meters")][1][QStringLiteral("value")].isNull());
    EXPECT_EQ(root[QStringLiteral("rows")][0][1].toString(), QStringLiteral("1.20"));
    const QJsonObject line = root[QStringLiteral("charts")][0][QStringLiteral("lines")][0].toObject();
    EXPECT_EQ(line[QStringLiteral("color")].toString(), QStringLiteral("#ff0000"));
    const QJsonArray xy = line[QStringLiteral("xy")].toArray();
    ASSERT_EQ(xy.size(), 6);
    EXPECT_EQ(xy[1].toDouble(), 1.0);
    EXPECT_TRUE(xy[3].isNull()) << "a pause is null";
    EXPECT_TRUE(xy[5].isNull()) << "JSON has no infinity";
}

} // namespace

namespace {

// Points at x = first, first + 1, ... with y = x.
QList<QPointF> run(int first, int count)
{
    QList<QPointF> points;
    for (int i = first; i < first + count; ++i)
        points.append(QPointF(i, i));
    return points;
}

// A frame with one chart holding one line with the given id, From and points; everything else is
// left default.
TClassViewFrame oneLine(quint64 id, qsizetype from, QList<QPointF> points)
{
    TClassViewLine line;
    line.Id = id;
    line.From = from;
    line.Points = std::move(points);
    TClassViewChart chart;
    chart.Lines = {line};
    TClassViewFrame frame;
    frame.Charts = {chart};
    return frame;
}

struct TMergeCase {
    const char* name;
    int held;         // points held of line 1
    quint64 id;       // the update's line
    qsizetype from;   // its From
    int first, count; // its points, run(first, count)
    QList<QPointF> expected;
};

class MergeFrameTest : public testing::TestWithParam<TMergeCase> { };

TEST_P(MergeFrameTest, JoinsALinesNewPointsToWhatIsHeld)
{
    const TMergeCase& c = GetParam();
    // The line of id 1 is held whole from 0, c.held points long.
    TClassViewFrame held = oneLine(1, 0, run(0, c.held));
    MergeFrame(held, oneLine(c.id, c.from, run(c.first, c.count)));
    ASSERT_EQ(held.Charts.size(), 1);
    ASSERT_EQ(held.Charts[0].Lines.size(), 1);
    EXPECT_EQ(held.Charts[0].Lines[0].Points, c.expected);
    EXPECT_EQ(held.Charts[0].Lines[0].From, 0) << "what is held is always whole";
}

// From 0 replaces what was held, and From equal to the held size appends. From 3 keeps points 0–2
// and takes 3–6, while a From past the held end leaves the held line as it was. Id 2 is not held,
// so From 4 has nothing to join and leaves it empty, while From 0 takes its points whole; in both,
// the line of id 1, absent from the update, is not kept.
INSTANTIATE_TEST_SUITE_P(Cases, MergeFrameTest,
                         testing::Values(TMergeCase{"WholeLineReplaces", 5, 1, 0, 100, 3, run(100, 3)},
                                         TMergeCase{"NewPointsAppend", 5, 1, 5, 5, 3, run(0, 8)},
                                         TMergeCase{"NothingNewKeepsAll", 5, 1, 5, 5, 0, run(0, 5)},
                                         TMergeCase{"StartBeforeTheEndReplacesTheRest", 5, 1, 3, 3, 4, run(0, 7)},
                                         // A gap cannot be filled: the line stays as it was until sent whole.
                                         TMergeCase{"StartBeyondTheEndKeepsWhatIsHeld", 5, 1, 9, 9, 2, run(0, 5)},
                                         TMergeCase{"AnotherLineStartsFromNothing", 5, 2, 4, 4, 2, {}},
                                         TMergeCase{"AnotherLineWhole", 5, 2, 0, 7, 2, run(7, 2)}),
                         [](const testing::TestParamInfo<TMergeCase>& info) { return std::string(info.param.name); });

TEST(MergeFrame, UpdatesInARowLoseNoPointAndTakeTheNewestShape)
{
    TClassViewFrame held;
    // First update: id 1, points 0–3, while recording.
    TClassViewFrame first = oneLine(1, 0, run(0, 4));
    first.State = TClassRunState::Recording;
    MergeFrame(held, first);
    // Second update: points 4–6 from 4, a new title and line name, the run ended, and a second
    // chart.
    TClassViewFrame second = oneLine(1, 4, run(4, 3));
    second.Charts[0].Title = QStringLiteral("v-t");
    second.Charts[0].Lines[0].Name = QStringLiteral("速度");
    second.State = TClassRunState::Ended;
    // A second chart appears with a line of its own.
    second.Charts.append(oneLine(2, 0, run(50, 2)).Charts[0]);
    MergeFrame(held, second);
    // Third update: point 7 from 7, with one chart and the default state, Waiting. The charts and
    // state come from the newest frame, while the points of id 1 join up to 0–7.
    MergeFrame(held, oneLine(1, 7, run(7, 1)));
    ASSERT_EQ(held.Charts.size(), 1) << "the newest shape: the second chart went";
    EXPECT_EQ(held.Charts[0].Lines[0].Points, run(0, 8));
    EXPECT_EQ(held.State, TClassRunState::Waiting);

    // Merging the second update again brings back its second chart, title and line name.
    MergeFrame(held, second);
    ASSERT_EQ(held.Charts.size(), 2);
    EXPECT_EQ(held.Charts[0].Title, QStringLiteral("v-t"));
    EXPECT_EQ(held.Charts[0].Lines[0].Name, QStringLiteral("速度"));
    EXPECT_EQ(held.Charts[1].Lines[0].Points, run(50, 2));
}

} // namespace

namespace {

// The charts' part of a frame is written by hand: whatever the names hold and
// however large or small the values, the page still reads it.
TEST(EncodeFrame, ChartsStayValidJsonWhateverTheirNamesAndValues)
{
    // A quote, a backslash, a newline, a tab, Chinese text and a closing script tag must each come
    // through escaped and read back the same.
    const QString awkward = QStringLiteral("a \"quoted\" \\ back\nslash\t温度 </script>");
    TClassViewChart chart;
    chart.Title = awkward;
    chart.XName = awkward;
    chart.YUnit = QStringLiteral("°C");
    TClassViewLine line;
    line.Name = awkward;
    // 0x00123456 is written #563412, lowest byte first.
    line.Color = 0x00123456;
    // A tiny value, a huge x, a huge negative y, a pause, a nine-digit value and minus zero.
    line.Points = {{0, 1e-12}, {1e9, -2.5e20}, {2, kNaN}, {3, 123456789.0}, {4, -0.0}};
    chart.Lines = {line, line};
    TClassViewFrame frame;
    frame.Charts = {chart, chart};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(EncodeFrame(frame, 390), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray charts = document.object()[QStringLiteral("charts")].toArray();
    ASSERT_EQ(charts.size(), 2);
    EXPECT_EQ(charts[1][QStringLiteral("title")].toString(), awkward);
    EXPECT_EQ(charts[1][QStringLiteral("xName")].toString(), awkward);
    EXPECT_EQ(charts[1][QStringLiteral("yUnit")].toString(), QStringLiteral("°C"));
    const QJsonObject second = charts[1][QStringLiteral("lines")][1].toObject();
    EXPECT_EQ(second[QStringLiteral("name")].toString(), awkward);
    EXPECT_EQ(second[QStringLiteral("color")].toString(), QStringLiteral("#563412"));
    const QJsonArray xy = second[QStringLiteral("xy")].toArray();
    // Five points as x, y pairs make ten numbers: xy[1] is the first y, xy[2] and xy[3] the second
    // point, and xy[5] the pause's null.
    ASSERT_EQ(xy.size(), 10);
    EXPECT_DOUBLE_EQ(xy[1].toDouble(), 1e-12);
    EXPECT_DOUBLE_EQ(xy[2].toDouble(), 1e9);
    EXPECT_DOUBLE_EQ(xy[3].toDouble(), -2.5e20);
    EXPECT_TRUE(xy[5].isNull());
    // Seven significant digits.
    EXPECT_NEAR(xy[7].toDouble(), 123456789.0, 100);
    // A frame whose State was never set is written as waiting.
    EXPECT_EQ(document.object()[QStringLiteral("state")].toString(), QStringLiteral("waiting"));
}

} // namespace

namespace {

// A line against time from `from` on, `n` points 1.25 ms apart, noisy, as a run adds them.
QList<QPointF> timeLine(qsizetype from, qsizetype n, unsigned seed = 1)
{
    // The seed is shifted by `from`, so every call is reproducible, and timeLine(0, 20000) is the
    // first 20000 points of timeLine(0, 20080): a grown sheet keeps the line it had.
    std::mt19937 random(seed + static_cast<unsigned>(from));
    std::normal_distribution<double> noise(0, 0.2);
    QList<QPointF> points;
    for (qsizetype i = from; i < from + n; ++i)
        points.append(QPointF(double(i) * 0.00125, std::sin(double(i) * 0.003) + noise(random)));
    return points;
}

QStringList row(int r)
{
    // Row r holds r·0.5 and r·1.25 as text.
    return {QString::number(r * 0.5), QString::number(r * 1.25)};
}

// A sheet as the window hands it over: two meters, the last rows, a chart with a
// line of `points` points and a chart with two short lines.
TClassViewFrame sheet(qsizetype points, int lastRow = 8)
{
    TClassViewFrame frame;
    frame.State = TClassRunState::Recording;
    // Elapsed time follows the point count at 1.25 ms, so 20000 points give 25 s.
    frame.ElapsedSeconds = double(points) * 0.00125;
    frame.Title = QStringLiteral("QLX");
    frame.Meters = {{QStringLiteral("力"), QStringLiteral("N"), 1.5, true},
                    {QStringLiteral("温度"), QStringLiteral("°C"), 20, true}};
    frame.TableHeader = {QStringLiteral("时间(s)"), QStringLiteral("力(N)")};
    // Rows run from lastRow - 7, but not below 0, up to lastRow: eight rows, or lastRow + 1 when
    // fewer.
    for (int r = std::max(0, lastRow - 7); r <= lastRow; ++r)
        frame.TableRows.append(row(r));
    TClassViewChart force;
    force.Title = QStringLiteral("力");
    // The force line has id 1; the two 40-point lines of the second chart get ids 2 and 3.
    force.Lines = {{QStringLiteral("力"), 0x00ff0000, timeLine(0, points), 1}};
    TClassViewChart heat;
    for (int l = 0; l < 2; ++l) {
        // Fields in order: name, colour, points, id.
        TClassViewLine line{QStringLiteral("T%1").arg(l), 0x0000ff00, {}, static_cast<quint64>(2 + l)};
        for (int i = 0; i < 40; ++i)
            line.Points.append(QPointF(i * 0.1, 20 + l + std::sin(i * 0.2)));
        heat.Lines.append(line);
    }
    frame.Charts = {force, heat};
    return frame;
}

// How many points of each line of `after` are those of the line of the same id in `before`.
QHash<quint64, qsizetype> unchangedPoints(const TClassViewFrame& before, const TClassViewFrame& after)
{
    // For each line of `after`, counts how many points at its start equal those of the same id in
    // `before`, with NaN equal to NaN; an id absent before gives 0. Where ids repeat in `before`,
    // QHash::insert keeps the last line of that id.
    QHash<quint64, const QList<QPointF>*> was;
    for (const TClassViewChart& chart : before.Charts)
        for (const TClassViewLine& line : chart.Lines)
            was.insert(line.Id, &line.Points);
    QHash<quint64, qsizetype> out;
    for (const TClassViewChart& chart : after.Charts)
        for (const TClassViewLine& line : chart.Lines) {
            const QList<QPointF>* old = was.value(line.Id);
            qsizetype n = 0;
            // Exact comparison, so a rounded value counts as changed however close it is.
            const auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
            while (old && n < old->size() && n < line.Points.size() && same((*old)[n].x(), line.Points[n].x()) &&
                   same((*old)[n].y(), line.Points[n].y()))
                ++n;
            out.insert(line.Id, n);
        }
    return out;
}

QJsonObject parsed(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse failure is recorded here and an empty object is returned, so the comparison that
    // follows fails as well.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// The whole of `frame` as a page that just came would get it, numbered `seq`.
QJsonObject wholeFrame(const TClassViewFrame& frame, int width, double seq)
{
    // Full(seq) is expected to equal exactly this: the encoded frame with a seq field added.
    QJsonObject whole = parsed(EncodeFrame(frame, width));
    whole.insert(QStringLiteral("seq"), seq);
    return whole;
}

struct TChangeCase {
    const char* name;
    TClassViewFrame (*before)();
    TClassViewFrame (*after)();
    // Whether the change can be told as changes at all (the layout stayed).
    bool asChanges;
    // Whether it is told in fewer bytes than the whole frame.
    bool smaller;
};

class FrameChangesTest : public testing::TestWithParam<TChangeCase> { };

// A page that held the old frame and took the changes holds what a page that just
// came gets whole, at every width.
TEST_P(FrameChangesTest, ChangesLaidOverTheOldFrameGiveTheNewOne)
{
    const TChangeCase& c = GetParam();
    const TClassViewFrame before = c.before();
    const TClassViewFrame after = c.after();
    for (const int width : {1, 37, 390, 1280}) {
        // A fresh encoder for each width, since the points kept depend on the width.
        TFrameEncoder encoder(width);
        encoder.Update(before);
        QJsonObject page = parsed(encoder.Full(1));
        // The page starts from the whole first frame, numbered 1.
        ASSERT_EQ(page, wholeFrame(before, width, 1)) << width;
        // The encoder is told how many of each line's points are the old ones.
        encoder.Update(after, unchangedPoints(before, after));
        ASSERT_EQ(encoder.HasDelta(), c.asChanges) << width;
        const QByteArray whole = encoder.Full(2);
        EXPECT_EQ(parsed(whole), wholeFrame(after, width, 2)) << width;
        // When the layout changed, no changes are offered and the page must take the whole frame.
        if (!c.asChanges) {
            EXPECT_TRUE(encoder.Delta(1, 2).isEmpty());
            continue;
        }
        const QByteArray changes = encoder.Delta(1, 2);
        // ApplyFrame lays the changes from 1 to 2 over the page and must accept them.
        ASSERT_TRUE(qlxtest::ApplyFrame(page, parsed(changes))) << width;
        EXPECT_EQ(page, wholeFrame(after, width, 2)) << width << " " << changes.left(300).constData();
        // Where the changes are small and the width is at least 390, they must take under a
        // quarter of the whole frame's bytes.
        if (c.smaller && width >= 390) {
            EXPECT_LT(changes.size() * 4, whole.size()) << width;
        }
    }
}

// TheRunGrows adds 80 points and moves the rows from 1–8 to 3–10. TheRunGrowsFromNothing goes from
// no points and one row to 30 points and two rows, too little for the changes to beat the whole
// frame. PointsDeletedAtTheEnd keeps the first 15000 points unchanged.
INSTANTIATE_TEST_SUITE_P(
    Updates, FrameChangesTest,
    testing::Values(
        TChangeCase{"NothingChanged", [] { return sheet(20000); }, [] { return sheet(20000); }, true, true},
        TChangeCase{"TheRunGrows", [] { return sheet(20000, 8); }, [] { return sheet(20080, 10); }, true, true},
        TChangeCase{"TheRunGrowsFromNothing", [] { return sheet(0, 0); }, [] { return sheet(30, 1); }, true, false},
        // Long enough that the columns double in between.
        TChangeCase{"TheColumnsDouble", [] { return sheet(3000); }, [] { return sheet(7000); }, true, false},
        TChangeCase{"APauseAndMore", [] { return sheet(10000); },
                    [] {
                        TClassViewFrame frame = sheet(10000);
                        QList<QPointF>& points = frame.Charts[0].Lines[0].Points;
                        // A pause at the last x, then 60 points from index 10001.
                        points.append(QPointF(points.last().x(), kNaN));
                        points.append(timeLine(10001, 60));
                        return frame;
                    },
                    true, true},
        TChangeCase{"PointsDeletedAtTheEnd", [] { return sheet(20000); }, [] { return sheet(15000); }, true, false},
        TChangeCase{"ALineSmoothedWhole", [] { return sheet(20000); },
                    [] {
                        TClassViewFrame frame = sheet(20000);
                        for (QPointF& p : frame.Charts[0].Lines[0].Points)
                            p.setY(std::round(p.y() * 4) / 4);
                        return frame;
                    },
                    true, false},
        TChangeCase{"XGoesBackAndForth",
                    [] {
                        TClassViewFrame frame = sheet(0);
                        // The same 20000 points before and after, with 100 more after, and x a
                        // sine in [-1, 1] that goes back and forth.
                        frame.Charts[0].Lines[0].Points = noisyRamp(20000, 3);
                        for (qsizetype i = 0; i < 20000; ++i)
                            frame.Charts[0].Lines[0].Points[i].setX(std::sin(i * 0.001));
                        return frame;
                    },
                    [] {
                        TClassViewFrame frame = sheet(0);
                        frame.Charts[0].Lines[0].Points = noisyRamp(20100, 3);
                        for (qsizetype i = 0; i < 20100; ++i)
                            frame.Charts[0].Lines[0].Points[i].setX(std::sin(i * 0.001));
                        return frame;
                    },
                    true, false},
        TChangeCase{"MetersChangeAndOneLosesItsValue", [] { return sheet(20000); },
                    [] {
                        TClassViewFrame frame = sheet(20000);
                        // One meter gets a new value; the other keeps its name but loses its
                        // value.
                        frame.Meters[0].Value = -0.25;
                        frame.Meters[1].HasValue = false;
                        return frame;
                    },
                    true, true},
        TChangeCase{"RowsEditedAndFewer", [] { return sheet(20000, 8); },
                    [] {
                        TClassViewFrame frame = sheet(20000, 8);
                        frame.TableRows.removeLast();
                        // One row fewer, and a cell of the third row edited.
                        frame.TableRows[2][1] = QStringLiteral("edited");
                        return frame;
                    },
                    true, true},
        TChangeCase{"RowsAllNew", [] { return sheet(20000, 8); }, [] { return sheet(20000, 30); }, true, true},
        TChangeCase{"TheRunEnds", [] { return sheet(20000); },
                    [] {
                        TClassViewFrame frame = sheet(20000);
                        frame.State = TClassRunState::Ended;
                        // Only the state and TableReady change; the lines stay as they were.
                        frame.TableReady = true;
                        return frame;
                    },
                    true, true},
        // Two lines under one id: neither can be joined to what was held.
        TChangeCase{"TwoLinesOneId",
                    [] {
                        TClassViewFrame frame = sheet(2000);
                        // The third line takes the second's id, so unchangedPoints sees only one
                        // line under that id.
                        frame.Charts[1].Lines[1].Id = frame.Charts[1].Lines[0].Id;
                        return frame;
                    },
                    [] {
                        TClassViewFrame frame = sheet(2100);
                        frame.Charts[1].Lines[1].Id = frame.Charts[1].Lines[0].Id;
                        frame.Charts[1].Lines[1].Points.append(QPointF(10, 3));
                        return frame;
                    },
                    true, false},
        // Whatever else changes, the page is sent the whole frame.
        TChangeCase{"ALineMore", [] { return sheet(2000); },
                    [] {
                        TClassViewFrame frame = sheet(2000);
                        frame.Charts[1].Lines.append(frame.Charts[1].Lines[0]);
                        // A new line with id 9 changes the layout, as do the renamed meter and the
                        // extra table column below; HasDelta must be false for each.
                        frame.Charts[1].Lines.last().Id = 9;
                        return frame;
                    },
                    false, false},
        TChangeCase{"AMeterRenamed", [] { return sheet(2000); },
                    [] {
                        TClassViewFrame frame = sheet(2000);
                        frame.Meters[1].Name = QStringLiteral("水温");
                        return frame;
                    },
                    false, false},
        TChangeCase{"AnotherTable", [] { return sheet(2000); },
                    [] {
                        TClassViewFrame frame = sheet(2000);
                        frame.TableHeader.append(QStringLiteral("速度"));
                        return frame;
                    },
                    false, false}),
    [](const testing::TestParamInfo<TChangeCase>& info) { return std::string(info.param.name); });

// A run grown update by update, with pauses and its columns doubling on the way: the
// page that took every update as changes holds, after each, what a page that just
// came gets whole.
TEST(FrameChanges, APageThatTookEveryUpdateHoldsTheRun)
{
    // The run has 149 updates, with a pause at updates 40, 80 and 120, and 1200 points at each
    // multiple of 25, 80 otherwise: 6·1200 + 143·80 = 18640 points in all.
    for (const int width : {37, 390, 1280}) {
        TFrameEncoder encoder(width);
        TClassViewFrame frame = sheet(0, 0);
        encoder.Update(frame);
        QJsonObject page = parsed(encoder.Full(1));
        qsizetype size = 0;
        qint64 changesBytes = 0;
        for (int update = 2; update <= 150; ++update) {
            const TClassViewFrame before = frame;
            QList<QPointF>& points = frame.Charts[0].Lines[0].Points;
            // The pause sits at the last point's x, before the next piece.
            if (update % 40 == 0)
                points.append(QPointF(points.last().x(), kNaN));
            // A tenth of a second at 1.25 ms, a second and a half now and then.
            const qsizetype n = update % 25 == 0 ? 1200 : 80;
            // timeLine(size, n) starts at the next index, so x keeps rising.
            points.append(timeLine(size, n));
            size += n;
            frame.ElapsedSeconds = double(size) * 0.00125;
            frame.Meters[0].Value = points.last().y();
            // sheet(0, 0) has one row, so the table keeps a single row that rolls on: row update +
            // 8 replaces it.
            frame.TableRows.removeFirst();
            frame.TableRows.append(row(update + 8));
            // The encoder is told which points of the line are old, counted against the frame
            // before this update.
            encoder.Update(frame, unchangedPoints(before, frame));
            ASSERT_TRUE(encoder.HasDelta());
            const QByteArray changes = encoder.Delta(update - 1, update);
            changesBytes += changes.size();
            ASSERT_TRUE(qlxtest::ApplyFrame(page, parsed(changes))) << update;
            ASSERT_EQ(page, wholeFrame(frame, width, update)) << "width " << width << ", update " << update;
        }
        // A page at the width's limit: each column's first, lowest, highest and last point.
        const qsizetype shown =
            page[QStringLiteral("charts")][0][QStringLiteral("lines")][0][QStringLiteral("xy")].toArray().size() / 2;
        EXPECT_LE(shown, 8 * width + 8);
        // The changes sent over the 149 updates must sum to under a fifth of 149 whole final
        // frames.
        EXPECT_LT(changesBytes, 149 * encoder.Full(150).size() / 5) << width;
    }
}

// Changes that do not start from what the page holds are refused, and the page then
// asks for the whole run.
TEST(FrameChanges, ChangesFromAnotherFrameAreRefused)
{
    TFrameEncoder encoder(390);
    // Frame 1 reaches the page; frames 2 and 3 reach only the encoder.
    encoder.Update(sheet(2000, 8));
    QJsonObject page = parsed(encoder.Full(1));
    encoder.Update(sheet(2080, 9), unchangedPoints(sheet(2000, 8), sheet(2080, 9)));
    encoder.Update(sheet(2160, 10), unchangedPoints(sheet(2080, 9), sheet(2160, 10)));
    // A copy, to show that a refused change leaves the page as it was.
    const QJsonObject held = page;
    // Delta(2, 3) starts from frame 2, which the page never held.
    EXPECT_FALSE(qlxtest::ApplyFrame(page, parsed(encoder.Delta(2, 3))));
    EXPECT_EQ(page, held);
}

} // namespace
