// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The acquisition thread with stand-ins for the link and the sensor library: time
// keys, photogate edges, event sensors, sensor reports, and the run's life cycle.

#include "AcquisitionFakes.h"

#include "engine/acquisition/TAcquireThread.h"
#include "engine/acquisition/TFilter.h"
#include "engine/acquisition/TPreTriggerRing.h"
#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/sensors/TVarNamesManager.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/workbook/TAcquireThreadControl.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace qlx;
using qlxtest::FakeLink;
using qlxtest::FakeSensors;
using qlxtest::TakePool;

namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 20s; // a bound against a hang, never a measure

// Builds one raw frame item. Value is the raw reading: the tests expect the FakeSensors conversion
// to turn 1234 into 123.4 and 25 into 2.5.
TCBDataItem item(std::int32_t id, int channel, std::uint32_t counter, std::int64_t value)
{
    TCBDataItem i;
    i.SensorID = id;
    i.Channel = channel;
    i.Counter = counter;
    i.Value = value;
    return i;
}

class AcquireTest : public ::testing::Test {
protected:
    AcquireTest()
    {
        // Called before anything reads the sensor ID constants, so each test starts from the same
        // values.
        ResetSensorIDConstants();
        // Sensors.ini is looked up under the language folder; writeSensorsIni puts it in the same
        // temporary folder.
        scope.globals().LanguageDir = dir.path() + "/";
        scope.globals().SamplingIndex = 6; // no smoothing: the pool holds the conversions
        link.SetParser(&parser);
        // The filter gets the same globals, slots and sensors as the thread, so what it does is
        // visible through scope.
        TFilterContext context;
        context.Settings = &scope.globals();
        context.Slots = &scope.globals().SensorSlots;
        context.Sensors = sensors;
        filter = std::make_unique<TFilter>(std::move(context));
        // Counts how often the filter reports the limit. KeysPastTheThirtyTwoBitLimitEndTheRun
        // expects exactly one.
        filter->SetOnLimitReached([this] { ++limitEvents; });
        names.AddBaseName("U");
        names.AddBaseName("F");
        // Sensor 5 names its variables after U and sensor 3 after F. Numbers are given per base
        // name, which yields U1, U2 and F1 in the slot tests.
        sensors->varNames = {{5, "U"}, {3, "F"}};
        sensors->formats = {{5, "0.00"}, {3, "0.000"}};
    }

    // Builds the thread on the first call only; withLink counts only on that call and later calls
    // return the same thread. Without a link, tests drive it through frame() and OnSensorInfo on
    // their own thread.
    TAcquireThread& thread(bool withLink = false)
    {
        if (!m_thread) {
            TAcquireThread::TCollaborators c;
            c.Link = withLink ? &link : nullptr;
            c.Parser = &parser;
            c.Sensors = sensors;
            c.Filter = filter.get();
            c.Pool = &scope.globals().DataPoolGlobal;
            c.Slots = &scope.globals().SensorSlots;
            c.VarNames = &names;
            c.Settings = &scope.globals();
            // No wait for command answers and a 1 ms poll pause keep the run tests short.
            c.CommandWait = 0ms;
            c.PollPause = 1ms;
            m_thread = std::make_unique<TAcquireThread>(c);
        }
        return *m_thread;
    }

    // Calls the parser's frame callback directly and synchronously, so the pool is filled when
    // frame returns.
    void frame(TCBDataItemArray items) { thread().OnFrameData(&parser, items); }
    // Takes every node out of the pool, so each call sees only frames fed since the last one.
    std::vector<TDataItemNode> pooled() { return TakePool(scope.globals().DataPoolGlobal); }

