// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sample filter's chain, step by step, as tables of frames.

#include "AcquisitionFakes.h"

#include "engine/acquisition/TFilter.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uAppXML.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/sensors/uSensorIDs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

using namespace qlx;
using qlxtest::FakeLink;
using qlxtest::FakeSensors;
using qlxtest::MakeFrame;

namespace {

// Fixture: one globals scope, fake sensors with sensor 1 in channel 1, and a fake link that parses
// through a Ver35 parser; the filter over them is built on first use, and its limit and
// single-shot callbacks are counted.
class FilterTest : public ::testing::Test {
protected:
    FilterTest()
    {
        ResetSensorIDConstants();
        // The link must have its parser before the filter sends anything through it.
        link.SetParser(&parser);
        // Sensor 1 goes both into the fake sensors and into slot 1 of the slot table, so both
        // views agree on channel 1.
        sensors->Plug(1, 1);
        setSlotSensor(1, 1);
    }

    TFilter& filter()
    {
        // Built only on first use, so a test may finish setting up the fixture first; the context
        // keeps pointers into the globals, so later changes to SamplingIndex and the tables are
        // still seen.
        if (!m_filter) {
            TFilterContext context;
            context.Settings = &scope.globals();
            context.Slots = &scope.globals().SensorSlots;
            context.Sensors = sensors;
            context.Link = &link;
            // Captures this rather than the value, so the filter reads triggerSocket each time and
            // a later assignment, such as 7 for photogate sync, takes effect.
            context.TriggerSocket = [this] { return triggerSocket; };
            m_filter = std::make_unique<TFilter>(std::move(context));
            // A test may replace these callbacks, and the counters then stop counting.
            m_filter->SetOnLimitReached([this] { ++limitEvents; });
            m_filter->SetOnSingleShotDone([this] { ++singleShotEvents; });
        }
        return *m_filter;
    }

    void setSlotSensor(int slot, std::int32_t id)
    {
        // Writes under an exclusive hold of SlotLock, the same lock the tests expect the filter's
        // reset to read the table under.
        std::unique_lock lock(scope.globals().SensorSlots.SlotLock);
        scope.globals().SensorSlots.Slot(slot).SensorID = id;
    }

    // Value of channel 1 after the chain, or nothing when the frame was dropped or
    // the node emptied.
    std::optional<double> pass(std::uint32_t time, double value, std::int32_t id = 1)
    {
        // Each row is channel, sensor ID, time, value.
        TFrameNodes frame = MakeFrame({{1, id, time, value}});
        // A rejected frame and a frame whose node 1 was emptied both give nothing, so callers
        // cannot tell them apart.
        if (!filter().Accept(frame) || !TFrameNodes::IsFilled(frame.Node(1)))
            return std::nullopt;
        return frame.Node(1).Value;
    }

    TGlobalsScope scope;
    std::shared_ptr<FakeSensors> sensors = std::make_shared<FakeSensors>();
    TQLX_Ver35ProtocolParser parser;
    FakeLink link;
    int triggerSocket = 0;
    int limitEvents = 0;
    int singleShotEvents = 0;

private:
    std::unique_ptr<TFilter> m_filter;
};

// One smoothing case: the SamplingIndex to set, the sensor on channel 1, the raw values fed in
// order, and the value of channel 1 expected after each.
struct SmoothingCase {
    const char* name;
    int samplingIndex;
    std::int32_t sensorId;
    std::vector<double> input;
    std::vector<double> expected;
};

class FilterSmoothing : public FilterTest, public ::testing::WithParamInterface<SmoothingCase> { };

TEST_P(FilterSmoothing, ValuesOfChannelOne)
{
    const SmoothingCase& c = GetParam();
    scope.globals().SamplingIndex = c.samplingIndex;
    sensors->Plug(1, c.sensorId);
    for (std::size_t i = 0; i < c.input.size(); ++i) {
        // Frames are spaced 10000 time units apart; ASSERT stops at the first dropped frame, so a
        // later index never reads past a missing value.
        const std::optional<double> out = pass(static_cast<std::uint32_t>(i * 10000), c.input[i], c.sensorId);
        ASSERT_TRUE(out) << "frame " << i;
        EXPECT_NEAR(*out, c.expected[i], 1e-12) << "frame " << i;
    }
}

// The averaged step follows y = 0.9 * previous + 0.1 * input: 0.9*0+1 = 1.0, 0.9*1+1 = 1.9,
// 0.9*1.9+1 = 2.71. In the five-point case the first stage is the mean of the last five raw
// values; at the sixth frame it is mean(2..6) = 4, and the output is (2+3+4+3+4)/5 = 3.2.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterSmoothing,
    ::testing::Values(SmoothingCase{"ConstantIsUnchanged", 3, 1, {10, 10, 10}, {10, 10, 10}},
                      SmoothingCase{"StepIsAveragedAtTenMilliseconds", 3, 1, {0, 10, 10, 10}, {0, 1.0, 1.9, 2.71}},
                      SmoothingCase{"NotAveragedFromOneTenthSecond", 6, 1, {0, 10, 10}, {0, 10, 10}},
                      SmoothingCase{"VoltageIsNeverAveraged", 3, 5, {0, 10, 10}, {0, 10, 10}},
                      SmoothingCase{"PhotogateIsNeverAveraged", 0, 65, {0, 1, 0}, {0, 1, 0}},
                      // Five-point: the first four pass; then the mean of four earlier first-stage
                      // values and the mean of the last five raw values.
                      SmoothingCase{
                          "FivePointOnSensorSeventeen", 6, 17, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 2.6, 3.2, 3.8}}),
    [](const auto& info) { return std::string(info.param.name); });

