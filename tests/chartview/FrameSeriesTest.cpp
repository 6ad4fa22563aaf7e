// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame's series: slots, the view map, axes that follow arriving points,
// captions, frozen copies and data resets.

#include "FrameFixture.h"

#include "chart/math/RtHelpers.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chart/math/TRtLiveVector.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/workbook/T2DSerie.h"

#include <QDir>
#include <QFile>

#include <cmath>

using namespace qlx;

namespace {

struct TColumnManagerHolder {
    TColumnManager columns;
    T2DSerie serie{columns};
};

struct AxisCase {
    const char* name;
    std::vector<std::pair<double, double>> points;
    double xStart, xStop, yStart, yStop;
    friend void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }
};

class FrameAxes : public FrameFixture, public ::testing::WithParamInterface<AxisCase> { };

TEST_P(FrameAxes, WidenWhilePointsArrive)
{
    const int slot = Line(QStringLiteral("A"));
    ASSERT_EQ(slot, 0);
    if (std::string(GetParam().name) == "stop_at_or_below_zero")
        SetRanges(-20, -10, 0, 1.5);
    for (auto [x, y] : GetParam().points)
        frame->AppendPoint(slot, x, y);
    EXPECT_DOUBLE_EQ(X()->Start(), GetParam().xStart);
    EXPECT_DOUBLE_EQ(X()->Stop(), GetParam().xStop);
    EXPECT_DOUBLE_EQ(Y()->Start(), GetParam().yStart);
    EXPECT_DOUBLE_EQ(Y()->Stop(), GetParam().yStop);
}

