// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs against the collector emulator through the real transport and sensor
// libraries, under the conditions where acquisition used to lose or mix up samples:
// quick stop/start cycles, short runs, a line that goes away, a sensor swapped on
// a channel at a fast interval, and every line fault at once.

#include "LiveCollector.h"

#include "engine/acquisition/TAcquireThread.h"
#include "engine/acquisition/TFilter.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uPubFunction.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/workbook/TAcquireThreadControl.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace qlx;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kVoltage = 5;
constexpr std::int32_t kTemperature = 2;
constexpr std::int32_t kForce = 3;

std::vector<TDataItemNode> takeRows(TGlobals& g, std::int32_t sensor)
{
    TDataObject batch;
    g.DataPoolGlobal.TakeAll(batch);
    std::vector<TDataItemNode> rows;
    for (const TDataItemNode& node : batch.Items)
        if (node.SensorID == sensor)
            rows.push_back(node);
    return rows;
}

// The emulator's count of what it sent in the stream that just stopped.
struct StreamCount {
    long long samples = -1;
    long long faulted = -1;
};

StreamCount waitStopped(qlxtest::Emulator& emulator)
{
    const QString stopped = emulator.WaitForEvent("stopped", 20s);
    return {qlxtest::EventValue(stopped, "samples"), qlxtest::EventValue(stopped, "faulted")};
}

// One run: start, let it go on for `length`, stop, wait until the thread has parked.
// With a pool, the run goes on until it also holds `leastRows` rows: on a busy
// machine the emulator may begin its stream well after the start was sent.
void run(TAcquireThread& acquisition, TFilter& filter, int index, std::chrono::milliseconds length,
         const TDataPool* pool = nullptr, std::size_t leastRows = 0)
{
    filter.Reset();
    filter.SetActive(true);
    acquisition.Start(index);
    acquisition.Resume();
    std::this_thread::sleep_for(length);
    const auto giveUp = Clock::now() + 20s;
    while (pool && static_cast<std::size_t>(pool->Count()) < leastRows && Clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    acquisition.RequestStop();
    ASSERT_TRUE(acquisition.WaitParked(20s));
}

const char kVoltageOnly[] = R"({
  "sensors": [ { "channel": 1, "id": 5, "plugAt": 0,
                 "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1.5 } } ]
})";

struct CycleCase {
    const char* name;
    int index;
    int cycles;
    int shortestMs;
    int longestMs;
    std::size_t leastRows;
};

class AcquisitionCycles : public ::testing::TestWithParam<CycleCase> { };

// Every run holds its own samples only, from key 0 on without a gap, and keeps every
// sample the collector sent before it stopped.
TEST_P(AcquisitionCycles, EachRunKeepsExactlyItsOwnSamples)
{
    const CycleCase& c = GetParam();
    qlxtest::LiveCollector rig;
    ASSERT_NO_FATAL_FAILURE(rig.Connect(kVoltageOnly, c.index));
    TGlobals& g = rig.globals();
    TFilter filter(rig.FilterContext());
    TAcquireThread acquisition(rig.Collaborators(&filter));
    const std::uint32_t interval = static_cast<std::uint32_t>(SamplingIntervalMicroseconds(c.index));

    int cycles = c.cycles;
    if (const char* more = std::getenv("QLX_ACQUISITION_CYCLES"))
        cycles = std::max(cycles, std::atoi(more));
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> length(c.shortestMs, c.longestMs);
    int stale = 0;
    long long rowsKept = 0;
    long long samplesSent = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(run(acquisition, filter, c.index, std::chrono::milliseconds(length(random)),
                                    &g.DataPoolGlobal, c.leastRows));
        const StreamCount sent = waitStopped(rig.emulator);
        const std::vector<TDataItemNode> rows = takeRows(g, kVoltage);
        bool own = true;
        for (std::size_t k = 0; k < rows.size(); ++k)
            own = own && rows[k].Time == k * interval;
        stale += own ? 0 : 1;
        rowsKept += static_cast<long long>(rows.size());
        samplesSent += sent.samples;
        EXPECT_TRUE(own) << "cycle " << cycle << ": keys from 0 in steps of the interval, first key "
                         << (rows.empty() ? 0 : rows.front().Time);
        EXPECT_EQ(static_cast<long long>(rows.size()), sent.samples) << "cycle " << cycle;
        EXPECT_GE(rows.size(), c.leastRows) << "cycle " << cycle;
        EXPECT_TRUE(acquisition.LastError().isEmpty()) << acquisition.LastError().toStdString();
    }
    std::printf("[ figures  ] %s: %d cycles, %d with a foreign or missing row, %lld rows kept of %lld sent\n", c.name,
                cycles, stale, rowsKept, samplesSent);
}