    // The file is closed, and so flushed, when QFile goes out of scope at the end.
    void writeSensorsIni(const QByteArray& text)
    {
        QFile file(dir.filePath("Sensors.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A derived fixture whose poll callback reads its own members ends the thread
    // before those members go.
    void endThread() { m_thread.reset(); }

    TSensorInfo slot(int i) { return scope.globals().SensorSlots.ReadSlot(i); }
    // SlotsChanged is read under the shared slot lock, the same lock the tests take as unique when
    // they write it.
    bool slotsChanged()
    {
        std::shared_lock lock(scope.globals().SensorSlots.SlotLock);
        return scope.globals().SensorSlots.SlotsChanged;
    }

    QTemporaryDir dir;
    TGlobalsScope scope;
    std::shared_ptr<FakeSensors> sensors = std::make_shared<FakeSensors>();
    TQLX_Ver35ProtocolParser parser;
    FakeLink link;
    TVarNamesManager names;
    std::unique_ptr<TFilter> filter;
    std::atomic<int> limitEvents{0};

private:
    // Declared last, so it is destroyed first, while the link, parser, filter and sensors it
    // points at still exist.
    std::unique_ptr<TAcquireThread> m_thread;
};

// key is counter times the interval of index in microseconds. Index 7 gives 200000, so 15 →
// 3000000. Index 3 gives 10000, so 205 → 2050000. Index 0 gives 1250, so 3 → 3750. Index 19 gives
// 3600000000, so 1 → 3600000000. Index 9 gives 1000000, so 4294 → 4294000000.
struct TimeKeyCase {
    int index;
    std::uint32_t counter;
    std::uint32_t key;
};

class AcquireTimeKeys : public AcquireTest, public ::testing::WithParamInterface<TimeKeyCase> { };

TEST_P(AcquireTimeKeys, CounterTimesInterval)
{
    const TimeKeyCase& c = GetParam();
    scope.globals().SamplingIndex = c.index;
    sensors->Plug(1, 5);
    // Position is the item's channel, and the raw 1234 becomes 123.4.
    frame({item(5, 1, c.counter, 1234)});
    const auto nodes = pooled();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].Time, c.key);
    EXPECT_EQ(nodes[0].Value, 123.4);
    EXPECT_EQ(nodes[0].Position, 1);
    EXPECT_EQ(nodes[0].SensorID, 5);
}

INSTANTIATE_TEST_SUITE_P(Table, AcquireTimeKeys,
                         ::testing::Values(TimeKeyCase{7, 15, 3000000}, TimeKeyCase{3, 205, 2050000},
                                           TimeKeyCase{0, 3, 3750}, TimeKeyCase{19, 1, 3600000000u},
                                           TimeKeyCase{9, 4294, 4294000000u}));

TEST_F(AcquireTest, KeysPastTheThirtyTwoBitLimitEndTheRun)
{
    scope.globals().SamplingIndex = 9; // 1 s
    sensors->Plug(1, 5);
    filter->SetActive(true);
    frame({item(5, 1, 4294, 1)});
    // At 1 s a tick, counter 4295 gives 4295000000, past the 4294967295 that fits in 32 bits. This
    // frame and the next are dropped, while 4294 → 4294000000 still fits.
    frame({item(5, 1, 4295, 1)});
    frame({item(5, 1, 4296, 1)});
    EXPECT_EQ(pooled().size(), 1u) << "nothing past 4294.967295 s";
    // The limit is reported once, not once for each frame past it.
    EXPECT_EQ(limitEvents, 1);
}

struct BeforeTriggerCase {
    const char* name;
    int pointsBefore;
    // Channel 1's values at counters 0, 1, 2 ...; the trigger is met at 1.5.
    std::vector<double> values;
    // keys and kept list what the pool holds in order; origin is the batch's TimeOrigin, nullopt
    // when no frame was held before the trigger.
    std::vector<std::uint32_t> keys;
    std::vector<double> kept;
    std::optional<std::uint32_t> origin;
};

class AcquireBeforeTrigger : public AcquireTest, public ::testing::WithParamInterface<BeforeTriggerCase> { };

// The frames held before the trigger open the run: keys count from the first of
// them, the trigger's frame lies at the origin handed to the pool, and the frames
// after it follow on without a gap.
TEST_P(AcquireBeforeTrigger, FramesFromBeforeTheTriggerOpenTheRun)
{
    const BeforeTriggerCase& c = GetParam();
    sensors->Plug(1, 5);
    // Feeds each value as its raw reading times ten. llround keeps 1.1 × 10 from truncating to 10.
    TTriggerSettings trigger{true, 1, 5, 1.5, 0};
    trigger.PointsBefore = c.pointsBefore;
    filter->SetTrigger(trigger);
    thread().Start(6); // 0.1 s
    for (std::size_t i = 0; i < c.values.size(); ++i)
        frame({item(5, 1, static_cast<std::uint32_t>(i), std::llround(c.values[i] * 10))});

    // TakeAll is used instead of pooled() because the test also needs the batch's TimeOrigin.
    TDataObject batch;
    scope.globals().DataPoolGlobal.TakeAll(batch);
    std::vector<std::uint32_t> keys;
    std::vector<double> kept;
    for (const TDataItemNode& node : batch.Items) {
        keys.push_back(node.Time);
        kept.push_back(node.Value);
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(batch.TimeOrigin, c.origin);
}

// In TheLastThreeKept the trigger fires at counter 5. Counters 2, 3 and 4 get keys 0, 100000 and
// 200000, the trigger's frame 300000, which is the origin, and 1.6 gets 400000. With only two
// frames before an early trigger, the origin falls at 200000.
INSTANTIATE_TEST_SUITE_P(
    Table, AcquireBeforeTrigger,
    ::testing::Values(
        BeforeTriggerCase{"NoneKeptAsBefore", 0, {1.0, 1.1, 1.2, 1.5, 1.6}, {0, 100000}, {1.5, 1.6}, std::nullopt},
        BeforeTriggerCase{"TheLastThreeKept",
                          3,
                          {1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6},
                          {0, 100000, 200000, 300000, 400000},
                          {1.2, 1.3, 1.4, 1.5, 1.6},
                          300000u},
        BeforeTriggerCase{"FewerThanAskedBeforeAnEarlyTrigger",
                          5,
                          {1.0, 1.1, 1.5, 1.6},
                          {0, 100000, 200000, 300000},
                          {1.0, 1.1, 1.5, 1.6},
                          200000u},
        BeforeTriggerCase{"TriggerAtTheFirstFrame", 5, {1.5, 1.6}, {0, 100000}, {1.5, 1.6}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcquireTest, FramesBeforeTheTriggerOutlastingTheRingKeepTheNewest)
{
    // Frames of different sizes: a frame with two channels takes the room of more
    // than one frame of one channel, yet the ring still gives whole frames in order.
    sensors->Plug(1, 5);
    sensors->Plug(2, 3);
    // The trigger level 9.0 is first reached by the raw 90 at counter 50, after 50 frames.
    TTriggerSettings trigger{true, 1, 5, 9.0, 0};
    trigger.PointsBefore = 4;
    filter->SetTrigger(trigger);
    thread().Start(6);
    // Every third counter (0, 3, ..., 48) carries both channels, the others only channel 1.
    for (std::uint32_t counter = 0; counter < 50; ++counter) {
        if (counter % 3 == 0)
            frame({item(5, 1, counter, 10), item(3, 2, counter, 20)});
        else
            frame({item(5, 1, counter, 10)});
    }
    frame({item(5, 1, 50, 90), item(3, 2, 50, 20)});
    std::vector<std::pair<std::uint32_t, int>> rows;
    for (const TDataItemNode& node : pooled())
        rows.emplace_back(node.Time, node.Position);
    // Counters 46..49 before the trigger (48 with both channels), then 50.
    const std::vector<std::pair<std::uint32_t, int>> expected{{0, 1},      {100000, 1}, {200000, 1}, {200000, 2},
                                                              {300000, 1}, {400000, 1}, {400000, 2}};
    EXPECT_EQ(rows, expected);
}

// TPreTriggerRing on its own: frames are held by count and by nodes together.
TEST(PreTriggerRing, ALargeFrameTakesTheRoomOfOlderOnesAndEmptyFramesAreNoPoints)
{
    TPreTriggerRing ring;
    ring.Reset(2); // room for 2 x 12 nodes
    auto wide = [](std::uint32_t time, double value) {
        TFrameNodes frame;
        for (int slot = 1; slot <= 20; ++slot)
            frame.Fill(slot, 5, slot, time, value);
        return frame;
    };
    // Each wide frame has 20 nodes. Two need 40 of the 24 places, so the second push drops the
    // first.
    ring.Push(wide(100, 1.0), 100);
    ring.Push(wide(200, 2.0), 200);
    EXPECT_EQ(ring.Count(), 1) << "two wide frames do not fit together";
    EXPECT_EQ(ring.OldestTime(), 200u);
    // A frame with no nodes is not kept and does not change the count.
    ring.Push(TFrameNodes{}, 250);
    EXPECT_EQ(ring.Count(), 1);
    TFrameNodes narrow;
    narrow.Fill(1, 5, 1, 300, 3.0);
    // 20 + 1 nodes fit into 24, so both frames stay. ForEach then gives 21 values, oldest frame
    // first.
    ring.Push(narrow, 300);
    EXPECT_EQ(ring.Count(), 2);
    std::vector<double> values;
    ring.ForEach([&values](const TDataItemNode& node) { values.push_back(node.Value); });
    ASSERT_EQ(values.size(), 21u);
    EXPECT_EQ(values.front(), 2.0);
    EXPECT_EQ(values.back(), 3.0);
    // Two frames is the limit set by Reset(2), so the wide frame gives way even though 2 nodes
    // would fit.
    ring.Push(narrow, 400);
    EXPECT_EQ(ring.Count(), 2);
    EXPECT_EQ(ring.OldestTime(), 300u);
}

TEST_F(AcquireTest, FrameWithoutSensorIDsGivesNothing)
{
    sensors->Plug(1, 5);
    // Items with sensor ID 0 give no nodes, and an empty frame gives none either.
    frame({item(0, 1, 3, 100), item(0, 2, 3, 100), item(0, 3, 3, 0), item(0, 4, 3, 0)});
    frame({});
    EXPECT_TRUE(pooled().empty());
}

TEST_F(AcquireTest, ItemsOfAnotherSensorOrChannelAreDropped)
{
    sensors->Plug(1, 5);
    sensors->Plug(2, 3);
    // Only item(3, 2, ...) matches what is plugged in. Sensor 7 is not on channel 1, and channels
    // -1 and 9 are outside the slots.
    frame({item(7, 1, 1, 100), item(3, 2, 1, 200), item(3, -1, 1, 300), item(3, 9, 1, 400)});
    const auto nodes = pooled();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].Position, 2);
}

// At index 0 a tick is 1250 µs, so the sampled channel's counter 200 gives 250000 and its raw 10
// gives 1.0.
TEST_F(AcquireTest, PhotogateEdgeGivesTheOldLevelThenTheNewOne)
{
    scope.globals().SamplingIndex = 0;
    sensors->Plug(1, 5);
    sensors->Plug(2, 65);
    sensors->Plug(3, 65);
    // Channel 2 goes light at 123456; channel 3 blocks at 99; channel 1 is sampled.
    frame({item(5, 1, 200, 10), item(65, 2, 200, 123456), item(65, 3, 200, 0x80000000LL | 99)});
    const auto nodes = pooled();
    ASSERT_EQ(nodes.size(), 5u);
    auto row = [](const TDataItemNode& n) { return std::make_tuple(n.Position, n.Time, n.Value); };
    // A photogate edge becomes two nodes at the edge's own time, taken from the item's low bits
    // rather than from counter × interval. The first node carries the old level and the second the
    // new. The top bit of the item goes with a new level of 1.
    EXPECT_EQ(row(nodes[0]), std::make_tuple(1, 250000u, 1.0));
    EXPECT_EQ(row(nodes[1]), std::make_tuple(2, 123456u, 0.0));
    EXPECT_EQ(row(nodes[2]), std::make_tuple(2, 123456u, 0.0));
    EXPECT_EQ(row(nodes[3]), std::make_tuple(3, 99u, 0.0));
    EXPECT_EQ(row(nodes[4]), std::make_tuple(3, 99u, 1.0));

    // Next edge of channel 2: dark, so the old level is now 0 and the new 1.
    frame({item(65, 2, 201, 0x80000000LL | 200000)});
    const auto next = pooled();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(row(next[0]), std::make_tuple(2, 200000u, 0.0));
    EXPECT_EQ(row(next[1]), std::make_tuple(2, 200000u, 1.0));
    // The parser keeps the last raw edge value, top bit included, for the next edge of that
    // channel.
    EXPECT_EQ(parser.SensorInfoList()[2].LastLevel, static_cast<std::int32_t>(0x80000000u));
}

TEST_F(AcquireTest, EventSensorWithoutNewDataDropsWholeFrames)
{
    scope.globals().SamplingIndex = 3; // 10 ms
    sensors->Plug(1, 99);
    sensors->Plug(2, 6); // not averaged at 10 ms
    // 7.5 is what the library reports for the event sensor on channel 1; no item in these frames
    // carries it.
    sensors->SetLastValue(1, 7.5);

    // The packets carry no value of the event sensor: the library has it.
    frame({item(6, 2, 0, 50)});
    frame({item(6, 2, 1, 50)});
    EXPECT_TRUE(pooled().empty()) << "the other channels' values go too";

    sensors->SetNewData(1, true);
    // The new-data flag stays set, so both frames get through. Each gives two nodes: 7.5 from the
    // library and channel 2's raw value divided by ten.
    frame({item(6, 2, 2, 60)});
    frame({item(6, 2, 3, 70)});
    const auto nodes = pooled();
    // The first frame that passes has counter 2 yet key 0, and the next 10000: keys count from
    // that frame.
    ASSERT_EQ(nodes.size(), 4u);
    // The first frame after the event sensor delivers starts at time 0.
    EXPECT_EQ(nodes[0].Time, 0u);
    EXPECT_EQ(nodes[0].Value, 7.5) << "the library's own value";
    EXPECT_EQ(nodes[1].Time, 0u);
    EXPECT_EQ(nodes[1].Value, 6.0);
    EXPECT_EQ(nodes[2].Time, 10000u);
    EXPECT_EQ(nodes[3].Time, 10000u);
}

// Frames of an event sensor by counter, with whether it had a new value; the keys of
// the frames that reach the pool must count from the first one and always grow.
struct EventRunCase {
    // In PauseKeepsTheOrigin counters 2 and 3 are dropped, but 4 and 5 keep counting from counter
    // 0, giving 40000 and 50000. In LateStart the first new value comes at counter 2, which
    // becomes key 0.
    const char* name;
    std::vector<std::pair<std::uint32_t, bool>> frames;
    std::vector<std::uint32_t> keys;
};

class AcquireEventKeys : public AcquireTest, public ::testing::WithParamInterface<EventRunCase> { };

TEST_P(AcquireEventKeys, KeysOfARunStrictlyIncrease)
{
    scope.globals().SamplingIndex = 3; // 10 ms
    sensors->Plug(1, 99);
    thread().Start(3);
    for (const auto& [counter, fresh] : GetParam().frames) {
        sensors->SetNewData(1, fresh);
        frame({item(99, 1, counter, 0)});
    }
    std::vector<std::uint32_t> keys;
    for (const TDataItemNode& node : pooled())
        keys.push_back(node.Time);
    EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcquireEventKeys,
    ::testing::Values(EventRunCase{"NewDataFromTheFirstFrame", {{0, true}, {1, true}, {2, true}}, {0, 10000, 20000}},
                      EventRunCase{"LateStart", {{0, false}, {1, false}, {2, true}, {3, true}}, {0, 10000}},
                      EventRunCase{"PauseKeepsTheOrigin",
                                   {{0, true}, {1, true}, {2, false}, {3, false}, {4, true}, {5, true}},
                                   {0, 10000, 40000, 50000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcquireTest, EventSensorBaseNeverWrapsBelowZero)
{
    scope.globals().SamplingIndex = 3;
    sensors->Plug(1, 99);
    sensors->SetNewData(1, true);
    thread().Start(3);
    // Counter 0 is also the first frame, so subtracting the base leaves 0 and does not wrap round
    // to a large unsigned key.
    frame({item(99, 1, 0, 0)});
    const auto nodes = pooled();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].Time, 0u);
}

// What the import of stored data reaches through the workbook's acquisition.
TEST_F(AcquireTest, TheControlFeedsTheAcquisitionsOwnHandlers)
{
    writeSensorsIni("[Sensor5]\nSensorName=U\n");
    TAcquireThread::TCollaborators c;
    c.Parser = &parser;
    c.Sensors = sensors;
    c.Filter = filter.get();
    c.Pool = &scope.globals().DataPoolGlobal;
    c.Slots = &scope.globals().SensorSlots;
    c.VarNames = &names;
    c.Settings = &scope.globals();
    // Built from the same collaborators but with no Link; the test drives it through the
    // IAcquireControl interface alone.
    TAcquireThreadControl control(c);
    IAcquireControl& acquisition = control;
    // Without a run the control is parked from the start, so waiting with no time at all already
    // succeeds.
    EXPECT_TRUE(acquisition.Parked());
    EXPECT_TRUE(acquisition.WaitParked(0ms));
    EXPECT_TRUE(acquisition.LastError().isEmpty());

    TSensorInfoList list(kSensorInfoListSize);
    list[1].Channel = 1;
    list[1].SensorID = 5;
    acquisition.OnSensorInfo(list);
    EXPECT_EQ(slot(1).SensorID, 5);
    EXPECT_EQ(slot(1).VarName, "U1");

    sensors->Plug(1, 5);
    TCBDataItemArray items{item(5, 1, 3, 25)};
    filter->SetActive(true);
    // Without the SamplingIndex set in the constructor, 6 means 0.1 s a tick: counter 3 gives
    // 300000 and the raw 25 gives 2.5.
    acquisition.OnFrameData(items);
    const auto nodes = pooled();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].Time, 3 * 100000u);
    EXPECT_EQ(nodes[0].Value, 2.5);
}

TEST_F(AcquireTest, DiagnosticLinesOfTheFirstTwoChannels)
{
    scope.globals().SaveTempDataOn = true;
    sensors->Plug(1, 5);
    sensors->Plug(3, 5);
    // With SaveTempDataOn, channel 1's item and its converted value are logged as text lines. The
    // channel 3 item is on neither of the first two channels, so channel 2's list stays empty.
    frame({item(5, 1, 4, 25), item(5, 3, 4, 30)});
    EXPECT_EQ(scope.globals().DebugLinesCh1, (QStringList{"1,4,25,F", "1,2.5"}));
    EXPECT_TRUE(scope.globals().DebugLinesCh2.isEmpty());
}

TEST_F(AcquireTest, SensorReportFillsTheSlotsFromSensorsIni)
{
    writeSensorsIni("[Sensor5]\nSensorName=Voltage\nSensorUnitName=V\nMaxVal=10\nMinVal=-10\n"
                    "transPointNumber=2\ntransPointAD1=0\ntransPointValue1=-10\n"
                    "transPointAD2=3\ntransPointValue2=10\n");
    TSensorInfoList list(kSensorInfoListSize);
    list[1].Channel = 1;
    list[1].SensorID = 5;
    list[2].Channel = 2;
    list[2].SensorID = 5;
    list[3].Channel = 3;
    list[3].SensorID = 44; // not in the file
    // The list is passed by reference: the report copies the transfer points from Sensors.ini back
    // into it, counted from index 1 as in the file's keys.
    thread().OnSensorInfo(&parser, list);

    const TSensorInfo s1 = slot(1);
    EXPECT_EQ(s1.SensorID, 5);
    EXPECT_EQ(s1.Name, "Voltage");
    EXPECT_EQ(s1.Unit, "V");
    // FormatText comes from the sensors' formats table, 0.00 for sensor 5, and not from
    // SensorUnitName.
    EXPECT_EQ(s1.FormatText, "0.00") << "a number format, not the unit";
    EXPECT_EQ(s1.VarName, "U1");
    EXPECT_EQ(s1.RangeMax, 10);
    EXPECT_EQ(s1.RangeMin, -10);
    EXPECT_TRUE(s1.Description.isEmpty());
    EXPECT_EQ(slot(2).VarName, "U2");
    EXPECT_EQ(list[1].TransPointCount, 2);
    EXPECT_EQ(list[1].TransPointValue[2], 10.0);

    const TSensorInfo s3 = slot(3);
    EXPECT_EQ(s3.RangeMax, 3);
    EXPECT_EQ(s3.RangeMin, 0);
    EXPECT_TRUE(s3.Name.isEmpty());
    // Sensor 44 is missing from Sensors.ini, yet its slot is filled; its variable name is "Sensor"
    // followed by the channel.
    EXPECT_EQ(s3.VarName, "Sensor3") << "a sensor the catalogue does not name";
    EXPECT_TRUE(slotsChanged());
}

TEST_F(AcquireTest, SensorReportWithTheSameSensorsStillMarksTheSlotsChanged)
{
    TSensorInfoList list(kSensorInfoListSize);
    list[1].Channel = 1;
    list[1].SensorID = 5;
    thread().OnSensorInfo(&parser, list);
    {
        // SlotsChanged is cleared and a field changed by hand, under the unique lock, to see what
        // the repeated report does.
        std::unique_lock lock(scope.globals().SensorSlots.SlotLock);
        scope.globals().SensorSlots.SlotsChanged = false;
        scope.globals().SensorSlots.Slot(1).Name = "kept";
    }
    thread().OnSensorInfo(&parser, list);
    EXPECT_TRUE(slotsChanged());
    // The same ID again leaves the slot's fields as they were, yet the slots are still marked
    // changed.
    EXPECT_EQ(slot(1).Name, "kept") << "an unchanged ID leaves the slot alone";
    EXPECT_EQ(slot(1).VarName, "U1");
}

TEST_F(AcquireTest, UnpluggedSensorEmptiesItsSlotAndFreesItsName)
{
    TSensorInfoList list(kSensorInfoListSize);
    list[1].Channel = 1;
    list[1].SensorID = 5;
    list[2].Channel = 2;
    list[2].SensorID = 5;
    thread().OnSensorInfo(&parser, list);
    // ID 0 means nothing is plugged in: the slot is emptied and U1 is freed. Channel 2 keeps U2,
    // and the next sensor 5 on channel 1 gets U1 again.
    list[1].SensorID = 0;
    thread().OnSensorInfo(&parser, list);
    const TSensorInfo s1 = slot(1);
    EXPECT_EQ(s1.SensorID, 0);
    EXPECT_TRUE(s1.VarName.isEmpty());
    EXPECT_TRUE(s1.Unit.isEmpty());
    EXPECT_TRUE(s1.FormatText.isEmpty());
    list[1].SensorID = 5;
    thread().OnSensorInfo(&parser, list);
    EXPECT_EQ(slot(1).VarName, "U1") << "the freed number is given again";
}

TEST_F(AcquireTest, ChannelsFiveAndSixOnlyWithTheSixChannelCollector)
{
    TSensorInfoList list(kSensorInfoListSize);
    list[5].Channel = 5;
    list[5].SensorID = 3;
    // With InterfaceType 1 the channel 5 entry is ignored. With 8, the six-channel collector by
    // the test's name, it fills slot 5, and sensor 3 becomes the first F variable.
    scope.globals().InterfaceType = 1;
    thread().OnSensorInfo(&parser, list);
    EXPECT_EQ(slot(5).SensorID, 0);
    scope.globals().InterfaceType = 8;
    thread().OnSensorInfo(&parser, list);
    EXPECT_EQ(slot(5).SensorID, 3);
    EXPECT_EQ(slot(5).VarName, "F1");
}

class AcquireRunTest : public AcquireTest {
protected:
    // Stops the thread before m_counter goes away, because feedReports' poll callback reads it and
    // derived members are destroyed before the base.
    ~AcquireRunTest() override { endThread(); }

