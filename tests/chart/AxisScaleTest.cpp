// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/math/RtMessages.h"
#include "chart/math/TRtAxisScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qlx;

namespace {

// Expected ends, exponents and parts of a linear scale after PrepareScale. The parts read in units
// of ten to RangeExponent: the steps 0.2, 1 and 2 appear as 0.2, 1 and 2 at exponent 0, and as
// 0.02, 0.1 and 0.2 at exponent 1.
struct LinearCase {
    const char* name;
    double start, stop;
    TRtAxEnd startEnd, stopEnd;
    TRtAxEndRounding rounding;
    bool zoomed;
    int extraDigits;
    double wantStart, wantStop;
    int rangeExponent;
    double tickPart, majorPart, labelPart;
    int labelExponent, labelDecimals;
    bool exponentLabel;
};

class PrepareLinearScale : public testing::TestWithParam<LinearCase> { };

TEST_P(PrepareLinearScale, RoundsEndsAndDerivesParts)
{
    const LinearCase& c = GetParam();
    TRtAxisScale s;
    s.StartEnd = c.startEnd;
    s.StopEnd = c.stopEnd;
    s.EndRounding = c.rounding;
    s.ExtraDigits = c.extraDigits;
    double start = c.start, stop = c.stop;
    s.PrepareScale(start, stop, c.zoomed);
    // Ends may carry rounding noise and are compared within 1e-12; parts must match to the last
    // few bits.
    EXPECT_NEAR(start, c.wantStart, 1e-12);
    EXPECT_NEAR(stop, c.wantStop, 1e-12);
    EXPECT_EQ(s.RangeExponent, c.rangeExponent);
    EXPECT_DOUBLE_EQ(s.TickPart, c.tickPart);
    EXPECT_DOUBLE_EQ(s.MajorTickPart, c.majorPart);
    EXPECT_DOUBLE_EQ(s.LabelPart, c.labelPart);
    EXPECT_EQ(s.LabelExponent, c.labelExponent);
    EXPECT_EQ(s.LabelDecimals, c.labelDecimals);
    EXPECT_EQ(s.UseExponentLabel, c.exponentLabel);
}

// Short aliases keep each table row on a couple of lines.
constexpr auto A = AxAutoRange;
constexpr auto F = AxFixed;

INSTANTIATE_TEST_SUITE_P(
    Ranges, PrepareLinearScale,
    testing::Values(LinearCase{"minor_rounding_takes_0_2_steps", 0.3, 9.7, A, A, RndToMinor, false, 0, 0.2, 9.8, 0, 0.2,
                               1, 2, 0, 0, false},
                    LinearCase{"major_rounding_takes_whole_units", 0.3, 9.7, A, A, RndToMajor, false, 0, 0, 10, 1, 0.02,
                               0.1, 0.2, 1, 1, false},
                    LinearCase{"zoomed_axis_rounds_to_minor", 0.3, 9.7, A, A, RndToMajorZoomToMinor, true, 0, 0.2, 9.8,
                               0, 0.2, 1, 2, 0, 0, false},
                    LinearCase{"unzoomed_axis_rounds_to_major", 0.3, 9.7, A, A, RndToMajorZoomToMinor, false, 0, 0, 10,
                               1, 0.02, 0.1, 0.2, 1, 1, false},
                    LinearCase{"zoomed_axis_keeps_its_ends", 0.3, 9.7, A, A, RndToMajorZoomToNothing, true, 0, 0.3, 9.7,
                               0, 0.2, 1, 2, 0, 0, false},
                    LinearCase{"no_rounding", 0.3, 9.7, A, A, RndNothing, false, 0, 0.3, 9.7, 0, 0.2, 1, 2, 0, 0,
                               false},
                    LinearCase{"hundred_labels_every_20", 0, 100, A, A, RndToMajorZoomToMinor, false, 0, 0, 100, 2,
                               0.02, 0.1, 0.2, 2, 1, false},
                    LinearCase{"large_range_uses_exponent_label", 0, 200000, A, A, RndToMajorZoomToMinor, false, 0, 0,
                               200000, 5, 0.05, 0.25, 0.5, 5, 1, true},
                    LinearCase{"small_range_three_decimals", 0, 0.01, A, A, RndToMajorZoomToMinor, false, 0, 0, 0.01,
                               -2, 0.02, 0.1, 0.2, -2, 1, false},
                    LinearCase{"tiny_range_uses_exponent_label", 0, 0.001, A, A, RndToMajorZoomToMinor, false, 0, 0,
                               0.001, -3, 0.02, 0.1, 0.2, -3, 1, true},
                    LinearCase{"equal_automatic_ends_widen_both", 5, 5, A, A, RndToMajorZoomToMinor, false, 0, 4, 6, 0,
                               0.05, 0.25, 0.5, 0, 1, false},
                    LinearCase{"equal_fixed_ends_widen_stop", 5, 5, F, F, RndToMajorZoomToMinor, false, 0, 5, 6, 0,
                               0.02, 0.1, 0.2, 0, 1, false},
                    LinearCase{"equal_zero_ends_widen_by_one", 0, 0, A, F, RndToMajorZoomToMinor, false, 0, -1, 0, 0,
                               0.02, 0.1, 0.2, 0, 1, false},
                    LinearCase{"reversed_range_becomes_0_to_100", 10, 5, A, A, RndToMajorZoomToMinor, false, 0, 0, 100,
                               2, 0.02, 0.1, 0.2, 2, 1, false},
                    LinearCase{"extra_digits_show_decimals", 0, 100, A, A, RndToMajorZoomToMinor, false, 2, 0, 100, 2,
                               0.02, 0.1, 0.2, 2, 4, false},
                    LinearCase{"negative_start_below_one", -0.6, 0.2, A, A, RndToMajorZoomToMinor, false, 0, -0.6, 0.2,
                               -1, 0.2, 1, 2, -1, 0, false}),
    [](const testing::TestParamInfo<LinearCase>& info) { return std::string(info.param.name); });

// With AutoTicks off, the parts set by hand survive, while the ends are still rounded by the
// default rounding from 0.3..9.7 to 0..10.
TEST(PrepareLinearScale, ManualTicksKeepTheirParts)
{
    TRtAxisScale s;
    s.AutoTicks = false;
    s.TickPart = 0.3;
    s.MajorTickPart = 0.6;
    s.LabelPart = 1.2;
    double start = 0.3, stop = 9.7;
    s.PrepareScale(start, stop, false);
    EXPECT_DOUBLE_EQ(start, 0);
    EXPECT_DOUBLE_EQ(stop, 10);
    EXPECT_DOUBLE_EQ(s.TickPart, 0.3);
    EXPECT_DOUBLE_EQ(s.MajorTickPart, 0.6);
}

TEST(FormatScaleValue, LabelTexts)
{
    // The scale object is reused: each PrepareScale recomputes the label format from the new
    // range, while ExtraDigits stays set once given.
    TRtAxisScale s;
    double start = 0, stop = 100;
    s.PrepareScale(start, stop, false);
    EXPECT_EQ(s.FormatScaleValue(20), "20");
    start = 0, stop = 200000;
    s.PrepareScale(start, stop, false);
    // With the exponent label at ten to the fifth, 150000 prints as 1.5.
    EXPECT_EQ(s.FormatScaleValue(150000), "1.5");
    start = 0, stop = 0.01;
    s.PrepareScale(start, stop, false);
    EXPECT_EQ(s.FormatScaleValue(0.002), "0.002");
    s.ExtraDigits = 2;
    start = 0, stop = 100;
    s.PrepareScale(start, stop, false);
    EXPECT_EQ(s.FormatScaleValue(20), "20.00");
    // A computed zero a hair below 0 still reads as zero.
    EXPECT_EQ(s.FormatScaleValue(-1.1e-16), "0.00");
}

// Expected ends of a log scale after PrepareScale, with its exponent and parts.
struct LogCase {
    const char* name;
    double start, stop;
    TRtAxEndRounding rounding;
    double wantStart, wantStop;
    int rangeExponent;
    double tickPart, majorPart, labelPart;
};

class PrepareLogScale : public testing::TestWithParam<LogCase> { };

TEST_P(PrepareLogScale, RoundsEndsToDecadesOrTicks)
{
    const LogCase& c = GetParam();
    TRtAxisScale s;
    s.Scaling = AxLog;
    s.EndRounding = c.rounding;
    double start = c.start, stop = c.stop;
    s.PrepareScale(start, stop, false);
    EXPECT_DOUBLE_EQ(start, c.wantStart);
    EXPECT_DOUBLE_EQ(stop, c.wantStop);
    EXPECT_EQ(s.RangeExponent, c.rangeExponent);
    EXPECT_DOUBLE_EQ(s.TickPart, c.tickPart);
    EXPECT_DOUBLE_EQ(s.MajorTickPart, c.majorPart);
    EXPECT_DOUBLE_EQ(s.LabelPart, c.labelPart);
    // LogStart must hold the decimal logarithm of the rounded start.
    EXPECT_DOUBLE_EQ(s.LogStart, std::log10(c.wantStart));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PrepareLogScale,
    testing::Values(LogCase{"three_decades_to_major", 2, 700, RndToMajor, 1, 1000, 3, 0.1, 1, 1},
                    LogCase{"three_decades_to_minor", 3.3, 700, RndToMinor, 3, 700, 2, 0.1, 1, 1},
                    LogCase{"non_positive_start_is_1e_minus_10", 0, 100, RndToMajor, 1e-10, 100, 12, 0.1, 1, 3},
                    LogCase{"non_positive_stop_is_1", 1e-3, -5, RndToMajor, 1, 10, 1, 0.1, 1, 1},
                    LogCase{"many_decades_group_by_six", 1e-10, 1e5, RndToMajor, 1e-10, 1e6, 16, 1, 6, 6},
                    // An end below 1 rounds to its own decade, never a decade beyond it.
                    LogCase{"stop_below_one_keeps_its_decade", 1e-20, 3e-3, RndToMajor, 1e-20, 1e-2, 18, 1, 6, 6},
                    LogCase{"start_below_one_rounds_down_one_decade", 3e-12, 1e5, RndToMajor, 1e-12, 1e6, 18, 1, 6, 6},
                    LogCase{"huge_range_thirds_of_groups", 1e-100, 1e100, RndNothing, 1e-100, 1e100, 200, 22, 66, 66}),
    [](const testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

TEST(PrepareOtherScales, RubricsRoundToWholeCategories)
{
    TRtAxisScale s;
    s.Scaling = AxRubrics;
    double start = 0.4, stop = 2.5;
    s.PrepareScale(start, stop, false);
    EXPECT_DOUBLE_EQ(start, 0);
    EXPECT_DOUBLE_EQ(stop, 3);
    EXPECT_EQ(s.RangeExponent, 0);
    EXPECT_DOUBLE_EQ(s.TickPart, 1);
    start = 5, stop = 1;
    s.PrepareScale(start, stop, false);
    EXPECT_DOUBLE_EQ(start, 1);
    EXPECT_DOUBLE_EQ(stop, 10);
}

struct PixelCase {
    const char* name;
    TRtAxScaling scaling;
    bool vertical, twisted;
    double value;
    int pixel;
};

class ValueToPixel : public testing::TestWithParam<PixelCase> { };

// Axis from pixel 10, 100 pixels long: linear 0..50, log 1..100.
TRtAxisScale PixelScale(const PixelCase& c)
{
    TRtAxisScale s;
    s.Scaling = c.scaling;
    s.Vertical = c.vertical;
    s.Twisted = c.twisted;
    s.OriginX = 10;
    s.OriginY = 10;
    s.PixelLength = 100;
    if (c.scaling == AxLog || c.scaling == AxLogEE) {
        s.Start = 1;
        s.Stop = 100;
        s.LogStart = 0;
        s.LogStop = 2;
        s.ValuePerPixel = 0.02;
    } else {
        s.Start = 0;
        s.Stop = 50;
        s.ValuePerPixel = 0.5;
    }
    return s;
}

TEST_P(ValueToPixel, MapsAndMapsBack)
{
    const PixelCase& c = GetParam();
    const TRtAxisScale s = PixelScale(c);
    EXPECT_EQ(s.ValueToPixel(c.value), c.pixel);
    // Only positive whole values are mapped back. Half values land on a rounded pixel, and zero or
    // negative values have no logarithm, so they cannot come back unchanged.
    if (c.pixel != -1000 && c.value > 0 && std::fabs(c.value - std::round(c.value)) < 1e-12) {
        EXPECT_NEAR(s.PixelToValue(c.pixel), c.value, 1e-9);
    }
}

// A NaN input must yield the failure pixel -1000, as must an overflowing one.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Values, ValueToPixel,
                         testing::Values(PixelCase{"horizontal_start", AxNormal, false, false, 0, 10},
                                         PixelCase{"horizontal_stop", AxNormal, false, false, 50, 110},
                                         PixelCase{"half_rounds_down_to_even", AxNormal, false, false, 1.25, 12},
                                         PixelCase{"half_rounds_up_to_even", AxNormal, false, false, 1.75, 14},
                                         PixelCase{"vertical_grows_upwards", AxNormal, true, false, 0, 110},
                                         PixelCase{"vertical_stop_at_top", AxNormal, true, false, 50, 10},
                                         PixelCase{"twisted_vertical_grows_down", AxNormal, true, true, 50, 110},
                                         PixelCase{"twisted_horizontal_runs_left", AxNormal, false, true, 50, 10},
                                         PixelCase{"date_time_is_linear", AxDateTime, false, false, 25, 60},
                                         PixelCase{"rubrics_are_linear", AxRubrics, false, false, 15, 40},
                                         PixelCase{"log_decade", AxLog, false, false, 10, 60},
                                         PixelCase{"log_stop", AxLogEE, false, false, 100, 110},
                                         PixelCase{"log_vertical", AxLog, true, false, 10, 60},
                                         PixelCase{"log_zero_before_start", AxLog, false, false, 0, 9},
                                         PixelCase{"log_negative_vertical_below_start", AxLog, true, false, -3, 111},
                                         PixelCase{"log_zero_twisted_vertical", AxLog, true, true, 0, 9},
                                         PixelCase{"nan_fails", AxNormal, false, false, kNan, -1000},
                                         PixelCase{"overflow_fails", AxNormal, false, false, 1e300, -1000}),
                         [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

TEST(PixelToValue, UnknownScalingRaisesTheFixedText)
{
    TRtAxisScale s;
    // A scaling value outside the known enumerators: ValueToPixel answers -1000, and PixelToValue
    // throws EConvertError carrying exactly this text.
    s.Scaling = static_cast<TRtAxScaling>(9);
    EXPECT_EQ(s.ValueToPixel(1), -1000);
    try {
        s.PixelToValue(5);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Axis scaling not supportet");
    }
}

TEST(PixelToValue, LogOverflowGivesTheMaximum)
{
    TRtAxisScale s;
    s.Scaling = AxLog;
    s.Vertical = false;
    s.OriginX = 0;
    s.LogStart = 300;
    s.ValuePerPixel = 10;
    // At 10 decades a pixel from a start of ten to the 300th, pixel 100 lies far past what a
    // double holds; the result is the finite maximum 1.7e308.
    EXPECT_DOUBLE_EQ(s.PixelToValue(100), 1.7e308);
}

} // namespace
