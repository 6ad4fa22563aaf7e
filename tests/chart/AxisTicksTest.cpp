// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/math/RtHelpers.h"
#include "chart/math/TRtAxisScale.h"
#include "chart/math/TRtDatePlan.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>

using namespace qlx;

namespace {

// A horizontal axis 500 pixels long from pixel 0, prepared for start..stop.
TRtAxisScale Prepared(TRtAxScaling scaling, double start, double stop,
                      TRtAxEndRounding rounding = RndToMajorZoomToMinor)
{
    TRtAxisScale s;
    s.Scaling = scaling;
    s.Vertical = false;
    s.OriginX = 0;
    s.PixelLength = 500;
    s.EndRounding = rounding;
    // PrepareScale runs first so that the scaling chooses its parts (TickPart, LabelPart and the
    // rest) from start..stop.
    s.PrepareScale(start, stop, false);
    s.Start = start;
    s.Stop = stop;
    return s;
}

// Collects the label texts in plan order, so one comparison checks both the texts and their order.
std::vector<QString> Texts(const TRtTickPlan& plan)
{
    std::vector<QString> texts;
    for (const TRtPlannedLabel& l : plan.Labels)
        texts.push_back(l.Text);
    return texts;
}

// Keeps only the values of major ticks, in plan order.
std::vector<double> Majors(const TRtTickPlan& plan)
{
    std::vector<double> values;
    for (const TRtTick& t : plan.Ticks)
        if (t.Major)
            values.push_back(t.Value);
    return values;
}

using Strings = std::vector<QString>;

TEST(LinearTicks, ZeroToTenHasFifthTicksWholeMajorsAndEvenLabels)
{
    TRtAxisScale s = Prepared(AxNormal, 0, 10);
    const TRtTickPlan plan = BuildLinearTicks(s, {});
    // 51 ticks over 0..10 gives a spacing of 10 / 50 = 0.2. Majors fall on each whole number (11
    // of them) and labels fall on every second major.
    EXPECT_EQ(plan.TickCount, 51);
    ASSERT_EQ(plan.Ticks.size(), 51u);
    EXPECT_NEAR(plan.Ticks[1].Value, 0.2, 1e-12);
    // Pixels scale linearly: 0.2 / 10 × 500 = 10.
    EXPECT_EQ(plan.Ticks[1].Pixel, 10);
    EXPECT_EQ(Majors(plan).size(), 11u);
    EXPECT_EQ(Texts(plan), (Strings{"0", "2", "4", "6", "8", "10"}));
    // The last label, 10, sits at the far end of the 500-pixel axis.
    EXPECT_EQ(plan.Labels[5].Pixel, 500);
    EXPECT_FALSE(plan.HasExponentLabel);
}

TEST(LinearTicks, LargeRangeDividesLabelsByTheExponent)
{
    TRtAxisScale s = Prepared(AxNormal, 0, 200000);
    const TRtTickPlan plan = BuildLinearTicks(s, {});
    // With a 0..200000 range, the labels are the values divided by 10^5, so 150000 reads "1.5".
    // The step of 0.5 makes every label show one decimal.
    EXPECT_EQ(Texts(plan), (Strings{"0.0", "0.5", "1.0", "1.5", "2.0"}));
    EXPECT_TRUE(plan.HasExponentLabel);
    // The exponent text carries the power of 5 that the labels were divided by.
    EXPECT_EQ(plan.ExponentText, QStringLiteral("\u00B710\\+5"));
    // 41 ticks over 0..200000 gives a tick every 5000.
    EXPECT_EQ(plan.TickCount, 41);
}

TEST(LinearTicks, SmallRangeShowsThreeDecimals)
{
    TRtAxisScale s = Prepared(AxNormal, 0, 0.01);
    const TRtTickPlan plan = BuildLinearTicks(s, {});
    // A label step of 0.002 needs three decimals, so every label shows three, including the first
    // one, 0.
    EXPECT_EQ(Texts(plan), (Strings{"0.000", "0.002", "0.004", "0.006", "0.008", "0.010"}));
}

TEST(LinearTicks, LabelAtZeroNeverReadsMinusZero)
{
    // A range from -0.6 crosses zero, so one label lands on zero. The test checks that it prints
    // as "0.0" and never as "-0.0".
    TRtAxisScale s = Prepared(AxNormal, -0.6, 0.2);
    const TRtTickPlan plan = BuildLinearTicks(s, {});
    const Strings texts = Texts(plan);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "0.0"), texts.end());
    for (const QString& t : texts)
        EXPECT_NE(t, "-0.0") << t.toStdString();
}