INSTANTIATE_TEST_SUITE_P(
    Points, FrameAxes,
    ::testing::Values(AxisCase{"inside", {{0.6, 1}}, 0, 1, 0, 1.5},
                      AxisCase{"x_doubles", {{1, 1}, {3, 1}}, 0, 6, 0, 1.5},
                      // An end that moves leaves 5 % of the span free and goes on to the
                      // next label: 2 + 0.1 gives 2.5 (labels every 0.5), then
                      // -0.5 - 0.05 x 3 gives -1, and with labels every 1 on the wider
                      // range the other end goes out to 3.
                      AxisCase{"y_widens_with_a_margin_to_a_label", {{0.5, 2}, {0.5, -0.5}}, 0, 1, -1, 3},
                      AxisCase{"x_start_follows", {{-4, 1}}, -5, 1, 0, 1.5},
                      AxisCase{"nan_changes_nothing", {{NAN, NAN}}, 0, 1, 0, 1.5},
                      // A stop at or below zero keeps the width instead of doubling
                      // (-8 + 10 = 2), out to the next label (5 on -20 .. 2).
                      AxisCase{"stop_at_or_below_zero", {{-8, 1}}, -20, 5, 0, 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameFixture, SeventeenthLineGetsNoSlotAndNothingStaysBehind)
{
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(Line(QStringLiteral("L%1").arg(i)), i);
    const int seriesBefore = frame->Graph()->SeriesList().size();
    EXPECT_EQ(Line(QStringLiteral("L16")), -1);
    EXPECT_EQ(frame->Graph()->SeriesList().size(), seriesBefore);
}

// The chart keeps the integral and width prefixes as texts of its own; with a frame
// up they follow the language table and go back to Chinese on a reset.
TEST_F(FrameFixture, ChartCaptionPrefixesFollowTheLanguage)
{
    QTemporaryDir app;
    ASSERT_TRUE(app.isValid());
    ASSERT_TRUE(QDir().mkpath(app.path() + QStringLiteral("/Lang")));
    QFile table(app.path() + QStringLiteral("/Lang/Variables.lag"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("VarName\tEnglish\r\nUFrameGraph2D_Integral\tIntegral:\r\nUFrameGraph2D_Width\tWidth:\r\n");
    table.close();
    LoadLanguageTexts(app.path() + QLatin1Char('/'), 1);
    EXPECT_EQ(IntegralCaptionPrefix(), "Integral:");
    EXPECT_EQ(WidthCaptionPrefix(), "Width:");
    ResetLanguageTexts();
    EXPECT_EQ(IntegralCaptionPrefix(), QString::fromUtf8("积分:"));
    EXPECT_EQ(WidthCaptionPrefix(), QString::fromUtf8("宽度:"));
}

struct CaptionCase {
    const char* name;
    std::vector<std::pair<QString, QString>> xColumns; // name, unit
    QString caption;
    friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
};

class FrameCaptions : public FrameFixture, public ::testing::WithParamInterface<CaptionCase> { };

TEST_P(FrameCaptions, EachCaptionOnce)
{
    int n = 0;
    for (const auto& [name, unit] : GetParam().xColumns)
        frame->AddDataLine(QStringLiteral("L%1").arg(n++), name, unit, name, QStringLiteral("V"), QStringLiteral("V"),
                           QStringLiteral("V"), InitLineInfo());
    EXPECT_EQ(X()->Caption(), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, FrameCaptions,
    ::testing::Values(
        CaptionCase{"same_column", {{"Time", "s"}, {"Time", "s"}}, QStringLiteral("Time(s)")},
        CaptionCase{"second_column", {{"Time", "s"}, {"Time", "s"}, {"t2", "s"}}, QStringLiteral("Time(s) t2(s)")},
        CaptionCase{"substring_left_out", {{"Time", "s"}, {"e", "s"}}, QStringLiteral("Time(s)")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameFixture, FrozenCopyTakesPointsOnlyDuringReplay)
{
    const int slot = Line(QStringLiteral("Copy"));
    frame->Manager()->SetFrozenByName(QStringLiteral("copy"), false);
    frame->AppendPoint(slot, 0.1, 0.2);
    EXPECT_EQ(frame->Manager()->SeriesOf(slot)->XData()->Count(), 0);
    Globals().ReplayActive = true;
    frame->AppendPoint(slot, 0.1, 0.2);
    EXPECT_EQ(frame->Manager()->SeriesOf(slot)->XData()->Count(), 1);
}

TEST_F(FrameFixture, FreedSlotNeverTakesTheFreeze)
{
    // A removed hand line leaves its name in the freed record.
    frame->Button(QStringLiteral("btnDrawByHand"))->click();
    const int hand = frame->Manager()->CurrentHandLine()->Tag();
    frame->Manager()->SeriesOf(hand)->XData()->Add(1);
    frame->Manager()->SeriesOf(hand)->YData()->Add(1);
    const QString name = frame->Manager()->Setting(hand).Name;
    frame->Button(QStringLiteral("btnDrawByHand"))->click();
    ASSERT_TRUE(frame->Manager()->RemoveSeries(hand));
    const int live = frame->AddDataLine(QStringLiteral("other"), {}, {}, {}, {}, {}, {}, InitLineInfo());
    const int copy = frame->AddDataLine(name, {}, {}, {}, {}, {}, {}, InitLineInfo());
    frame->Manager()->SetFrozenByName(name, false);
    EXPECT_TRUE(frame->Manager()->Setting(copy).Frozen);
    EXPECT_FALSE(frame->Manager()->Setting(live).Frozen);
}

TEST_F(FrameFixture, ReloadEmptiesViewSeriesAndKeepsHandLines)
{
    const int view = Line(QStringLiteral("A"));
    frame->AppendPoint(view, 0.1, 0.1);
    frame->Button(QStringLiteral("btnDrawByHand"))->click();
    TRtSeries* hand = frame->Manager()->CurrentHandLine();
    hand->XData()->Add(0.2);
    hand->YData()->Add(0.3);
    frame->Button(QStringLiteral("btnDrawByHand"))->click();
    frame->ReloadSeries();
    EXPECT_EQ(frame->Manager()->SeriesOf(view)->XData()->Count(), 0);
    ASSERT_TRUE(frame->Manager()->IsUsed(hand->Tag()));
    EXPECT_EQ(hand->XData()->Count(), 1);
}

// A run's start empties the recorded lines; a kept run's line keeps what it drew.
TEST_F(FrameFixture, ReloadExceptKeepsThePointsOfTheKeptViewLines)
{
    TColumnManagerHolder recorded;
    TColumnManager columns;
    T2DSerie kept{columns};
    recorded.serie.Index = 0;
    recorded.serie.Name = QStringLiteral("recorded");
    kept.Index = 7;
    kept.Name = QStringLiteral("kept");
    const int recordedSlot = frame->AddLine(recorded.serie);
    const int keptSlot = frame->AddLine(kept);
    ASSERT_GE(recordedSlot, 0);
    ASSERT_GE(keptSlot, 0);
    for (const int index : {0, 7}) {
        frame->AddPoint(index, 0.1, 0.1);
        frame->AddPoint(index, 0.2, 0.3);
    }
    frame->ReloadSeriesExcept({7});
    EXPECT_EQ(frame->Manager()->SeriesOf(recordedSlot)->XData()->Count(), 0);
    EXPECT_EQ(frame->Manager()->SeriesOf(keptSlot)->XData()->Count(), 2);
}

TEST_F(FrameFixture, RemovingASourceRemovesItsChildren)
{
    const int source = Line(QStringLiteral("A"));
    TSerieSetting child;
    child.Name = QStringLiteral("derived");
    child.Series = new TRtDataSeries(frame->Graph());
    const int slot = frame->Manager()->AddSetting(child, true);
    frame->Manager()->Setting(slot).Parent = source;
    frame->RemoveSeriesAndRefresh(source);
    EXPECT_FALSE(frame->Manager()->IsUsed(source));
    EXPECT_FALSE(frame->Manager()->IsUsed(slot));
}

class FrameViewIndex : public FrameFixture, public ::testing::WithParamInterface<int> { };

// Any index a workbook holds is mapped; a removed line's late points go nowhere,
// not into whatever takes its slot next.
TEST_P(FrameViewIndex, MappedFedAndForgotten)
{
    const int index = GetParam();
    const int slot = Line(QStringLiteral("A"));
    ASSERT_GE(slot, 0);
    // What AddLine records for the view index.
    frame->RemoveSeriesAndRefresh(slot);
    TColumnManagerHolder holder;
    holder.serie.Index = index;
    holder.serie.Name = QStringLiteral("view line");
    const int mapped = frame->AddLine(holder.serie);
    ASSERT_GE(mapped, 0);
    frame->AddPoint(index, 0.5, 0.5);
    EXPECT_EQ(frame->Manager()->SeriesOf(mapped)->XData()->Count(), 1);
    frame->RemoveLine(index);
    const int other = Line(QStringLiteral("B"));
    EXPECT_EQ(other, mapped);
    frame->AddPoint(index, 0.7, 0.7);
    EXPECT_EQ(frame->Manager()->SeriesOf(other)->XData()->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Indexes, FrameViewIndex, ::testing::Values(0, 99, 150, -3));

} // namespace

// Live points arrive as appends: each poll draws the new points and symbols on
// top of the picture, which then equals a full redraw.
TEST_F(FrameFixture, LivePointsAreDrawnOnTopAsAFullRedrawWould)
{
    SetRanges(0, 100, -3, 3);
    const int a = Line(QStringLiteral("A"));
    const int b = Line(QStringLiteral("B"), QStringLiteral("Time"), QStringLiteral("s"), QStringLiteral("V"),
                       QStringLiteral("V"), QStringLiteral("V2"));
    TRtDrawingWorld* world = frame->Graph()->DrawingWorld();
    int n = 0;
    for (int poll = 0; poll < 4; ++poll) {
        for (int k = 0; k < 150; ++k, ++n) {
            frame->AppendPoint(a, n * 0.05, 2 * std::sin(n * 0.07));
            frame->AppendPoint(b, n * 0.05, std::cos(n * 0.3));
        }
        frame->Graph()->Poll()->Execute();
        // The first points lay the axes out anew; later polls draw on top.
        if (poll > 1) {
            EXPECT_FALSE(world->Stale()) << "poll " << poll << " redrew the whole world";
        }
        frame->Graph()->repaint();
    }
    const QImage onTop = world->Image().copy();
    frame->Graph()->InvalidateSeries();
    world->RenderNow();
    EXPECT_EQ(onTop, world->Image());
}