    // Feeds one data report per poll while the run goes on.
    void feedReports()
    {
        // Each poll builds one 64-byte report with data from byte 1 on. The value 100 + counter
        // sits at offset 6 and the counter at offset 59, both in host byte order, and the report
        // goes straight to the parser.
        link.onPoll = [this] {
            const std::uint32_t counter = m_counter++;
            std::array<std::uint8_t, 64> report{};
            std::uint8_t* p = report.data() + 1;
            p[0] = 0x84;
            p[1] = 5; // channel 1: sensor 5
            const std::int32_t value = 100 + static_cast<std::int32_t>(counter);
            std::memcpy(p + 6, &value, 4);
            std::memcpy(p + 59, &counter, 4);
            parser.FeedPacket(TReport(report));
        };
    }

    std::atomic<std::uint32_t> m_counter{0};
};

TEST_F(AcquireRunTest, StartSequenceAndStopCommand)
{
    sensors->Plug(1, 5);
    // Creating the thread with a link sends command 3 and drains the link once, then parks.
    thread(true);
    EXPECT_EQ(link.Commands(), std::vector<int>{3}) << "prepare at creation";
    EXPECT_EQ(link.drains, 1);
    EXPECT_TRUE(thread().Parked());

    link.ClearCommands();
    scope.globals().SamplingIndex = 7;
    // Start takes the sampling index for the run and sends commands 4 and 5; polling only begins
    // with Resume.
    thread().Start(7);
    EXPECT_EQ(parser.RunSamplingIndex(), 7);
    EXPECT_EQ(link.Commands(), (std::vector<int>{4, 5}));

    feedReports();
    filter->SetActive(true);
    thread().Resume();
    // Wait (bounded) for a few frames to reach the pool.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (scope.globals().DataPoolGlobal.Count() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // RequestStop asks, and WaitParked waits until the thread has sent command 10 and parked
    // again.
    thread().RequestStop();
    ASSERT_TRUE(thread().WaitParked(kWait));
    EXPECT_EQ(link.Commands().back(), 10);

    const auto nodes = pooled();
    ASSERT_GE(nodes.size(), 5u);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // At index 7 a tick is 0.2 s, so poll i gives key i × 200000 and value (100 + i) / 10.
        EXPECT_EQ(nodes[i].Time, i * 200000u) << i;
        EXPECT_EQ(nodes[i].Value, (100.0 + i) / 10.0) << i;
    }
}