INSTANTIATE_TEST_SUITE_P(Table, AcquisitionCycles,
                         ::testing::Values(CycleCase{"QuickCyclesAtTheFastestInterval", 0, 50, 5, 60, 0},
                                           CycleCase{"ShortRunsAtTenMilliseconds", 3, 3, 100, 100, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The emulator closes its terminal in the middle of a run (pulled once the run has
// rows: a moment fixed on the emulator's clock may come before a slow start).
TEST(AcquisitionFaults, ALostLineEndsTheRunAndTakesTheLinkDown)
{
    qlxtest::LiveCollector rig;
    ASSERT_NO_FATAL_FAILURE(rig.Connect(R"({
      "sensors": [ { "channel": 1, "id": 5, "plugAt": 0, "wave": { "shape": "constant", "value": 2000 } } ]
    })",
                                        3));
    std::vector<bool> states;
    rig.link->SetOnLinkState([&](TQLXComm*, bool up) { states.push_back(up); });
    TFilter filter(rig.FilterContext());
    TAcquireThreadControl control(rig.Collaborators(&filter));
    IAcquireControl& acquisition = control;

    filter.Reset();
    filter.SetActive(true);
    acquisition.Start(3);
    ASSERT_TRUE(acquisition.LastError().isEmpty());
    acquisition.Resume();
    const auto giveUp = Clock::now() + 20s;
    while (rig.globals().DataPoolGlobal.Count() < 5 && Clock::now() < giveUp)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(rig.emulator.Signal(SIGUSR1));
    ASSERT_FALSE(rig.emulator.WaitForEvent("disconnected", 20s).isEmpty());
    const auto lost = Clock::now();
    while (Clock::now() - lost < 10s && !(acquisition.Parked() && !states.empty())) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    const auto noticed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lost);
    // How soon is a figure, not a verdict: a loaded machine can hold any thread back.
    std::printf("[ figures  ] a lost line was noticed after %lld ms\n", static_cast<long long>(noticed.count()));
    EXPECT_TRUE(acquisition.Parked()) << "the run ended";
    EXPECT_FALSE(acquisition.LastError().isEmpty()) << "the run ended by an error";
    EXPECT_EQ(states, std::vector<bool>{false});
    EXPECT_FALSE(rig.link->Connected());
    EXPECT_FALSE(rig.link->Opened());
    EXPECT_FALSE(takeRows(rig.globals(), kVoltage).empty());

    // A new run on the dead line is refused, not a silent run without data.
    acquisition.Start(3);
    EXPECT_FALSE(acquisition.LastError().isEmpty());
}

// The read-out tool needs the serial port for itself while the program keeps running.
TEST(AcquisitionFaults, ThePortReleasedForTheReadOutToolIsTakenBackForTheNextRun)
{
    qlxtest::LiveCollector rig;
    ASSERT_NO_FATAL_FAILURE(rig.Connect(kVoltageOnly, 3));
    std::vector<bool> states;
    rig.link->SetOnLinkState([&](TQLXComm*, bool up) { states.push_back(up); });
    TFilter filter(rig.FilterContext());
    TAcquireThread acquisition(rig.Collaborators(&filter));

    ASSERT_TRUE(rig.link->ReleasePort());
    EXPECT_FALSE(rig.link->Connected()) << "a run must not start into a released port";
    EXPECT_EQ(states, std::vector<bool>{false});
    // Another program can now open and lock the port, as the read-out tool does.
    const int other = ::open(rig.emulator.Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    acquisition.Start(3);
    EXPECT_FALSE(acquisition.LastError().isEmpty()) << "the start is refused";
    ::close(other);

    ASSERT_TRUE(rig.link->ReopenPort());
    EXPECT_TRUE(rig.link->Connected());
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
    ASSERT_NO_FATAL_FAILURE(run(acquisition, filter, 3, 300ms));
    EXPECT_TRUE(acquisition.LastError().isEmpty()) << acquisition.LastError().toStdString();
    const StreamCount sent = waitStopped(rig.emulator);
    EXPECT_GE(sent.samples, 20);
    EXPECT_EQ(static_cast<long long>(takeRows(rig.globals(), kVoltage).size()), sent.samples);
}

// A force sensor leaves channel 1 and a temperature sensor takes its place, at an
// interval the filter averages. The swap is a second into the stream, however late
// a busy machine starts it.
TEST(AcquisitionFaults, ASwappedSensorStartsFromItsOwnValues)
{
    qlxtest::LiveCollector rig;
    ASSERT_NO_FATAL_FAILURE(rig.Connect(R"({
      "clockFromStream": true,
      "sensors": [
        { "channel": 1, "id": 3, "plugAt": 0, "unplugAt": 1.0, "wave": { "shape": "constant", "value": 300 } },
        { "channel": 1, "id": 2, "plugAt": 1.0, "wave": { "shape": "constant", "value": 3500 } }
      ]
    })",
                                        1));
    TGlobals& g = rig.globals();
    TFilter filter(rig.FilterContext());
    TAcquireThread acquisition(rig.Collaborators(&filter));
    filter.Reset();
    filter.SetActive(true);
    acquisition.Start(1);
    acquisition.Resume();
    ASSERT_FALSE(rig.emulator.WaitForEvent("sensor channel=1 id=2", 20s).isEmpty());
    std::this_thread::sleep_for(300ms);
    acquisition.RequestStop();
    ASSERT_TRUE(acquisition.WaitParked(20s));

    TDataObject batch;
    g.DataPoolGlobal.TakeAll(batch);
    const double force = rig.dll->MapRealValueEx(kForce, 300);
    const double temperature = rig.dll->MapRealValueEx(kTemperature, 3500);
    ASSERT_GT(std::abs(force - temperature), 1.0);
    int forceRows = 0;
    int temperatureRows = 0;
    for (const TDataItemNode& node : batch.Items) {
        if (node.SensorID == kForce) {
            ++forceRows;
            EXPECT_NEAR(node.Value, force, 1e-6);
        } else if (node.SensorID == kTemperature) {
            ++temperatureRows;
            ASSERT_NEAR(node.Value, temperature, 1e-6) << "row " << temperatureRows << " of the new sensor";
        }
    }
    EXPECT_GT(forceRows, 0);
    EXPECT_GT(temperatureRows, 50);
}

