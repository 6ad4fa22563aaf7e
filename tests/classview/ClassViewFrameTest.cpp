// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the pupils' page gets: lines thinned to the device's width without changing
// what is drawn, pauses kept, and the frame as JSON the page reads.
#include "classview/TClassViewFrame.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

using namespace qlx;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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
    QList<std::pair<double, double>> out(
        width, {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
    for (const QPointF& p : points) {
        if (std::isnan(p.y()))
            continue;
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
    EXPECT_LE(thin.size(), 4 * width);
    EXPECT_LE(thin.size(), points.size());
    EXPECT_EQ(thin.first(), points.first());
    EXPECT_EQ(thin.last(), points.last());
    for (qsizetype i = 1; i < thin.size(); ++i)
        EXPECT_LE(thin[i - 1].x(), thin[i].x()) << "out of recorded order at " << i;
    const double x0 = points.first().x();
    const double x1 = points.last().x();
    EXPECT_EQ(envelope(thin, x0, x1, width), envelope(points, x0, x1, width));
}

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
    if (points.size() <= 4 * static_cast<qsizetype>(width))
        return points;
    double x0 = std::numeric_limits<double>::infinity();
    double x1 = -x0;
    for (const QPointF& p : points)
        if (std::isfinite(p.x())) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
        }
    const double span = x1 - x0;
    const auto columnOf = [&](double x) {
        if (!(span > 0) || !std::isfinite(x))
            return 0;
        return std::clamp(static_cast<int>(std::floor((x - x0) / span * width)), 0, width - 1);
    };
    QList<QPointF> out;
    for (qsizetype i = 0; i < points.size();) {
        const int column = columnOf(points[i].x());
        qsizetype low = i;
        qsizetype high = i;
        qsizetype j = i + 1;
        for (; j < points.size() && columnOf(points[j].x()) == column; ++j) {
            if (points[j].y() < points[low].y())
                low = j;
            if (points[j].y() > points[high].y())
                high = j;
        }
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
    for (const int width : {1, 37, 390, 1280})
        EXPECT_EQ(exact(DecimateMinMax(points, width)), exact(columnByColumn(points, width))) << width;
}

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

TEST(Decimate, KeepsAPauseAsABreak)
{
    QList<QPointF> points = noisyRamp(20000, 3);
    points.insert(10000, QPointF(points[9999].x(), kNaN));
    const QList<QPointF> thin = DecimateMinMax(points, 300);
    qsizetype breaks = 0;
    qsizetype where = -1;
    for (qsizetype i = 0; i < thin.size(); ++i)
        if (std::isnan(thin[i].y())) {
            ++breaks;
            where = i;
        }
    ASSERT_EQ(breaks, 1);
    EXPECT_EQ(thin[where - 1], points[9999]);
    EXPECT_EQ(thin[where + 1], points[10001]);
}

TEST(Decimate, EmptyStaysEmpty)
{
    EXPECT_TRUE(DecimateMinMax({}, 100).isEmpty());
}

TEST(EncodeFrame, WritesWhatThePageReads)
{
    TClassViewFrame frame;
    frame.State = TClassRunState::Recording;
    frame.ElapsedSeconds = 12.5;
    frame.Title = QStringLiteral("自由落体");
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
    TClassViewFrame held = oneLine(1, 0, run(0, c.held));
    MergeFrame(held, oneLine(c.id, c.from, run(c.first, c.count)));
    ASSERT_EQ(held.Charts.size(), 1);
    ASSERT_EQ(held.Charts[0].Lines.size(), 1);
    EXPECT_EQ(held.Charts[0].Lines[0].Points, c.expected);
    EXPECT_EQ(held.Charts[0].Lines[0].From, 0) << "what is held is always whole";
}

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
    TClassViewFrame first = oneLine(1, 0, run(0, 4));
    first.State = TClassRunState::Recording;
    MergeFrame(held, first);
    TClassViewFrame second = oneLine(1, 4, run(4, 3));
    second.Charts[0].Title = QStringLiteral("v-t");
    second.Charts[0].Lines[0].Name = QStringLiteral("速度");
    second.State = TClassRunState::Ended;
    // A second chart appears with a line of its own.
    second.Charts.append(oneLine(2, 0, run(50, 2)).Charts[0]);
    MergeFrame(held, second);
    MergeFrame(held, oneLine(1, 7, run(7, 1)));
    ASSERT_EQ(held.Charts.size(), 1) << "the newest shape: the second chart went";
    EXPECT_EQ(held.Charts[0].Lines[0].Points, run(0, 8));
    EXPECT_EQ(held.State, TClassRunState::Waiting);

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
    const QString awkward = QStringLiteral("a \"quoted\" \\ back\nslash\t温度 </script>");
    TClassViewChart chart;
    chart.Title = awkward;
    chart.XName = awkward;
    chart.YUnit = QStringLiteral("°C");
    TClassViewLine line;
    line.Name = awkward;
    line.Color = 0x00123456;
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
    ASSERT_EQ(xy.size(), 10);
    EXPECT_DOUBLE_EQ(xy[1].toDouble(), 1e-12);
    EXPECT_DOUBLE_EQ(xy[2].toDouble(), 1e9);
    EXPECT_DOUBLE_EQ(xy[3].toDouble(), -2.5e20);
    EXPECT_TRUE(xy[5].isNull());
    // Seven significant digits.
    EXPECT_NEAR(xy[7].toDouble(), 123456789.0, 100);
    EXPECT_EQ(document.object()[QStringLiteral("state")].toString(), QStringLiteral("waiting"));
}

} // namespace
