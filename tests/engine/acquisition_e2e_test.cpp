// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run end to end: the collector emulator streams two sensors at 10 ms through the
// real transport library (serial family) and the real sensor library; the
// acquisition thread, the filter and the pool feed the workbook columns the way the
// data-handling thread does (slot synchronisation, then the pooled batch, every
// 100 ms). One sensor is pulled out during the run.

#include "LiveCollector.h"

#include "engine/acquisition/TAcquireThread.h"
#include "engine/acquisition/TFilter.h"
#include "engine/columns/TColumnManager.h"
#include "engine/columns/TColumnSlotSide.h"
#include "engine/core/TGlobals.h"
#include "engine/sensors/SyncSensorColumns.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/viewdata/TViewData.h"
#include "tests/support/TestSupport.h"
#include "tools/collector-emulator/Scenario.h"
#include "tools/collector-emulator/Waveform.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

using namespace qlx;

namespace {

using namespace std::chrono_literals;

// Channel 1: voltage (not averaged by the filter), a ramp. Channel 2: force
// (averaged at 10 ms), a sine, pulled out four seconds after the emulator starts.
const char kScenario[] = R"({
  "firmware": "3.50 acquisition test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1.5 } },
    { "channel": 2, "id": 3, "plugAt": 0, "unplugAt": 4,
      "wave": { "shape": "sine", "offset": 2048, "amplitude": 1500, "period": 0.7 } }
  ]
})";

constexpr int kSamplingIndex = 3; // 10 ms
constexpr std::uint32_t kIntervalUs = 10000;

// The data-handling thread's part in a run, as a small loop: every 100 ms the slot
// changes become columns and the pooled items are appended.
class ColumnFeeder {
public:
    ColumnFeeder(TGlobals& globals, TColumnManager& columns)
        : m_globals(globals)
        , m_columns(columns)
        , m_side(columns)
        , m_thread([this] { run(); })
    { }
    ~ColumnFeeder() { Stop(); }

    void Stop()
    {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        tick(); // whatever the last tick left in the pool
    }

private:
    void run()
    {
        std::unique_lock lock(m_lock);
        while (!m_wake.wait_for(lock, 100ms, [this] { return m_stop; })) {
            lock.unlock();
            tick();
            lock.lock();
        }
    }
    void tick()
    {
        SyncSensorColumns(m_globals.SensorSlots, m_synced, m_side);
        TDataObject batch;
        m_globals.DataPoolGlobal.TakeAll(batch);
        m_columns.AppendPooled(batch);
    }