// After four values in sensor 17's store, another sensor on the channel empties it: the 9 then
// passes unchanged instead of being averaged with the earlier 1 to 4.
TEST_F(FilterTest, FivePointStoreStartsAgainAfterAnotherSensor)
{
    scope.globals().SamplingIndex = 6;
    sensors->Plug(1, 17);
    for (double v : {1.0, 2.0, 3.0, 4.0})
        pass(0, v, 17);
    sensors->Plug(1, 1);
    EXPECT_EQ(pass(0, 50.0, 1), 50.0);
    sensors->Plug(1, 17);
    EXPECT_EQ(pass(0, 9.0, 17), 9.0) << "a fresh store passes the value";
}

TEST_F(FilterTest, ZeroOffsetOfAValidEntryIsSubtracted)
{
    scope.globals().SamplingIndex = 6;
    // The offset 0.5 is taken off only while the entry is valid: 3.0 becomes 2.5, and with Valid
    // cleared it stays 3.0.
    scope.globals().ZeroOffsetTable[0] = {1, 0.5, true};
    EXPECT_EQ(pass(0, 3.0), 2.5);
    scope.globals().ZeroOffsetTable[0].Valid = false;
    EXPECT_EQ(pass(0, 3.0), 3.0);
}

// n keeps one frame in n; 0 keeps every frame.
struct DecimationCase {
    const char* name;
    int n;
    std::int32_t sensorId;
    std::vector<std::uint32_t> kept;
};

class FilterDecimation : public FilterTest, public ::testing::WithParamInterface<DecimationCase> { };