TEST(LinearTicks, ZeroOriginLeavesTheCrossingUnlabelled)
{
    // Covers both an axis that crosses zero and one that starts at zero. In both cases only the
    // zero label is dropped and the other labels remain.
    for (double start : {-5.0, 0.0}) {
        TRtAxisScale s = Prepared(AxNormal, start, 5);
        TRtTickOptions options;
        options.SuppressZeroLabel = true;
        const TRtTickPlan plan = BuildLinearTicks(s, options);
        for (const TRtPlannedLabel& l : plan.Labels)
            EXPECT_NE(l.Value, 0) << "from " << start;
        EXPECT_FALSE(plan.Labels.empty());
    }
}

TEST(LinearTicks, TooCoarseManualPartsFallBackToTheTables)
{
    TRtAxisScale s = Prepared(AxNormal, 0, 10);
    // Parts of 5 ask for fewer than one tick per range, so the builder rejects them. It writes the
    // table value back into s, which the test reads afterwards.
    s.TickPart = 5;
    s.MajorTickPart = 5;
    s.LabelPart = 5;
    const TRtTickPlan plan = BuildLinearTicks(s, {});
    // 0.02 is a fraction of the range: 0.02 × 10 = 0.2 per tick, which gives 10 / 0.2 + 1 = 51
    // ticks.
    EXPECT_DOUBLE_EQ(s.TickPart, 0.02);
    EXPECT_EQ(plan.TickCount, 51);
}

TEST(LinearTicks, HiddenLabelsGiveTicksOnly)
{
    // This is the same 0..200000 range that shows an exponent when labels are on. With labels
    // hidden, the exponent label goes as well.
    TRtAxisScale s = Prepared(AxNormal, 0, 200000);
    TRtTickOptions options;
    options.ShowScaleLabels = false;
    const TRtTickPlan plan = BuildLinearTicks(s, options);
    EXPECT_TRUE(plan.Labels.empty());
    EXPECT_FALSE(plan.HasExponentLabel);
}

TEST(LogTicks, ThreeDecadesTickEveryDigitAndLabelPowers)
{
    TRtAxisScale s = Prepared(AxLog, 1, 1000);
    const TRtTickPlan plan = BuildLogTicks(s, {});
    // Three decades with a tick on every digit: 9 ticks per decade (1..9, 10..90, 100..900) plus
    // the closing 1000 gives 9 × 3 + 1 = 28.
    ASSERT_EQ(plan.Ticks.size(), 28u);
    EXPECT_DOUBLE_EQ(plan.Ticks[1].Value, 2);
    EXPECT_DOUBLE_EQ(plan.Ticks[9].Value, 10);
    EXPECT_DOUBLE_EQ(plan.Ticks[10].Value, 20);
    EXPECT_EQ(Majors(plan), (std::vector<double>{1, 10, 100, 1000}));
    EXPECT_EQ(Texts(plan), (Strings{"1", "10", "100", "1000"}));
    EXPECT_EQ(plan.Ticks.back().Pixel, 500);
    // The log axis puts 10 one decade of three along the axis, at 500 / 3 pixels.
    EXPECT_EQ(plan.Ticks[9].Pixel, RoundToInt(500.0 / 3));
}

TEST(LogTicks, PowerLabelsRaiseTheExponent)
{
    TRtAxisScale s = Prepared(AxLogEE, 1, 1000);
    const TRtTickPlan plan = BuildLogTicks(s, {});
    // AxLogEE writes each label as a power of ten rather than as the number itself.
    EXPECT_EQ(Texts(plan), (Strings{"10\\+ 0", "10\\+ 1", "10\\+ 2", "10\\+ 3"}));
}

TEST(LogTicks, FirstTickIsTheRoundedStart)
{
    // RndToMinor keeps the start at 3 instead of rounding it down to 1. So the first tick is 3
    // itself, not major, at pixel 0, and it carries no label.
    TRtAxisScale s = Prepared(AxLog, 3, 1000, RndToMinor);
    const TRtTickPlan plan = BuildLogTicks(s, {});
    EXPECT_NEAR(plan.Ticks.front().Value, 3, 1e-12);
    EXPECT_FALSE(plan.Ticks.front().Major);
    EXPECT_EQ(plan.Ticks.front().Pixel, 0);
    EXPECT_EQ(Texts(plan), (Strings{"10", "100", "1000"}));
}