// Dropped, garbled and shortened reports and junk between them, all with one period:
// each fault fires on its own, and each damaged report costs exactly its row.
TEST(AcquisitionFaults, EveryLineFaultFiresAndCostsOnlyItsOwnRow)
{
    qlxtest::LiveCollector rig;
    ASSERT_NO_FATAL_FAILURE(rig.Connect(R"({
      "sensors": [ { "channel": 1, "id": 5, "plugAt": 0, "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1 } } ],
      "faults": { "dropReportEvery": 5, "garbleReportEvery": 5, "dropByteEvery": 5, "junkEvery": 3 }
    })",
                                        3));
    TGlobals& g = rig.globals();
    TFilter filter(rig.FilterContext());
    TAcquireThread acquisition(rig.Collaborators(&filter));
    ASSERT_NO_FATAL_FAILURE(run(acquisition, filter, 3, 1200ms));
    const StreamCount sent = waitStopped(rig.emulator);
    ASSERT_GT(sent.samples, 60);
    EXPECT_GE(sent.faulted, 3 * (sent.samples / 5) - 3) << "of " << sent.samples << " reports";
    const std::vector<TDataItemNode> rows = takeRows(g, kVoltage);
    EXPECT_EQ(static_cast<long long>(rows.size()), sent.samples - sent.faulted);
    for (std::size_t k = 1; k < rows.size(); ++k)
        ASSERT_GT(rows[k].Time, rows[k - 1].Time) << "row " << k;
}

} // namespace