    TGlobals& m_globals;
    TColumnManager& m_columns;
    TColumnSlotSide m_side;
    TSlotRecords m_synced{};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// The row values the filter gives for the sensor's raw readings.
std::vector<double> ExpectedValues(TSensorDLLDeclare& dll, std::int32_t id, const emu::TWaveform& wave, int channel,
                                   std::size_t rows, bool averaged)
{
    std::vector<double> values;
    double last = 0.0;
    for (std::size_t k = 0; k < rows; ++k) {
        const auto counter = static_cast<std::uint32_t>(k);
        const double t = static_cast<double>(counter) * static_cast<double>(kIntervalUs * 1000) * 1e-9;
        double v = dll.MapRealValueEx(id, emu::SampleValue(wave, t, counter, static_cast<std::uint64_t>(channel)));
        if (averaged) {
            if (k == 0)
                last = v;
            v = (last * 9.0 + v) / 10.0;
        }
        last = v;
        values.push_back(v);
    }
    return values;
}

TEST(AcquisitionEndToEnd, TwoSensorsThroughTheEmulatorIntoTheColumns)
{
    qlxtest::LiveCollector rig;
    ASSERT_NO_FATAL_FAILURE(rig.Connect(kScenario, kSamplingIndex));
    emu::TScenario scenario;
    QString scenarioError;
    ASSERT_TRUE(emu::LoadScenario(rig.scenarioPath, &scenario, &scenarioError)) << scenarioError.toStdString();
    TGlobals& g = rig.globals();
    qlxtest::Emulator& emulator = rig.emulator;

    TFilter filter(rig.FilterContext());

    TColumnManager columns;
    {
        const TAcquireThread::TCollaborators c = rig.Collaborators(&filter);
        TAcquireThread acquisition(c);
        ASSERT_EQ(g.SensorSlots.ReadSlot(1).SensorID, 5) << "the collector's sensors reach the slots";
        ASSERT_EQ(g.SensorSlots.ReadSlot(2).SensorID, 3);

        ColumnFeeder feeder(g, columns);
        filter.Reset();
        filter.SetActive(true);
        acquisition.Start(kSamplingIndex);
        acquisition.Resume();

        // The run goes on past the unplugging until channel 1 has clearly outlived
        // channel 2 (bounded waits, not measurements).
        const QString started = emulator.WaitForEvent("started", 20s);
        ASSERT_TRUE(started.startsWith("started index=3")) << started.toStdString();
        const QString unplugged = emulator.WaitForEvent("sensor channel=2 id=0", 30s);
        ASSERT_FALSE(unplugged.isEmpty()) << "channel 2 was not pulled out during the run";
        const auto deadline = std::chrono::steady_clock::now() + qlxtest::Patient(30s);
        auto rows = [&](const char* var) {
            const TColumnPtr column = columns.FindColumn(var);
            return column ? column->ItemCount() : 0;
        };
        while (std::chrono::steady_clock::now() < deadline && !(rows("F1") > 0 && rows("U1") >= rows("F1") + 50)) {
            std::this_thread::sleep_for(20ms);
        }
        acquisition.RequestStop();
        ASSERT_TRUE(acquisition.WaitParked(qlxtest::Patient(20s)));
        feeder.Stop();
        EXPECT_TRUE(acquisition.LastError().isEmpty()) << acquisition.LastError().toStdString();
    }

    const TColumnPtr voltage = columns.FindColumn("U1");
    const TColumnPtr force = columns.FindColumn("F1");
    ASSERT_TRUE(voltage);
    ASSERT_TRUE(force);
    EXPECT_EQ(voltage->Sensorid(), 5);
    EXPECT_EQ(voltage->Slot(), 1);
    EXPECT_EQ(voltage->GetFormatStr(), "0.00");
    EXPECT_EQ(force->Sensorid(), 3);
    EXPECT_EQ(force->Slot(), -1) << "the pulled-out sensor's column loses its slot";

    // Every sample from the run's start, with the counter's time key and the
    // library's conversion (force averaged by the filter at 10 ms).
    struct Check {
        const TColumnPtr& column;
        std::int32_t id;
        int channel;
        bool averaged;
    };
    for (const Check& check : {Check{voltage, 5, 1, false}, Check{force, 3, 2, true}}) {
        const std::vector<TDataItem> got = check.column->ReadRows(0, true);
        ASSERT_GT(got.size(), 100u) << check.column->VarName().toStdString();
        const std::vector<double> expected =
            ExpectedValues(*rig.dll, check.id, scenario.sensors[static_cast<std::size_t>(check.channel - 1)].wave,
                           check.channel, got.size(), check.averaged);
        for (std::size_t k = 0; k < got.size(); ++k) {
            ASSERT_EQ(got[k].TimeKey, k * kIntervalUs) << check.column->VarName().toStdString() << " row " << k;
            ASSERT_NEAR(got[k].Value, expected[k], 1e-9) << check.column->VarName().toStdString() << " row " << k;
        }
    }
    EXPECT_GT(voltage->ItemCount(), force->ItemCount()) << "channel 1 went on after channel 2 was pulled out";
}

// A falling object's first moments: at 1.25 ms the trigger keeps the points sampled
// before its condition was met. A voltage ramp crosses the threshold about two
// seconds into the run; the run must open with exactly the asked number of points
// before time zero, every sample in its place and the trigger's sample at 0 s.
const char kRampScenario[] = R"({
  "firmware": "3.50 pre-trigger test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 10 } }
  ]
})";

constexpr int kFastIndex = 0; // 1.25 ms
constexpr std::uint32_t kFastUs = 1250;

class PreTriggerEndToEnd : public ::testing::TestWithParam<int> { };