TEST_P(FilterDecimation, KeptTimes)
{
    const DecimationCase& c = GetParam();
    scope.globals().SamplingIndex = 6;
    sensors->Plug(1, c.sensorId);
    filter().SetDecimation(c.n);
    std::vector<std::uint32_t> kept;
    // Seven frames at times 0 to 60; with n = 3 the first, fourth and seventh are kept, giving 0,
    // 30 and 60.
    for (std::uint32_t t = 0; t <= 60; t += 10)
        if (pass(t, 1.0, c.sensorId))
            kept.push_back(t);
    EXPECT_EQ(kept, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterDecimation,
    ::testing::Values(DecimationCase{"EveryThird", 3, 1, {0, 30, 60}},
                      DecimationCase{"Off", 0, 1, {0, 10, 20, 30, 40, 50, 60}},
                      DecimationCase{"PhotogateKeepsEveryEdge", 3, 65, {0, 10, 20, 30, 40, 50, 60}},
                      DecimationCase{"DropCounterKeepsEveryCount", 3, 69, {0, 10, 20, 30, 40, 50, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// The trigger braces are, in order, Enabled, Channel, SensorID, Threshold and Rule.
struct TriggerCase {
    const char* name;
    TTriggerSettings trigger;
    std::int32_t sensorOnChannel;
    std::vector<double> values; // channel 1 at times 0, 100, 200, ...
    // Per frame: the time key kept, or -1 for a dropped frame.
    std::vector<long> keys;
};

class FilterTrigger : public FilterTest, public ::testing::WithParamInterface<TriggerCase> { };

TEST_P(FilterTrigger, FramesFromTheTriggerOn)
{
    const TriggerCase& c = GetParam();
    scope.globals().SamplingIndex = 6;
    sensors->Plug(1, c.sensorOnChannel);
    filter().SetTrigger(c.trigger);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        // Frames are 100 apart; a kept frame's time is measured from the trigger frame, which
        // therefore reads 0.
        TFrameNodes frame = MakeFrame({{1, c.sensorOnChannel, static_cast<std::uint32_t>(i * 100), c.values[i]}});
        const bool kept = filter().Accept(frame);
        EXPECT_EQ(kept ? static_cast<long>(frame.Node(1).Time) : -1L, c.keys[i]) << "frame " << i;
    }
}

// With threshold 2.5 and rule 0, values 1, 2, 3, 4 trigger on the 3 at time 200, which becomes key
// 0 and the next frame key 100. Rule 1 reverses the test, and rule 2 never triggers. Once
// triggered, a falling value still passes. A trigger sensor other than the one plugged in never
// triggers, while a trigger channel outside 1 to 6 counts as no trigger at all, so every frame
// passes.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterTrigger,
    ::testing::Values(TriggerCase{"AtOrAbove", {true, 1, 1, 2.5, 0}, 1, {1, 2, 3, 4}, {-1, -1, 0, 100}},
                      TriggerCase{"AtOrBelow", {true, 1, 1, 2.5, 1}, 1, {4, 3, 2, 1}, {-1, -1, 0, 100}},
                      TriggerCase{"EqualMeetsBoth", {true, 1, 1, 2.0, 0}, 1, {1, 2, 1}, {-1, 0, 100}},
                      TriggerCase{"StaysTriggeredWhenTheValueFalls", {true, 1, 1, 2.5, 0}, 1, {3, 0, 0}, {0, 100, 200}},
                      TriggerCase{"OtherSensorOnTheChannel", {true, 1, 7, 2.5, 0}, 1, {1, 3, 4}, {-1, -1, -1}},
                      TriggerCase{"UnknownRuleNeverTriggers", {true, 1, 1, 2.5, 2}, 1, {1, 3, 4}, {-1, -1, -1}},
                      TriggerCase{"OffKeepsEverything", {false, 1, 1, 2.5, 0}, 1, {1, 2}, {0, 100}},
                      TriggerCase{"ChannelOutsideOneToSixIsNoTrigger", {true, 9, 1, 2.5, 0}, 1, {1, 2}, {0, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// pointsBefore and singleShot decide whether frames before the trigger are held or dropped.
struct BeforeTriggerVerdictCase {
    const char* name;
    int pointsBefore;
    std::int32_t sensorOnChannel;
    bool singleShot;
    std::vector<double> values; // channel 1 at times 0, 100, 200, ...
    std::vector<TFilter::TVerdict> verdicts;
};

class FilterBeforeTrigger : public FilterTest, public ::testing::WithParamInterface<BeforeTriggerVerdictCase> { };

// Frames before the condition are held only when the trigger keeps points before it
// and could still be met; frames from the trigger on count from it as always.
TEST_P(FilterBeforeTrigger, VerdictsUpToTheTrigger)
{
    const BeforeTriggerVerdictCase& c = GetParam();
    scope.globals().SamplingIndex = 6;
    sensors->Plug(1, c.sensorOnChannel);
    TTriggerSettings trigger{true, 1, 1, 2.5, 0};
    trigger.PointsBefore = c.pointsBefore;
    filter().SetTrigger(trigger);
    filter().SetSingleShot(c.singleShot);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        const std::uint32_t time = static_cast<std::uint32_t>(i * 100);
        TFrameNodes frame = MakeFrame({{1, c.sensorOnChannel, time, c.values[i]}});
        // Judge returns a verdict where Accept gives only true or false, which shows held frames
        // apart from dropped ones.
        const TFilter::TVerdict verdict = filter().Judge(frame);
        EXPECT_EQ(verdict, c.verdicts[i]) << "frame " << i;
        if (verdict == TFilter::TVerdict::BeforeTrigger) {
            EXPECT_EQ(frame.Node(1).Time, time) << "a held frame keeps its run time";
        }
    }
    // Only the trigger frame, the third at time 200, can set the base, and only in the cases that
    // trigger.
    if (filter().Triggered()) {
        EXPECT_EQ(filter().TriggerBase(), 200u);
    }
}

using V = TFilter::TVerdict;
// In each triggering case the 3 at time 200 meets the threshold; single shot drops both earlier
// frames even with 1000 points allowed before.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterBeforeTrigger,
    ::testing::Values(
        BeforeTriggerVerdictCase{"NoneKept", 0, 1, false, {1, 2, 3, 4}, {V::Drop, V::Drop, V::Keep, V::Keep}},
        BeforeTriggerVerdictCase{
            "Held", 1000, 1, false, {1, 2, 3, 1}, {V::BeforeTrigger, V::BeforeTrigger, V::Keep, V::Keep}},
        BeforeTriggerVerdictCase{"OtherSensorNeverTriggers", 1000, 7, false, {1, 3}, {V::Drop, V::Drop}},
        BeforeTriggerVerdictCase{"SingleShotHoldsNothing", 1000, 1, true, {1, 2, 3}, {V::Drop, V::Drop, V::Keep}}),
    [](const auto& info) { return std::string(info.param.name); });

// The three held frames before the trigger are not counted: the trigger frame and the next make
// the two kept, the sixth is dropped, and the limit event fires once.
TEST_F(FilterTest, PointLimitCountsFromTheTrigger)
{
    scope.globals().SamplingIndex = 6;
    TTriggerSettings trigger{true, 1, 1, 2.5, 0};
    trigger.PointsBefore = 100;
    filter().SetTrigger(trigger);
    filter().SetPointLimit(2);
    std::vector<V> verdicts;
    for (double v : {1.0, 1.0, 1.0, 3.0, 3.0, 3.0}) {
        TFrameNodes frame = MakeFrame({{1, 1, static_cast<std::uint32_t>(verdicts.size() * 100), v}});
        verdicts.push_back(filter().Judge(frame));
    }
    EXPECT_EQ(verdicts,
              (std::vector<V>{V::BeforeTrigger, V::BeforeTrigger, V::BeforeTrigger, V::Keep, V::Keep, V::Drop}));
    EXPECT_EQ(limitEvents, 1);
}

TEST_F(FilterTest, PointsBeforeTheTriggerAreStoredAndKeptInRange)
{
    // A negative count is raised to 0 and 20000000 is cut to kMaxPointsBefore; the stored value
    // survives a save and load unchanged.
    for (auto [given, stored] :
         std::vector<std::pair<int, int>>{{1000, 1000}, {-5, 0}, {20000000, TFilter::kMaxPointsBefore}}) {
        TTriggerSettings trigger{true, 2, 5, 1.0, 0};
        trigger.PointsBefore = given;
        filter().SetTrigger(trigger);
        EXPECT_EQ(filter().Trigger().PointsBefore, stored) << given;
        TXML xml(QStringLiteral("WorkBook"));
        filter().SaveToXml(xml, xml.AddSection(TFilter::ElementName()), true);
        // Loading and saving the section need nothing from the context, so an empty one is enough
        // here.
        TFilter loaded{TFilterContext{}};
        TXML read(QStringLiteral("WorkBook"));
        read.LoadFromData(xml.SaveToData());
        loaded.LoadFromXml(read, read.FindSection(QStringLiteral("Filter")), true);
        EXPECT_EQ(loaded.Trigger().PointsBefore, stored) << given;
    }
    // A file from before the setting keeps none.
    TFilter older{TFilterContext{}};
    TXML xml(QStringLiteral("WorkBook"));
    // This section has no element for points before, so the load leaves the count at 0.
    xml.LoadFromData("<?xml version=\"1.0\"?><workbook><filter><trigger_bfilter>TRUE</trigger_bfilter>"
                     "<trigger_channel>2</trigger_channel></filter></workbook>");
    older.LoadFromXml(xml, xml.FindSection(QStringLiteral("Filter")), true);
    EXPECT_TRUE(older.Trigger().Enabled);
    EXPECT_EQ(older.Trigger().PointsBefore, 0);
}

// The channel 1 value 3.0 at time 500 triggers, so its time becomes 0; the photogate row at 400
// lies before that and is emptied.
TEST_F(FilterTest, TriggerLeavesOutRowsFromBeforeIt)
{
    scope.globals().SamplingIndex = 6;
    sensors->Plug(2, 65);
    filter().SetTrigger({true, 1, 1, 2.5, 0});
    // The photogate's edge happened before the trigger frame's time.
    TFrameNodes frame = MakeFrame({{1, 1, 500, 3.0}, {2, 65, 400, 0.0}});
    ASSERT_TRUE(filter().Accept(frame));
    EXPECT_EQ(frame.Node(1).Time, 0u);
    EXPECT_FALSE(TFrameNodes::IsFilled(frame.Node(2))) << "an edge before the trigger is outside the recording";
    EXPECT_TRUE(filter().Triggered());
}

TEST_F(FilterTest, TriggerIgnoresANodeThinnedAway)
{
    scope.globals().SamplingIndex = 6;
    filter().SetDecimation(2);
    filter().SetTrigger({true, 1, 1, 2.5, 0});
    // Time 10 is thinned away; its value would meet the threshold.
    std::vector<long> keys;
    // Decimation 2 keeps times 0, 20 and 40. The 9s at 10 and 30 are thinned away, the 1 at 20 is
    // below 2.5, so the first trigger is the 9 at 40, which becomes key 0.
    for (auto [t, v] : std::vector<std::pair<std::uint32_t, double>>{{0, 1}, {10, 9}, {20, 1}, {30, 9}, {40, 9}}) {
        TFrameNodes frame = MakeFrame({{1, 1, t, v}});
        keys.push_back(filter().Accept(frame) && TFrameNodes::IsFilled(frame.Node(1)) ? long(frame.Node(1).Time) : -1);
    }
    EXPECT_EQ(keys, (std::vector<long>{-1, -1, -1, -1, 0}));
}

// Values go to channel 2, which carries sensor 3; a rule is off when its first field is 0, acts
// only when its second field matches the sensor on channel 2, and compares against the third with
// the fourth choosing above or below.
struct OutputCase {
    const char* name;
    TOutputRule rule;
    std::vector<double> values; // channel 2
    std::vector<QString> commands;
};

class FilterOutputRule : public FilterTest, public ::testing::WithParamInterface<OutputCase> { };

TEST_P(FilterOutputRule, CommandsSent)
{
    const OutputCase& c = GetParam();
    scope.globals().SamplingIndex = 6;
    sensors->Plug(2, 3);
    filter().SetOutputRule(c.rule);
    // With threshold 5 and rule 0, the values 4, 6, 7, 3 send one command on the 6 and one on the
    // 3; the 4 and the 7 change nothing, so commands go out only when the state changes.
    for (double v : c.values) {
        TFrameNodes frame = MakeFrame({{2, 3, 0, v}});
        EXPECT_TRUE(filter().Accept(frame));
    }
    EXPECT_EQ(link.Presets(), c.commands);
    // Each preset sent is paired with command 20.
    EXPECT_EQ(link.Commands(), std::vector<int>(c.commands.size(), 20));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FilterOutputRule,
    ::testing::Values(OutputCase{"OnAtOrAboveOffBelow", {2, 3, 5.0, 0}, {4, 6, 7, 3}, {"28022A", "270229"}},
                      OutputCase{"OnAtOrBelow", {2, 3, 5.0, 1}, {6, 4, 5, 8}, {"28022A", "270229"}},
                      OutputCase{"Off", {0, 3, 5.0, 0}, {4, 6, 7, 3}, {}},
                      OutputCase{"OtherSensorOnTheChannel", {2, 4, 5.0, 0}, {4, 6, 7, 3}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilterTest, PointLimitLetsExactlyThatManyPass)
{
    scope.globals().SamplingIndex = 6;
    // Five frames at times 0 to 60 pass; the sixth and seventh are dropped, the event fires once,
    // and the filter is left inactive.
    filter().SetPointLimit(5);
    std::vector<bool> kept;
    for (std::uint32_t i = 0; i < 7; ++i)
        kept.push_back(pass(i * 10, 1.0).has_value());
    EXPECT_EQ(kept, (std::vector<bool>{true, true, true, true, true, false, false}));
    EXPECT_EQ(limitEvents, 1);
    EXPECT_FALSE(filter().Active());
}

// Frames from sensor 65 are never counted, so a limit of 1 is never reached after three of them.
TEST_F(FilterTest, PointLimitDoesNotCountEventSensors)
{
    scope.globals().SamplingIndex = 6;
    sensors->Plug(2, 65);
    filter().SetPointLimit(1);
    for (std::uint32_t i = 0; i < 3; ++i) {
        TFrameNodes frame = MakeFrame({{2, 65, i, 1.0}});
        EXPECT_TRUE(filter().Accept(frame));
    }
    EXPECT_EQ(limitEvents, 0);
}

TEST_F(FilterTest, TimeLimitRaisesItsEventOnce)
{
    scope.globals().SamplingIndex = 6;
    // With a limit of 2, the frame at 2999 still passes and the one at 3000 is the first dropped.
    filter().SetTimeLimit(2);
    EXPECT_TRUE(pass(0, 1.0));
    EXPECT_TRUE(pass(2999, 1.0));
    EXPECT_FALSE(pass(3000, 1.0));
    EXPECT_FALSE(pass(4000, 1.0));
    EXPECT_EQ(limitEvents, 1);
    EXPECT_TRUE(filter().Active()) << "the receiver's stop resets the filter";
    // Reset leaves the filter inactive, so it must be switched back on before the next frame.
    filter().Reset();
    filter().SetActive(true);
    EXPECT_FALSE(pass(5000, 1.0));
    EXPECT_EQ(limitEvents, 2) << "a new run raises it again";
}

TEST_F(FilterTest, EndOfTheTimeRangeEndsTheRunOnce)
{
    // A second call finds the run already ended and raises nothing.
    filter().EndOfTimeRange();
    filter().EndOfTimeRange();
    EXPECT_EQ(limitEvents, 1);
}

TEST_F(FilterTest, InactiveFilterDropsFramesButStoredDataPass)
{
    filter().SetActive(false);
    EXPECT_FALSE(pass(0, 1.0));
    // StoredDataOpen lets frames through even while the filter is inactive.
    scope.globals().StoredDataOpen = true;
    EXPECT_EQ(pass(0, 1.0), 1.0);
}

TEST_F(FilterTest, SingleShotEndsWhenEveryChannelWithASensorDelivered)
{
    scope.globals().SamplingIndex = 6;
    // Slot 3 holds sensor 2, so the shot waits for channels 1 and 3.
    setSlotSensor(3, 2);
    // A derived photogate variable in its slot: nothing feeds it during a run.
    setSlotSensor(7, 65);
    filter().ResetSeen();
    // SetSingleShot comes after ResetSeen here, and the shot still waits for both channels.
    filter().SetSingleShot(true);

    TFrameNodes first = MakeFrame({{1, 1, 0, 1.0}});
    EXPECT_TRUE(filter().Accept(first));
    EXPECT_EQ(singleShotEvents, 0);
    TFrameNodes second = MakeFrame({{1, 1, 10, 1.0}, {3, 2, 10, 2.0}});
    EXPECT_TRUE(filter().Accept(second)) << "the frame that completes the shot passes";
    EXPECT_EQ(singleShotEvents, 1);
    EXPECT_FALSE(filter().Active());
    TFrameNodes third = MakeFrame({{1, 1, 20, 1.0}, {3, 2, 20, 2.0}});
    // After the shot the filter is inactive, so even a full frame is dropped.
    EXPECT_FALSE(filter().Accept(third));

    // The next click waits for both channels again.
    filter().SetActive(true);
    // Only channel 1 delivers, so no second event fires: the seen channels were cleared for the
    // new shot.
    TFrameNodes fourth = MakeFrame({{1, 1, 30, 1.0}});
    EXPECT_TRUE(filter().Accept(fourth));
    EXPECT_EQ(singleShotEvents, 1);
}

// A sensor plugged in while the reset waits for the slot table is awaited by the
// shot: the reset reads the table under its lock, after the writer is done.
TEST_F(FilterTest, ResetOfTheShotWaitsForAWriterOfTheSlotTable)
{
    scope.globals().SamplingIndex = 6;
    // The single-shot wait is what the reset rebuilds from the slot table.
    filter().SetSingleShot(true);
    std::atomic<bool> returned{false};
    bool returnedWhileWriting = false;
    std::thread resetter;
    {
        // The main thread holds the table exclusively while the resetter starts, so a reset that
        // takes the lock cannot finish yet.
        std::unique_lock writer(scope.globals().SensorSlots.SlotLock);
        resetter = std::thread([this, &returned] {
            filter().ResetSeen();
            returned = true;
        });
        // Long enough for an unguarded reset to finish many times over; a guarded
        // one cannot finish at all while this lock is held.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (!returned && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Sampled while the lock is still held; true here means the reset read the table without
        // waiting.
        returnedWhileWriting = returned;
        // Plugged in before the lock is released, so a reset that waited sees sensor 2 in slot 3.
        scope.globals().SensorSlots.Slot(3).SensorID = 2;
    }
    resetter.join();
    EXPECT_FALSE(returnedWhileWriting) << "the reset read the slot table while a writer held it";

    TFrameNodes first = MakeFrame({{1, 1, 0, 1.0}});
    EXPECT_TRUE(filter().Accept(first));
    EXPECT_EQ(singleShotEvents, 0) << "channel 3, plugged in during the reset, has not delivered yet";
    TFrameNodes second = MakeFrame({{1, 1, 10, 1.0}, {3, 2, 10, 2.0}});
    EXPECT_TRUE(filter().Accept(second));
    EXPECT_EQ(singleShotEvents, 1);
}

// A writer plugs a sensor into channel 3 and takes it out again within one
// exclusive hold. A reset that reads the table under its lock never sees that
// sensor; one that reads it unguarded now and then does, and its shot then waits
// for a channel that never delivers (ThreadSanitizer names the race at once).
TEST_F(FilterTest, ResetNeverSeesASensorAWriterPlugsInAndOutUnderTheLock)
{
    scope.globals().SamplingIndex = 6;
    // Builds the filter before the writer thread starts, so the two threads never race on creating
    // it.
    filter();
    std::atomic<bool> stop{false};
    std::thread writer([this, &stop] {
        TSensorIndicator& table = scope.globals().SensorSlots;
        while (!stop) {
            // Each pass plugs sensor 2 into slot 3 and unplugs it within one hold, so a guarded
            // reader always finds slot 3 empty.
            std::unique_lock lock(table.SlotLock);
            table.Slot(3).SensorID = 2;
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(5);
            // A busy wait keeps the lock held for about 5 microseconds, widening the window an
            // unguarded read could hit.
            while (std::chrono::steady_clock::now() < until) { }
            table.Slot(3).SensorID = 0;
        }
    });
    int waitedForChannelThree = 0;
    constexpr int kShots = 3000;
    for (int i = 0; i < kShots; ++i) {
        filter().SetSingleShot(true);
        filter().SetActive(true);
        const int before = singleShotEvents;
        // Each shot resets the seen channels while the writer keeps toggling slot 3.
        filter().ResetSeen();
        TFrameNodes frame = MakeFrame({{1, 1, static_cast<std::uint32_t>(i * 10), 1.0}});
        filter().Accept(frame);
        // A frame from channel 1 alone ends the shot unless the reset took channel 3 into the
        // wait.
        if (singleShotEvents == before)
            ++waitedForChannelThree;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(waitedForChannelThree, 0) << "of " << kShots << " shots";
}

TEST_F(FilterTest, SingleShotIsNotEndedByAFrameALaterStepDrops)
{
    scope.globals().SamplingIndex = 6;
    filter().ResetSeen();
    filter().SetSingleShot(true);
    // The threshold 5.0 makes the frame at time 0 fail the trigger.
    filter().SetTrigger({true, 1, 1, 5.0, 0});
    // The dropped frame must not count toward the shot; the 6.0 at time 10 triggers and completes
    // it.
    EXPECT_FALSE(pass(0, 1.0));
    EXPECT_EQ(singleShotEvents, 0);
    EXPECT_TRUE(pass(10, 6.0));
    EXPECT_EQ(singleShotEvents, 1);
}

TEST_F(FilterTest, PhotogateSyncSamplesEveryChannelAtTheEventOnly)
{
    // SamplingIndex 0 with the photogate on channel 2 and the trigger socket at slot 7.
    scope.globals().SamplingIndex = 0;
    sensors->Plug(2, 65);
    // The first photogate's first derived slot.
    triggerSocket = 7;
    filter().SetGDMTrigger(true);

    TFrameNodes noEdge = MakeFrame({{1, 1, 1250, 4.0}});
    EXPECT_TRUE(filter().Accept(noEdge));
    // Without a gate edge, channel 1's node is emptied though the frame is accepted.
    EXPECT_FALSE(TFrameNodes::IsFilled(noEdge.Node(1))) << "no sample between events";

    TFrameNodes edge = MakeFrame({{1, 1, 2500, 4.0}, {2, 65, 2100, 0.0}});
    edge.FillSecondRow(2, 65, 2, 2100, 1.0);
    EXPECT_TRUE(filter().Accept(edge));
    // Channel 1 takes the gate's time 2100 instead of its own 2500.
    EXPECT_EQ(edge.Node(1).Time, 2100u);
    EXPECT_NEAR(edge.Node(1).Value, 4.0, 1e-12) << "the channel's last value";
    EXPECT_EQ(edge.Node(2).Value, 0.0) << "the gate keeps both of its rows";
    EXPECT_EQ(edge.SecondRow(2).Value, 1.0);

    TFrameNodes sameEdgeAgain = MakeFrame({{1, 1, 3750, 4.0}, {2, 65, 2100, 1.0}});
    EXPECT_TRUE(filter().Accept(sameEdgeAgain));
    // The edge time 2100 repeats, so no second sample is taken.
    EXPECT_FALSE(TFrameNodes::IsFilled(sameEdgeAgain.Node(1))) << "one sample per event";
}

TEST_F(FilterTest, PhotogateSyncWithASlotOutsideTheTableDoesNothing)
{
    scope.globals().SamplingIndex = 6;
    // Slot 200 lies outside the slot table, so sync is ignored and the value passes as is.
    triggerSocket = 200;
    filter().SetGDMTrigger(true);
    EXPECT_EQ(pass(0, 4.0), 4.0);
}

TEST_F(FilterTest, ResetClearsTheRun)
{
    // SamplingIndex 3 averages, so a leftover state would show: 10 after the earlier 3.0 would
    // give 0.9*3+1 = 3.7.
    scope.globals().SamplingIndex = 3;
    filter().SetTrigger({true, 1, 1, 2.5, 0});
    filter().SetSingleShot(true);
    EXPECT_TRUE(pass(0, 3.0));
    filter().Reset();
    EXPECT_FALSE(filter().Triggered());
    EXPECT_FALSE(filter().Active());
    EXPECT_FALSE(filter().SingleShot());
    filter().SetActive(true);
    filter().SetTrigger({false, 1, 1, 0, 0});
    EXPECT_EQ(pass(0, 10.0), 10.0) << "the smoothing starts afresh";
}

TEST_F(FilterTest, EventReceiversMayCallBackIntoTheFilter)
{
    // The receiver calls Reset from inside the filter's own event, and the second frame is dropped
    // because Reset leaves the filter inactive.
    filter().SetOnLimitReached([this] { filter().Reset(); });
    filter().SetPointLimit(1);
    scope.globals().SamplingIndex = 6;
    EXPECT_TRUE(pass(0, 1.0));
    EXPECT_FALSE(pass(10, 1.0));
    EXPECT_FALSE(filter().Active());
}

TEST_F(FilterTest, LimitTimerRunsOnlyForEventSensorsAndATimeLimit)
{
    filter().SetTimeLimit(60000);
    // Sensor 1 on channel 1 is not an event sensor, so the timer stays off.
    filter().StartLimitTimer();
    EXPECT_FALSE(filter().LimitTimerActive()) << "a regular sensor measures the run by its frames";

    sensors->Plug(1, 65);
    filter().SetTimeLimit(0);
    filter().StartLimitTimer();
    EXPECT_FALSE(filter().LimitTimerActive()) << "no time limit";

    filter().SetTimeLimit(60000);
    filter().StartLimitTimer();
    EXPECT_TRUE(filter().LimitTimerActive());
    // The first timeout raises the limit and stops the timer; a second call raises nothing.
    filter().OnLimitTimer();
    EXPECT_FALSE(filter().LimitTimerActive());
    EXPECT_EQ(limitEvents, 1);
    filter().OnLimitTimer();
    EXPECT_EQ(limitEvents, 1);
}

TEST_F(FilterTest, TheAcquisitionThreadSwitchesTheTimerOffThroughTheMainThread)
{
    sensors->Plug(1, 65);
    filter().SetTimeLimit(60000);
    filter().StartLimitTimer();
    ASSERT_TRUE(filter().LimitTimerActive());
    // The end is signalled from another thread; the event is counted at once, as the check right
    // after the join shows.
    std::thread([this] { filter().EndOfTimeRange(); }).join();
    EXPECT_EQ(limitEvents, 1);
    // The timer stops only once the main thread's event queue is processed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(filter().LimitTimerActive());
}

TEST_F(FilterTest, SectionRoundTrip)
{
    filter().SetGDMTrigger(true);
    filter().SetTrigger({true, 3, 7, 2.25, 1});
    TXML xml(QStringLiteral("WorkBook"));
    filter().SaveToXml(xml, xml.AddSection(TFilter::ElementName()), true);

    TFilterContext context;
    // The loaded filter starts from defaults, so each field read back proves the save.
    TFilter loaded(context);
    TXML read(QStringLiteral("WorkBook"));
    read.LoadFromData(xml.SaveToData());
    loaded.LoadFromXml(read, read.FindSection(QStringLiteral("Filter")), true);
    EXPECT_TRUE(loaded.GDMTrigger());
    const TTriggerSettings t = loaded.Trigger();
    EXPECT_TRUE(t.Enabled);
    EXPECT_EQ(t.Channel, 3);
    EXPECT_EQ(t.SensorID, 7);
    EXPECT_EQ(t.Threshold, 2.25);
    EXPECT_EQ(t.Rule, 1);
}

TEST_F(FilterTest, SectionReading)
{
    struct Row {
        const char* xml;
        bool enabled;
        int channel;
    };
    // Channels 9 and 0, a channel that is not a number, and a NaN threshold each load as disabled
    // with channel 0; channel 6 loads as given.
    const Row rows[] = {
        {"<filter><trigger_bfilter>TRUE</trigger_bfilter><trigger_channel>9</trigger_channel></filter>", false, 0},
        {"<filter><trigger_bfilter>TRUE</trigger_bfilter><trigger_channel>0</trigger_channel></filter>", false, 0},
        {"<filter><trigger_bfilter>TRUE</trigger_bfilter><trigger_channel>x</trigger_channel></filter>", false, 0},
        {"<filter><trigger_bfilter>TRUE</trigger_bfilter><trigger_channel>6</trigger_channel></filter>", true, 6},
        {"<filter><trigger_bfilter>TRUE</trigger_bfilter><trigger_channel>2</trigger_channel>"
         "<trigger_value>NAN</trigger_value></filter>",
         false, 0},
    };
    for (const Row& row : rows) {
        TFilter loaded{TFilterContext{}};
        TXML xml(QStringLiteral("WorkBook"));
        xml.LoadFromData(QByteArray("<?xml version=\"1.0\"?><workbook>") + row.xml + "</workbook>");
        loaded.LoadFromXml(xml, xml.FindSection(QStringLiteral("Filter")), true);
        EXPECT_EQ(loaded.Trigger().Enabled, row.enabled) << row.xml;
        EXPECT_EQ(loaded.Trigger().Channel, row.channel) << row.xml;
    }

    TFilter kept{TFilterContext{}};
    kept.SetTrigger({true, 2, 5, 1.0, 0});
    TXML empty(QStringLiteral("WorkBook"));
    // An empty document has no filter section, so the earlier trigger is left in place.
    kept.LoadFromXml(empty, empty.FindSection(QStringLiteral("Filter")), true);
    EXPECT_TRUE(kept.Trigger().Enabled) << "a missing section changes nothing";
}

} // namespace

// The user's pause keeps the time of the first frame it dropped; a pause that
// dropped nothing leaves no time, and a pause ended by the run's reset none either.
TEST_F(FilterTest, PauseKeepsTheFirstDroppedTime)
{
    // Reset leaves the filter inactive, so it must be switched back on before frames can pass.
    filter().Reset();
    filter().SetActive(true);
    ASSERT_TRUE(pass(1000, 1.0));
    filter().Pause();
    // Nothing was dropped during this pause, so Resume returns no time.
    EXPECT_FALSE(filter().Resume().has_value());
    filter().Pause();
    EXPECT_FALSE(pass(2000, 1.0));
    EXPECT_FALSE(pass(3000, 1.0));
    const std::optional<std::uint32_t> mark = filter().Resume();
    ASSERT_TRUE(mark.has_value());
    // The first drop of the pause, at 2000, is kept, not the later 3000.
    EXPECT_EQ(*mark, 2000u);
    EXPECT_TRUE(pass(4000, 1.0));
    // Only the pause's own drops count.
    filter().Pause();
    // The reset ends the pause, so its dropped frames leave no time for Resume.
    filter().Reset();
    filter().SetActive(true);
    EXPECT_TRUE(pass(5000, 1.0));
    EXPECT_FALSE(filter().Resume().has_value());
}