TEST(LogTicks, CoarserDecadeFractions)
{
    TRtAxisScale s = Prepared(AxLog, 1, 100);
    s.AutoTicks = false;
    // With automatic ticks off, a TickPart of 0.2 steps by 0.2 of each decade's upper power. In
    // the first decade that is 0.2 × 10 = 2, which gives 2, 4, 6 and 8 before 10.
    s.TickPart = 0.2;
    const TRtTickPlan plan = BuildLogTicks(s, {});
    std::vector<double> values;
    for (const TRtTick& t : plan.Ticks)
        values.push_back(t.Value);
    EXPECT_EQ(values, (std::vector<double>{1, 2, 4, 6, 8, 10, 20, 40, 60, 80, 100}));
}

TEST(LogTicks, SevenDecadesLabelEveryThirdPower)
{
    TRtAxisScale s = Prepared(AxLogEE, 1e-3, 1e4);
    // Over seven decades PrepareScale sets LabelPart to 3, meaning a label on every third power.
    EXPECT_DOUBLE_EQ(s.LabelPart, 3);
    const TRtTickPlan plan = BuildLogTicks(s, {});
    // Labels land on the powers -3, 0 and 3. All eight powers from -3 to 4 remain major ticks.
    EXPECT_EQ(Texts(plan), (Strings{"10\\+ -3", "10\\+ 0", "10\\+ 3"}));
    EXPECT_EQ(Majors(plan).size(), 8u);
}

TEST(LogTicks, HalfDecadeLabels)
{
    TRtAxisScale s = Prepared(AxLog, 1, 100);
    s.AutoTicks = false;
    // A LabelPart below one labels the same place within every decade, here 6 and 60, as well as
    // the powers.
    s.LabelPart = 0.5;
    const TRtTickPlan plan = BuildLogTicks(s, {});
    EXPECT_EQ(Texts(plan), (Strings{"1", "6", "10", "60", "100"}));
}

// One case of the parameterised log-label test. It holds the axis end from 1, the manual tick and
// label parts, and the labels the test expects.
struct LogLabelCase {
    const char* name;
    double stop;
    double tickPart;
    double labelPart;
    Strings labels;
};

class LogLabelParts : public ::testing::TestWithParam<LogLabelCase> { };

// Parts below one label the same places of every decade; whole parts label powers.
TEST_P(LogLabelParts, LabelTheRightTicks)
{
    const LogLabelCase& c = GetParam();
    // Every case starts at 1. Automatic ticks are turned off so that the manual parts set below
    // are used as they are.
    TRtAxisScale s = Prepared(AxLog, 1, c.stop);
    s.AutoTicks = false;
    s.TickPart = c.tickPart;
    s.LabelPart = c.labelPart;
    const TRtTickPlan plan = BuildLogTicks(s, {});
    EXPECT_EQ(Texts(plan), c.labels);
}

// With 0.2 ticks, a label part of 0.4 takes every second tick and 0.3 on digit ticks takes every
// third. A part of 0.5 on 0.2 ticks has no tick to land on, so only the powers get labels. A whole
// part of 2 labels every second power.
INSTANTIATE_TEST_SUITE_P(
    LogTicks, LogLabelParts,
    ::testing::Values(
        LogLabelCase{"FifthTicksLabelEverySecondInEachDecade", 100, 0.2, 0.4, {"1", "4", "8", "10", "40", "80", "100"}},
        LogLabelCase{"DigitTicksLabelEveryThirdInEachDecade", 100, 0.1, 0.3, {"1", "4", "7", "10", "40", "70", "100"}},
        LogLabelCase{"FifthTicksWithHalfDecadesFindNoMiddleTick", 100, 0.2, 0.5, {"1", "10", "100"}},
        LogLabelCase{"WholePartOfTwoLabelsEverySecondPower", 1000, 0.1, 2, {"1", "100"}}),
    [](const ::testing::TestParamInfo<LogLabelCase>& info) { return std::string(info.param.name); });