TEST_P(PreTriggerEndToEnd, PointsBeforeTheTriggerAtTheFastestInterval)
{
    const int before = GetParam();
    qlxtest::LiveCollector rig;
    ASSERT_NO_FATAL_FAILURE(rig.Connect(kRampScenario, kFastIndex));
    emu::TScenario scenario;
    QString scenarioError;
    ASSERT_TRUE(emu::LoadScenario(rig.scenarioPath, &scenario, &scenarioError)) << scenarioError.toStdString();
    const emu::TWaveform& wave = scenario.sensors[0].wave;
    TGlobals& g = rig.globals();

    // The sample the trigger meets first: the reading of counter 1600 (2 s).
    auto reading = [&](std::uint32_t counter) {
        const double t = static_cast<double>(counter) * static_cast<double>(kFastUs * 1000) * 1e-9;
        return rig.dll->MapRealValueEx(5, emu::SampleValue(wave, t, counter, 1));
    };
    const double threshold = reading(1600);
    std::uint32_t triggerCounter = 0;
    while (reading(triggerCounter) * 1000.0 < threshold * 1000.0)
        ++triggerCounter;
    ASSERT_GE(triggerCounter, static_cast<std::uint32_t>(before)) << "the run must have that much before";

    TFilter filter(rig.FilterContext());
    TTriggerSettings trigger{true, 1, 5, threshold, 0};
    trigger.PointsBefore = before;
    filter.SetTrigger(trigger);

    TColumnManager columns;
    {
        TAcquireThread acquisition(rig.Collaborators(&filter));
        ASSERT_EQ(g.SensorSlots.ReadSlot(1).SensorID, 5);
        ColumnFeeder feeder(g, columns);
        filter.Reset();
        filter.SetActive(true);
        acquisition.Start(kFastIndex);
        acquisition.Resume();
        const QString started = rig.emulator.WaitForEvent("started", 20s);
        ASSERT_TRUE(started.startsWith("started index=0")) << started.toStdString();
        const auto deadline = std::chrono::steady_clock::now() + qlxtest::Patient(60s);
        auto rows = [&] {
            const TColumnPtr column = columns.FindColumn("U1");
            return column ? column->ItemCount() : 0;
        };
        while (std::chrono::steady_clock::now() < deadline && rows() < before + 400)
            std::this_thread::sleep_for(20ms);
        acquisition.RequestStop();
        ASSERT_TRUE(acquisition.WaitParked(qlxtest::Patient(20s)));
        feeder.Stop();
        EXPECT_TRUE(acquisition.LastError().isEmpty()) << acquisition.LastError().toStdString();
    }

    const TColumnPtr voltage = columns.FindColumn("U1");
    ASSERT_TRUE(voltage);
    const std::vector<TDataItem> got = voltage->ReadRows(0, true);
    ASSERT_GE(got.size(), static_cast<std::size_t>(before + 400));
    EXPECT_EQ(voltage->TimeOrigin(), static_cast<std::uint32_t>(before) * kFastUs);
    // Nothing dropped: one row per counter from `before` ahead of the trigger on, and
    // each the reading of its own sample.
    const std::uint32_t first = triggerCounter - static_cast<std::uint32_t>(before);
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].TimeKey, k * kFastUs) << "row " << k;
        ASSERT_NEAR(got[k].Value, reading(first + static_cast<std::uint32_t>(k)), 1e-9) << "row " << k;
    }

    // As the table and the chart read it: from -before x 1.25 ms, the trigger's sample
    // at exactly 0 s, and no jump in the values across it.
    TViewData data(columns);
    ASSERT_TRUE(data.Bind({QStringLiteral("U1")}));
    TMDRealArray shown;
    data.GetTimedRows(shown);
    ASSERT_EQ(shown.size(), got.size());
    EXPECT_EQ(shown.front()[0], -static_cast<double>(before) * kFastUs / 1e6);
    EXPECT_EQ(shown[static_cast<std::size_t>(before)][0], 0.0);
    EXPECT_GE(shown[static_cast<std::size_t>(before)][1], threshold);
    if (before > 0) {
        EXPECT_LT(shown[static_cast<std::size_t>(before) - 1][1], threshold);
        const double across =
            shown[static_cast<std::size_t>(before)][1] - shown[static_cast<std::size_t>(before) - 1][1];
        const double slope =
            (shown[static_cast<std::size_t>(before) + 100][1] - shown[static_cast<std::size_t>(before) - 100][1]) /
            200.0;
        EXPECT_NEAR(across, slope, std::max(std::abs(slope), 0.01) * 3) << "the values run on across time zero";
    }
}

INSTANTIATE_TEST_SUITE_P(Before, PreTriggerEndToEnd, ::testing::Values(1000, 0),
                         [](const auto& info) { return "Points" + std::to_string(info.param); });

} // namespace