TEST_F(AcquireRunTest, AnIdleLinkIsNotPolledWithoutPause)
{
    thread(true);
    thread().Start(3);
    thread().Resume();
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // No reports are fed; the loop only waits for the idle link to be polled three times, bounded
    // by kWait.
    while (link.polls < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    thread().RequestStop();
    ASSERT_TRUE(thread().WaitParked(kWait));
    EXPECT_GE(link.polls, 3);
}

TEST_F(AcquireRunTest, AnExceptionEndsTheRunButNotTheThread)
{
    sensors->Plug(1, 5);
    thread(true);
    // The exception from a poll ends the run: the thread parks, keeps the message as LastError and
    // still sends the stop command.
    link.onPoll = [] { throw std::runtime_error("line gone"); };
    thread().Start(3);
    thread().Resume();
    ASSERT_TRUE(thread().WaitParked(kWait));
    EXPECT_EQ(thread().LastError(), "line gone");
    EXPECT_EQ(link.Commands().back(), 10);

    // The same thread then takes a new run and delivers data, so the exception did not end the
    // thread.
    feedReports();
    filter->SetActive(true);
    thread().Start(3);
    thread().Resume();
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (scope.globals().DataPoolGlobal.Count() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    thread().RequestStop();
    ASSERT_TRUE(thread().WaitParked(kWait));
    EXPECT_FALSE(pooled().empty()) << "the next run still receives data";
}

TEST_F(AcquireRunTest, FramesLeftFromTheLastRunAreDiscardedAtStart)
{
    sensors->Plug(1, 5);
    sensors->Plug(2, 3);
    thread(true);
    filter->SetActive(true);
    // What the link still holds when the next run starts: a sample of the last run
    // and a sensor report.
    link.onDrain = [this] {
        frame({item(5, 1, 75, 40)});
        std::array<std::uint8_t, 64> report{};
        report[1] = 0x83;
        parser.FeedPacket(TReport(report));
    };
    {
        // SlotsChanged is cleared first, so only the sensor report fed during Start's drain can
        // set it again.
        std::unique_lock lock(scope.globals().SensorSlots.SlotLock);
        scope.globals().SensorSlots.SlotsChanged = false;
    }
    // Start drains the link. The sample fed there is discarded, while the sensor report is still
    // applied to the slots.
    thread().Start(3);
    link.onDrain = nullptr;
    EXPECT_TRUE(pooled().empty()) << "the last run's sample is not this run's";
    EXPECT_TRUE(slotsChanged()) << "the sensor report still counts";
    // 3 comes from creating the thread and 4, 5 from Start; the commands were not cleared in
    // between.
    EXPECT_EQ(link.Commands(), (std::vector<int>{3, 4, 5}));
    // A frame of the new run reaches the pool again after the start.
    frame({item(5, 1, 0, 40)});
    EXPECT_EQ(pooled().size(), 1u);
}

// On a busy machine the collector's answer to the prepare command can come after the
// first drain; its sensor report must still reach the slots before the set-up ends.
TEST_F(AcquireRunTest, ALateAnswerToThePrepareStillReachesTheSlots)
{
    writeSensorsIni("[Sensor5]\nSensorName=U\n");
    link.SetLinkUp(true);
    // The answer comes with the third drain only. onDrain refers to this local, so it is reset
    // before the test ends.
    int drains = 0;
    link.onDrain = [&] {
        if (++drains != 3)
            return;
        std::array<std::uint8_t, 64> report{};
        report[1] = 0x83;
        report[2] = 5; // channel 1: sensor 5
        parser.FeedPacket(TReport(report));
    };
    // Creating the thread keeps draining until the report has reached the slots, and stops right
    // after it.
    thread(true);
    link.onDrain = nullptr;
    EXPECT_EQ(slot(1).SensorID, 5);
    EXPECT_EQ(drains, 3) << "drained until the answer came, not longer";
}

TEST_F(AcquireRunTest, AStartThatCannotBeSentIsRefused)
{
    thread(true);
    // With link writes failing, Start cannot send its commands and sets LastError.
    link.writeResult = false;
    thread().Start(3);
    EXPECT_FALSE(thread().LastError().isEmpty());
    // Resume after the failed Start parks at once instead of polling.
    thread().Resume();
    ASSERT_TRUE(thread().WaitParked(kWait)) << "the run ends at once";
    link.writeResult = true;
    thread().Start(3);
    EXPECT_TRUE(thread().LastError().isEmpty()) << "a new start clears the error";
}

TEST_F(AcquireRunTest, ALostLineEndsTheRunWithAnError)
{
    thread(true);
    link.SetLinkUp(true);
    thread().Start(3);
    // The link goes down during the poll and the poll fails. The run ends with an error and no
    // stop command, 10, is sent.
    link.onPoll = [this] { link.SetLinkUp(false); };
    link.pollResult = false;
    thread().Resume();
    ASSERT_TRUE(thread().WaitParked(kWait));
    EXPECT_FALSE(thread().LastError().isEmpty());
    EXPECT_NE(link.Commands().back(), 10) << "no stop command into a lost line";
}

// The test ends while the run polls. ~AcquireRunTest then destroys the thread through endThread,
// which has to wake it and join it.
TEST_F(AcquireRunTest, DestroyedWhileRunning)
{
    feedReports();
    thread(true).Start(3);
    thread().Resume();
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (link.polls < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // The fixture destroys the running thread, which must wake and join it.
}

} // namespace