TEST(LogTicks, SubUnitValuesReadAsDecimals)
{
    TRtAxisScale s = Prepared(AxLog, 0.001, 0.1);
    const TRtTickPlan plan = BuildLogTicks(s, {});
    // Values below one read as plain decimals in AxLog scaling, not as powers.
    EXPECT_EQ(Texts(plan), (Strings{"0.001", "0.01", "0.1"}));
}

TEST(LogTicks, TheSmallestDecadesNeverReadZero)
{
    TRtAxisScale s = Prepared(AxLog, 1e-16, 1e-13);
    const TRtTickPlan plan = BuildLogTicks(s, {});
    // The expected texts show that the two smallest powers are written in E notation, while 1e-14
    // and 1e-13 are written as decimals. None of them reads as zero.
    EXPECT_EQ(Texts(plan), (Strings{"1E-16", "1E-15", "0.00000000000001", "0.0000000000001"}));
}

TEST(LogTicks, ManyDecadesLabelEveryGroupWhereverTheAxisStarts)
{
    // Fifteen decades with RndToMajor. Majors group every sixth power and are aligned on 10^0, so
    // they fall on 1e-6, 1 and 1e6 even though the axis starts at 1e-10.
    TRtAxisScale s = Prepared(AxLogEE, 1e-10, 1e5, RndToMajor);
    const TRtTickPlan plan = BuildLogTicks(s, {});
    EXPECT_EQ(plan.Ticks.size(), 17u);
    EXPECT_EQ(Majors(plan), (std::vector<double>{1e-6, 1, 1e6}));
    EXPECT_EQ(Texts(plan), (Strings{"10\\+ -6", "10\\+ 0", "10\\+ 6"}));
}

TEST(RubricTicks, LabelsNameTheIntervalAfterTheirTick)
{
    TRtAxisScale s = Prepared(AxRubrics, 0, 3);
    TRtTickOptions options;
    options.Rubrics = {"a", "b", "c"};
    // Three rubrics on 0..3 give ticks at the four category boundaries. Each label names the
    // interval that follows its tick, so the closing tick gets an empty text.
    const TRtTickPlan plan = BuildRubricTicks(s, options);
    ASSERT_EQ(plan.Ticks.size(), 4u);
    EXPECT_EQ(Texts(plan), (Strings{"a", "b", "c", ""}));
    // LabelShift moves labels by half a category into their interval: 500 / 3 / 2 ≈ 83 pixels.
    EXPECT_EQ(plan.LabelShift, RoundToInt(500.0 / 3 / 2));
    EXPECT_EQ(Majors(plan).size(), 4u);
}

TEST(RubricTicks, EmptyRangeGrowsByOneCategory)
{
    // A scale that is never prepared, with Start equal to Stop, so it has zero width.
    TRtAxisScale s;
    s.Scaling = AxRubrics;
    s.Start = 2;
    s.Stop = 2;
    s.PixelLength = 100;
    const TRtTickPlan plan = BuildRubricTicks(s, {});
    // The builder raises Stop by one category, from 2 to 3, writes it back into s and reports this
    // through StopRaised.
    EXPECT_TRUE(plan.StopRaised);
    EXPECT_DOUBLE_EQ(s.Stop, 3);
}

// ---------------------------------------------------------------- date-times

double Days(int y, int mo, int d, int h = 0, int mi = 0, int sec = 0, int ms = 0)
{
    // Converts a UTC date and time to the day count used by date axes.
    return DaysFromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, sec, ms), Qt::UTC));
}

