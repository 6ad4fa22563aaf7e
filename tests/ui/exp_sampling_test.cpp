// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The run controls' tables: which intervals a time limit offers, and what an interval
// and limit turn into for the collector and the filter.

#include <gtest/gtest.h>

#include "engine/sensors/uSensorIDs.h"
#include "ui/exp/uSamplingTables.h"

namespace {

using namespace qlx;

// Both ends are inclusive, so range(0, 6) gives the seven rows 0 through 6, and a `from` above
// `to` gives an empty vector.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// One time limit in seconds and the exact list of interval rows OfferedIntervals must return for
// it. A limit of 0 is the no-limit case, which offers every row 0 through 19.
struct OfferCase {
    const char* name;
    int seconds;
    std::vector<int> offered;
};

class OfferedIntervalsTest : public ::testing::TestWithParam<OfferCase> { };

TEST_P(OfferedIntervalsTest, OnlyIntervalsGivingMoreThanNinePoints)
{
    // The whole vector is compared, so both the order of the rows and where the list stops count.
    // For example, a one-second limit must offer rows 0 through 6 and nothing after them.
    EXPECT_EQ(OfferedIntervals(GetParam().seconds), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Limits, OfferedIntervalsTest,
                         ::testing::Values(OfferCase{"OneSecondStopsAt100ms", 1, range(0, 6)},
                                           OfferCase{"TenSecondsStopsAt1s", 10, range(0, 9)},
                                           OfferCase{"OneMinuteStopsAt5s", 60, range(0, 11)},
                                           OfferCase{"OneHourStopsAt5min", 3600, range(0, 16)},
                                           OfferCase{"NoLimitOffersAll", 0, range(0, 19)}),
                         [](const auto& info) { return std::string(info.param.name); });

// One call to PlanSampling and the whole plan it must return. `row` is the interval row, and `ids`
// holds one sensor ID per channel, six in all. `count` is only read as the point limit in count
// mode.
struct PlanCase {
    const char* name;
    int row;
    std::array<std::int32_t, 6> ids;
    TGatherMode mode;
    int seconds;
    int count;
    TSamplingPlan expected;
};

class PlanSamplingTest : public ::testing::TestWithParam<PlanCase> {
protected:
    // Runs before each case, so every case sees the sensor ID constants as ResetSensorIDConstants
    // leaves them, not as an earlier test left them.
    void SetUp() override { ResetSensorIDConstants(); }
};

TEST_P(PlanSamplingTest, GivesIndexDecimationAndLimits)
{
    const PlanCase& c = GetParam();
    // Each field is checked on its own so that a failure names the field. IntervalMs is a double,
    // such as 1.25, so it is compared with EXPECT_DOUBLE_EQ.
    const TSamplingPlan plan = PlanSampling(c.row, c.ids, c.mode, c.seconds, c.count);
    EXPECT_EQ(plan.SamplingIndex, c.expected.SamplingIndex);
    EXPECT_EQ(plan.Decimation, c.expected.Decimation);
    EXPECT_EQ(plan.TimeLimitMs, c.expected.TimeLimitMs);
    EXPECT_EQ(plan.PointLimit, c.expected.PointLimit);
    EXPECT_DOUBLE_EQ(plan.IntervalMs, c.expected.IntervalMs);
}

// Worked through: in time mode, 10 s at the 100 ms row gives 100 points and a 10500 ms limit, and
// 1 s gives 1500 ms, so the time limit runs half a second past the seconds chosen. A fast sensor
// (65, or 200 on channel 4) moves the collector to index 0, with its 1.25 ms interval, and raises
// the decimation to match the row. The 100 ms row gives 1.25 × 80 = 100, and 10 s at the 10 ms row
// gives 1000 points with decimation 8. Count mode keeps the count as its point limit and sets no
// time limit.
INSTANTIATE_TEST_SUITE_P(
    Choices, PlanSamplingTest,
    ::testing::Values(
        PlanCase{"TenSecondsAt100ms", 6, {2, 3, 0, 0, 0, 0}, TGatherMode::Time, 10, 0, {6, 0, 10500, 100, 100.0}},
        PlanCase{"PhotogateRunsCollectorAtFastestKeepsEighth",
                 3,
                 {65, 0, 0, 0, 0, 0},
                 TGatherMode::Time,
                 10,
                 0,
                 {0, 8, 10500, 1000, 1.25}},
        PlanCase{"SensorAbove128IsFast", 6, {0, 0, 0, 200, 0, 0}, TGatherMode::Time, 1, 0, {0, 80, 1500, 10, 1.25}},
        PlanCase{
            "CountModeHasNoTimeLimit", 6, {2, 0, 0, 0, 0, 0}, TGatherMode::Count, 10, 50000, {6, 0, 0, 50000, 100.0}},
        PlanCase{"NoLimitInTimeMode", 9, {2, 0, 0, 0, 0, 0}, TGatherMode::Time, 0, 0, {9, 0, 0, 0, 1000.0}},
        PlanCase{"NeitherModeSetsNoLimits", 6, {2, 0, 0, 0, 0, 0}, TGatherMode::None, 10, 5, {6, 0, 0, 0, 100.0}},
        PlanCase{"LastIntervalOverflowsSignedRange",
                 19,
                 {2, 0, 0, 0, 0, 0},
                 TGatherMode::Time,
                 0,
                 0,
                 {19, 0, 0, 0, 3600000.0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlanSamplingTest, RowOutsideTheTableChangesNothing)
{
    // Row -1 is below the table, and the plan comes back with both limits at zero even in time
    // mode.
    const TSamplingPlan plan = PlanSampling(-1, {2, 0, 0, 0, 0, 0}, TGatherMode::Time, 10, 0);
    EXPECT_EQ(plan.PointLimit, 0);
    EXPECT_EQ(plan.TimeLimitMs, 0u);
}

TEST(IntervalTextsTest, TwentyTextsWithDefaultInTheTable)
{
    // The default interval text must sit at row 6, the same row the run controls select at start.
    // The first text is the 1.25 ms row and the last is the one-hour row.
    const QStringList texts = IntervalTexts();
    ASSERT_EQ(texts.size(), kIntervalCount);
    EXPECT_EQ(texts.indexOf(DefaultIntervalText()), 6);
    EXPECT_EQ(texts.first(), QString::fromUtf8("1.25 毫秒"));
    EXPECT_EQ(texts.last(), QString::fromUtf8("1 小时"));
    EXPECT_EQ(TimeLimitTexts().size(), kTimeLimitRows);
    EXPECT_EQ(TimeLimitTexts().last(), QString::fromUtf8("不限"));
}

} // namespace
