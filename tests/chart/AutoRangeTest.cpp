// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Automatic ranges: a margin beyond the data and labels at both outer ticks.

#include "chart/math/RtAutoRange.h"
#include "chart/math/TRtAxisScale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;

namespace {

struct RangeCase {
    double lo, hi;
    bool holdLo, holdHi;
};

class AutoRange : public ::testing::TestWithParam<RangeCase> { };

// The labels the axis draws for the range.
std::vector<double> LabelsOf(double lo, double hi)
{
    TRtAxisScale scale;
    scale.PixelLength = 400;
    double a = lo, b = hi;
    scale.EndRounding = RndNothing;
    scale.PrepareScale(a, b, false);
    scale.Start = a;
    scale.Stop = b;
    std::vector<double> labels;
    for (const TRtPlannedLabel& label : BuildLinearTicks(scale, TRtTickOptions()).Labels)
        labels.push_back(label.Value);
    return labels;
}

} // namespace

TEST_P(AutoRange, LeavesAMarginAndLabelsBothEnds)
{
    const RangeCase c = GetParam();
    TRtAxisScale scale;
    scale.EndRounding = RndNothing;
    double lo = c.lo, hi = c.hi;
    RtAutoRange(scale, lo, hi, c.holdLo, c.holdHi);
    const double span = c.hi - c.lo;
    // A held end gets no margin but still goes out to a label.
    if (c.holdLo)
        EXPECT_LE(lo, c.lo);
    else
        EXPECT_LE(lo, c.lo - kRtAutoMargin * span * (1 - 1e-9));
    if (c.holdHi)
        EXPECT_GE(hi, c.hi);
    else
        EXPECT_GE(hi, c.hi + kRtAutoMargin * span * (1 - 1e-9));
    // Not much more than needed: the margin and one label step at most.
    EXPECT_LT(hi - lo, 2 * span);
    const std::vector<double> labels = LabelsOf(lo, hi);
    ASSERT_GE(labels.size(), 2u);
    const double tolerance = 1e-9 * (hi - lo);
    EXPECT_NEAR(labels.front(), lo, tolerance) << lo << " .. " << hi;
    EXPECT_NEAR(labels.back(), hi, tolerance) << lo << " .. " << hi;
}

INSTANTIATE_TEST_SUITE_P(Ranges, AutoRange,
                         ::testing::Values(RangeCase{0, 2, true, false}, RangeCase{0, 9.37, true, false},
                                           RangeCase{-0.37, 4.1, false, false}, RangeCase{1e-3, 7.3e-3, false, false},
                                           RangeCase{-2513, -12, false, false}, RangeCase{0, 123456, true, false},
                                           RangeCase{3.21, 3.29, false, false}, RangeCase{-5, 0, false, true},
                                           RangeCase{-27.3, 21.6, true, false}));

// An end at the origin stays there when held.
TEST(AutoRangeKinds, AHeldEndOnALabelStays)
{
    TRtAxisScale scale;
    double lo = 0, hi = 7.3;
    RtAutoRange(scale, lo, hi, true, false);
    EXPECT_EQ(lo, 0);
    EXPECT_GE(hi, 7.3 * 1.05);
}

TEST(AutoRangeKinds, LogAxesGetTheMarginOnly)
{
    TRtAxisScale scale;
    scale.Scaling = AxLog;
    double lo = 1, hi = 1000;
    RtAutoRange(scale, lo, hi, false, false);
    EXPECT_NEAR(std::log10(lo), -0.15, 1e-12);
    EXPECT_NEAR(std::log10(hi), 3.15, 1e-12);
}