TEST(DateTimes, DayZeroIsTheEndOf1899)
{
    // Day zero is midnight on 30 December 1899. Midday on 1 January 1900 is two and a half days
    // later, which is 2.5.
    EXPECT_EQ(DateTimeFromDays(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(Days(1900, 1, 1, 12), 2.5);
    // A negative fraction counts back from day zero: -0.25 is six hours before midnight, which is
    // 18:00 on the 29th.
    EXPECT_EQ(DateTimeFromDays(-0.25), QDateTime(QDate(1899, 12, 29), QTime(18, 0), Qt::UTC));
}

// The expected row of the date plan for one span. It holds the tick units and steps, the widened
// ends and the tick count.
struct PlanCase {
    const char* name;
    double start, stop;
    bool zoomed;
    TRtDateUnit minorUnit, majorUnit;
    int minorStep, majorStep, labelStep;
    double wantStart, wantStop;
    int tickCount;
};

class DatePlan : public testing::TestWithParam<PlanCase> { };

TEST_P(DatePlan, ChoosesTheRowAndTrimsTheEnds)
{
    const PlanCase& c = GetParam();
    TRtDatePlan plan;
    double start = c.start, stop = c.stop;
    // PlanDateTicks widens start and stop in place to whole units. The expected ends are compared
    // as date-times rather than as raw day counts.
    PlanDateTicks(start, stop, c.zoomed, plan);
    EXPECT_EQ(plan.MinorUnit, c.minorUnit);
    EXPECT_EQ(plan.MajorUnit, c.majorUnit);
    EXPECT_EQ(plan.MinorStep, c.minorStep);
    EXPECT_EQ(plan.MajorStep, c.majorStep);
    EXPECT_EQ(plan.LabelStep, c.labelStep);
    EXPECT_EQ(DateTimeFromDays(start), DateTimeFromDays(c.wantStart));
    EXPECT_EQ(DateTimeFromDays(stop), DateTimeFromDays(c.wantStop));
    EXPECT_EQ(plan.TickCount, c.tickCount);
    // Ticks are evenly spaced in days: the widened span divided by TickCount - 1 intervals.
    EXPECT_DOUBLE_EQ(plan.TickSpacing, (stop - start) / (plan.TickCount - 1));
}

// For the decades case, 1983..2013 widens to 1980..2020 and one-year ticks give 40 + 1 = 41. For
// the centuries case, 1100..2500 in 25-year ticks gives 1400 / 25 + 1 = 57.
INSTANTIATE_TEST_SUITE_P(
    Spans, DatePlan,
    testing::Values(PlanCase{"centuries", Days(1150, 6, 1), Days(2480, 1, 1), false, DuYear, DuYear, 25, 100, 500,
                             Days(1100, 1, 1), Days(2500, 1, 1), 57},
                    PlanCase{"three_centuries_zoomed", Days(1710, 6, 1), Days(1960, 2, 1), true, DuYear, DuYear, 10, 50,
                             100, Days(1710, 1, 1), Days(1970, 1, 1), 27},
                    PlanCase{"decades", Days(1983, 5, 5), Days(2013, 1, 1), false, DuYear, DuYear, 1, 10, 10,
                             Days(1980, 1, 1), Days(2020, 1, 1), 41},
                    PlanCase{"three_years_tick_monthly", Days(2019, 3, 15), Days(2022, 2, 10), false, DuYear, DuMonth,
                             1, 12, 1, Days(2019, 1, 1), Days(2023, 1, 1), 49},
                    PlanCase{"three_months_tick_daily", Days(2021, 1, 10), Days(2021, 4, 10), false, DuMonth, DuDay, 1,
                             1, 1, Days(2021, 1, 1), Days(2021, 5, 1), 121},
                    PlanCase{"half_a_year_ticks_months", Days(2021, 1, 10), Days(2021, 7, 10), false, DuMonth, DuMonth,
                             1, 3, 3, Days(2021, 1, 1), Days(2021, 10, 1), 10},
                    PlanCase{"three_weeks_weekly_majors", Days(2021, 3, 1, 5), Days(2021, 3, 21, 7), false, DuDay,
                             DuDay, 7, 1, 1, Days(2021, 3, 1), Days(2021, 3, 22), 22},
                    PlanCase{"a_day_and_a_half", Days(2021, 3, 1, 5, 10), Days(2021, 3, 2, 17), false, DuHour, DuHour,
                             1, 6, 4, Days(2021, 3, 1, 0), Days(2021, 3, 2, 18), 43},
                    PlanCase{"five_days", Days(2021, 3, 1, 5, 10), Days(2021, 3, 6, 2), false, DuDay, DuHour, 3, 24, 2,
                             Days(2021, 3, 1), Days(2021, 3, 7), 49},
                    PlanCase{"eight_hours", Days(2021, 3, 1, 5, 10), Days(2021, 3, 1, 13, 2), false, DuHour, DuMinute,
                             15, 60, 3, Days(2021, 3, 1, 5), Days(2021, 3, 1, 14), 37},
                    PlanCase{"forty_minutes", Days(2021, 3, 1, 5, 10, 20), Days(2021, 3, 1, 5, 50, 10), false, DuMinute,
                             DuMinute, 1, 5, 15, Days(2021, 3, 1, 5, 10), Days(2021, 3, 1, 5, 55), 46},
                    PlanCase{"forty_minutes_zoomed", Days(2021, 3, 1, 5, 12, 20), Days(2021, 3, 1, 5, 52, 10), true,
                             DuMinute, DuMinute, 1, 5, 15, Days(2021, 3, 1, 5, 12), Days(2021, 3, 1, 5, 53), 42},
                    PlanCase{"six_minutes", Days(2021, 3, 1, 5, 10, 20), Days(2021, 3, 1, 5, 16, 10), false, DuMinute,
                             DuSecond, 10, 60, 2, Days(2021, 3, 1, 5, 10), Days(2021, 3, 1, 5, 17), 43},
                    PlanCase{"forty_seconds", Days(2021, 3, 1, 5, 10, 2, 300), Days(2021, 3, 1, 5, 10, 41, 800), false,
                             DuSecond, DuSecond, 1, 10, 20, Days(2021, 3, 1, 5, 10, 0), Days(2021, 3, 1, 5, 10, 50),
                             51},
                    PlanCase{"two_seconds", Days(2021, 3, 1, 12, 0, 0), Days(2021, 3, 1, 12, 0, 2), false, DuSecond,
                             DuMillisecond, 100, 1000, 1, Days(2021, 3, 1, 12), Days(2021, 3, 1, 12, 0, 2), 21},
                    PlanCase{"equal_ends_span_a_second", Days(2021, 3, 1, 12), Days(2021, 3, 1, 12), false,
                             DuMillisecond, DuMillisecond, 50, 500, 1000, Days(2021, 3, 1, 12),
                             Days(2021, 3, 1, 12, 0, 1), 21},
                    PlanCase{"thirty_milliseconds", Days(2021, 3, 1, 12, 0, 0, 3), Days(2021, 3, 1, 12, 0, 0, 33),
                             false, DuMillisecond, DuMillisecond, 1, 25, 25, Days(2021, 3, 1, 12, 0, 0, 0),
                             Days(2021, 3, 1, 12, 0, 0, 50), 51}),
    [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(DatePlan, TenThousandYearsKeepThePreviousPlan)
{
    TRtDatePlan plan;
    plan.MinorUnit = DuHour;
    plan.MajorUnit = DuHour;
    // 12000 years is beyond the largest row, so ChooseDatePlan returns false and leaves the
    // previous plan untouched. 9000 years is accepted and switches the plan to years.
    EXPECT_FALSE(ChooseDatePlan(365.25 * 12000, plan));
    EXPECT_EQ(plan.MajorUnit, DuHour);
    EXPECT_TRUE(ChooseDatePlan(365.25 * 9000, plan));
    EXPECT_EQ(plan.MajorUnit, DuYear);
}

TEST(DatePlan, FortyFourRowsCoverEverySpanBelowTenThousandYears)
{
    // Sweeps spans from 1e-8 days up to just below 10000 years, growing 7% each step. Every span
    // must find a row. MinorStep starts at -1 so that the plan cannot already match.
    for (double days = 1e-8; days < 365.25 * 9999; days *= 1.07) {
        TRtDatePlan plan;
        plan.MinorStep = -1;
        EXPECT_TRUE(ChooseDatePlan(days, plan)) << days;
    }
}

// Ticks of a date axis, labelled in a fixed locale.
TRtTickPlan DateTicks(double start, double stop, bool vertical = false)
{
    TRtAxisScale s;
    s.Scaling = AxDateTime;
    s.Vertical = vertical;
    s.OriginX = 0;
    s.OriginY = 0;
    s.PixelLength = 600;
    s.PrepareScale(start, stop, false);
    s.Start = start;
    s.Stop = stop;
    TRtTickOptions options;
    options.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return BuildDateTicks(s, options);
}

TEST(DateTicks, YearsStandCentredInTheirYear)
{
    const TRtTickPlan plan = DateTicks(Days(2019, 3, 15), Days(2022, 2, 10));
    // Monthly ticks from January 2019 to January 2023 give 4 × 12 + 1 = 49, and the five Januaries
    // are the majors.
    EXPECT_EQ(plan.Ticks.size(), 49u);
    EXPECT_EQ(Majors(plan).size(), 5u);
    EXPECT_EQ(Texts(plan), (Strings{"2019", "2020", "2021", "2022"}));
    EXPECT_TRUE(plan.LabelsCentred);
    // The 2019 label halfway between the Januaries of 2019 and 2020.
    EXPECT_EQ(plan.Labels[0].Pixel, plan.Ticks[12].Pixel / 2);
    const TRtTickPlan side = DateTicks(Days(2019, 3, 15), Days(2022, 2, 10), true);
    // The vertical axis also labels 2023, the year that starts at the widened stop.
    EXPECT_EQ(Texts(side), (Strings{"2019", "2020", "2021", "2022", "2023"}));
}

TEST(DateTicks, TwoSecondsTickEveryTenthAndLabelWholeSeconds)
{
    const TRtTickPlan plan = DateTicks(Days(2021, 3, 1, 12), Days(2021, 3, 1, 12, 0, 2));
    // Over 2 seconds, 100-millisecond ticks give 21 ticks and three whole-second majors. Tick 10,
    // at one second, sits at 600 / 2 = 300 pixels.
    EXPECT_EQ(plan.Ticks.size(), 21u);
    EXPECT_EQ(Majors(plan).size(), 3u);
    EXPECT_EQ(Texts(plan), (Strings{"12:00:00", "12:00:01", "12:00:02"}));
    EXPECT_EQ(plan.Ticks[10].Pixel, 300);
}

TEST(DateTicks, MillisecondLabelsDropTrailingZeros)
{
    const TRtTickPlan plan = DateTicks(Days(2021, 3, 1, 12, 0, 0, 20), Days(2021, 3, 1, 12, 0, 0, 290));
    // Labels every 250 ms print only as many fraction digits as they need: 0.0, 0.25 and 0.5.
    EXPECT_EQ(Texts(plan), (Strings{"12:00:00.0", "12:00:00.25", "12:00:00.5"}));
    // Only trailing zeros go: a zero inside the milliseconds stays.
    const TRtTickPlan fine = DateTicks(Days(2021, 3, 1, 12, 0, 0, 200), Days(2021, 3, 1, 12, 0, 0, 205));
    EXPECT_EQ(Texts(fine), (Strings{"12:00:00.2", "12:00:00.205"}));
}

TEST(DateTicks, WeeklyMajorsOnMondaysAndDayLabels)
{
    const TRtTickPlan plan = DateTicks(Days(2021, 3, 1, 5), Days(2021, 3, 21, 7));
    EXPECT_EQ(plan.Ticks.size(), 22u);
    // Daily ticks with majors seven days apart, on 1, 8, 15 and 22 March. The stop is widened to
    // 22 March.
    EXPECT_EQ(Majors(plan),
              (std::vector<double>{Days(2021, 3, 1), Days(2021, 3, 8), Days(2021, 3, 15), Days(2021, 3, 22)}));
    EXPECT_EQ(Texts(plan), (Strings{"3/1", "3/8", "3/15", "3/22"}));
}

TEST(DateTicks, MonthNamesShortOnlyBeyondThreeMonths)
{
    const TRtTickPlan quarter = DateTicks(Days(2021, 1, 10), Days(2021, 3, 20));
    // Spans of up to three months name the months in full. The half-year span uses short names on
    // its quarterly labels.
    EXPECT_EQ(Texts(quarter), (Strings{"January", "February", "March"}));
    const TRtTickPlan half = DateTicks(Days(2021, 1, 10), Days(2021, 7, 10));
    EXPECT_EQ(Texts(half), (Strings{"Jan", "Apr", "Jul", "Oct"}));
}

TEST(DateTicks, HourLabels)
{
    const TRtTickPlan plan = DateTicks(Days(2021, 3, 1, 5, 10), Days(2021, 3, 2, 17));
    // Labels fall every twelve hours. The six-hourly majors from 00:00 on the first day to 18:00
    // on the second number eight.
    EXPECT_EQ(Texts(plan), (Strings{"00:00", "12:00", "00:00", "12:00"}));
    EXPECT_EQ(Majors(plan).size(), 8u);
}

TEST(DayLabelFormat, DropsTheYearAndItsSeparator)
{
    // The day format is the locale's short date with the year and its separator removed, as the US
    // "M/d" and German "dd.MM" results show.
    EXPECT_EQ(DayLabelFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "M/d");
    EXPECT_EQ(DayLabelFormat(QLocale(QLocale::German, QLocale::Germany)), "dd.MM");
    EXPECT_EQ(DayLabelFormat(QLocale(QLocale::Chinese, QLocale::China)), "M/d");
}

} // namespace
