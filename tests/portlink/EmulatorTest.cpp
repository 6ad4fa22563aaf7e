// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/collector-emulator/Collector.h"
#include "tools/collector-emulator/Scenario.h"
#include "tools/collector-emulator/StoredRun.h"
#include "tools/collector-emulator/Waveform.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace qlx::emu;
using qlxtest::WriteFile;
using namespace std::chrono_literals;

namespace {

// Each row is a scenario and a fragment its error text must contain. The match is by substring, so
// reasons can be partial.
TEST(EmulatorScenario, BadScenariosAreRefusedWithTheirReason)
{
    struct Row {
        const char* json;
        const char* reason;
    } rows[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"sensor\": []}", "unknown key \"sensor\""},
        {"{\"sensors\": [{\"channel\": 5, \"id\": 1}]}", "\"channel\" must be a whole number from 1 to 4"},
        {"{\"sensors\": [{\"channel\": 1, \"id\": 0}]}", "\"id\" must be a whole number from 1 to 255"},
        {"{\"sensors\": [{\"channel\": 1, \"id\": 1, \"wave\": {\"shape\": \"sin\"}}]}", "unknown shape \"sin\""},
        {"{\"sensors\": [{\"channel\": 1, \"id\": 1, \"wave\": {\"shape\": \"ramp\", \"period\": 0}}]}",
         "\"period\" must be above 0"},
        {"{\"sensors\": [{\"channel\": 1, \"id\": 1, \"plugAt\": 3, \"unplugAt\": 2}]}",
         "\"unplugAt\" must come after"},
        {"{\"sensors\": [{\"channel\": 1, \"id\": 1, \"words\": [1, 2]}]}", "the 7 record words"},
        {"{\"sensors\": [{\"channel\": 1, \"id\": 1, \"colour\": 2}]}", "unknown key \"colour\""},
        {"{\"storedRuns\": [\"missing.zqv\"]}", "missing.zqv"},
        {"{\"faults\": {\"dropReportEvery\": -1}}", "\"dropReportEvery\" must be a whole number"},
        {"{\"firmware\": 3}", "\"firmware\" must be a text"},
        {"{\"holdAt\": 25}", "\"holdAt\" must be a list of sample counts"},
        {"{\"holdAt\": [25, 25]}", "each above the last"},
        {"{\"holdAt\": [0]}", "each above the last"},
        {"{\"holdAt\": [2.5]}", "\"holdAt\" must be a list of sample counts"},
        {"{\"valuesFromStream\": 1}", "\"valuesFromStream\" must be true or false"},
    };
    // Every row rewrites the same s.json in one temporary folder.
    QTemporaryDir dir;
    for (const Row& row : rows) {
        TScenario scenario;
        QString error;
        EXPECT_FALSE(LoadScenario(WriteFile(dir.filePath(QStringLiteral("s.json")), row.json), &scenario, &error))
            << row.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.reason))) << row.json << " gave " << error.toStdString();
    }

    // Both sensors keep their default channel and plug. The second plugging in at 5 while the
    // first is still in is refused. With the first unplugging at 5, the scenario passes, so an
    // unplug and a plug at the same moment don't overlap.
    TScenario twoOnOne;
    twoOnOne.sensors.resize(2);
    twoOnOne.sensors[1].plugAt = 5;
    QString error;
    EXPECT_FALSE(ValidateScenario(twoOnOne, &error));
    twoOnOne.sensors[0].unplugAt = 5;
    EXPECT_TRUE(ValidateScenario(twoOnOne, &error));
}

TEST(EmulatorScenario, TheDemoScenarioLoads)
{
    TScenario scenario;
    QString error;
    ASSERT_TRUE(LoadScenario(qlxtest::sourceDir() + QStringLiteral("/tools/collector-emulator/scenarios/demo.json"),
                             &scenario, &error))
        << error.toStdString();
    ASSERT_EQ(scenario.sensors.size(), 2u);
    EXPECT_EQ(scenario.sensors[1].channel, 2);
    // Range words are stored offset by 32768, so a maximum of 50 is kept as 32818.
    EXPECT_EQ(scenario.sensors[1].words[1], 50 + 32768);  // word 2: range maximum
    EXPECT_EQ(scenario.sensors[1].words[2], -50 + 32768); // word 3: range minimum
    ASSERT_EQ(scenario.storedRuns.size(), 1u);
    EXPECT_EQ(scenario.storedRuns[0].name, QStringLiteral("DEMO"));
    EXPECT_EQ(scenario.storedRuns[0].frames.size(), 4u);
    EXPECT_TRUE(ValidateScenario(scenario, &error));
}

TEST(EmulatorStoredRun, MalformedFilesAreRefused)
{
    // A valid header frame and end frame. Each row below breaks one rule of the stored-run file.
    const QByteArray header = "AB3F" + QByteArray(124, '0');
    const QByteArray end = "AD060000000000";
    struct Row {
        QByteArray text;
        const char* reason;
    } rows[] = {
        {"AC060000000000" + end, "not a header frame"},
        {header, "no end frame"},
        {header + end + end, "after the end frame"},
        {header + "AD06", "cut short"},
        {header + "AE06000000000000", "unknown frame type"},
        {header + "AD00", "length 0 out of range"},
        {header + "XY", "not hexadecimal"},
        {header + "A", "odd number"},
    };
    QTemporaryDir dir;
    for (const Row& row : rows) {
        TStoredRun run;
        QString error;
        EXPECT_FALSE(LoadStoredRun(WriteFile(dir.filePath(QStringLiteral("r.zqv")), row.text), &run, &error))
            << row.text.constData();
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.reason))) << error.toStdString();
    }
    // Lowercase hex digits and a trailing CR LF are accepted; the header and the end frame give
    // two frames.
    TStoredRun run;
    QString error;
    EXPECT_TRUE(
        LoadStoredRun(WriteFile(dir.filePath(QStringLiteral("r.zqv")), header.toLower() + end + "\r\n"), &run, &error))
        << error.toStdString();
    EXPECT_EQ(run.frames.size(), 2u);
}

TEST(EmulatorWaveform, ShapesGiveTheirRawValues)
{
    // Builds a waveform of one shape with every other field at its default.
    auto wave = [](TWaveform::Shape shape) {
        TWaveform w;
        w.shape = shape;
        return w;
    };
    // With a period of 4 s, t = 1 s is a quarter period, the peak of 100 + 50 = 150. t = 3 s is
    // the trough, 100 − 50 = 50.
    TWaveform sine = wave(TWaveform::Shape::Sine);
    sine.offset = 100;
    sine.amplitude = 50;
    sine.period = 4;
    EXPECT_EQ(SampleValue(sine, 1.0, 0, 1), 150);
    EXPECT_EQ(SampleValue(sine, 3.0, 0, 1), 50);

    // The ramp climbs 0 to 1000 over 2 s, so 0.5 s gives 250. At 2.5 s it wraps to 0.5 s into the
    // next period and gives 250 again.
    TWaveform ramp = wave(TWaveform::Shape::Ramp);
    ramp.from = 0;
    ramp.to = 1000;
    ramp.period = 2;
    EXPECT_EQ(SampleValue(ramp, 0.5, 0, 1), 250);
    EXPECT_EQ(SampleValue(ramp, 2.5, 0, 1), 250);

    // The step changes at exactly `at`: 0.99 s still gives low, 1.0 s gives high.
    TWaveform step = wave(TWaveform::Shape::Step);
    step.low = 10;
    step.high = 20;
    step.at = 1;
    EXPECT_EQ(SampleValue(step, 0.99, 0, 1), 10);
    EXPECT_EQ(SampleValue(step, 1.0, 0, 1), 20);

    // Blocked for 0.1 s of every 0.5 s: bit 31 the level, bits 0..30 the edge time.
    TWaveform gate = wave(TWaveform::Shape::Photogate);
    // At 0.55 s the beam has been blocked since 0.5 s, so bit 31 is set and the edge time reads
    // 500000 µs. At 0.7 s it cleared at 0.6 s, so only 600000 remains.
    gate.period = 0.5;
    gate.blocked = 0.1;
    EXPECT_EQ(static_cast<std::uint32_t>(SampleValue(gate, 0.55, 0, 1)), 0x80000000u | 500000u);
    EXPECT_EQ(static_cast<std::uint32_t>(SampleValue(gate, 0.7, 0, 1)), 600000u);

    // Rotation counts rate × time: 40 × 2 s = 80.
    TWaveform rotation = wave(TWaveform::Shape::Rotation);
    rotation.rate = 40;
    EXPECT_EQ(SampleValue(rotation, 2.0, 0, 1), 80);

    // Noise stays within the amplitude of the offset and is the same each time for the same
    // arguments, so repeated calls agree.
    TWaveform noise = wave(TWaveform::Shape::Noise);
    noise.offset = 1000;
    noise.amplitude = 10;
    for (std::uint32_t c = 0; c < 200; ++c) {
        const std::int32_t v = SampleValue(noise, 0, c, 3);
        EXPECT_LE(std::abs(v - 1000), 10);
        EXPECT_EQ(v, SampleValue(noise, 0, c, 3)) << "noise repeats for the same sample";
    }
}

// Collects what the collector sends.
class RecordingSink : public IReportSink {
public:
    // Records every report with its kind. Backlog and FaultedData always give 0, so the collector
    // never sees a queue or lost data from this sink.
    void Send(const TReport& report, TReportKind kind) override { sent.push_back({report, kind}); }
    std::size_t Backlog() const override { return 0; }
    std::uint64_t FaultedData() const override { return 0; }

    // Byte 1 of a report holds its type, such as 0x84 for data.
    std::vector<TReport> OfType(std::uint8_t type) const
    {
        std::vector<TReport> out;
        for (const auto& s : sent)
            if (s.first[1] == type)
                out.push_back(s.first);
        return out;
    }
    std::vector<std::pair<TReport, TReportKind>> sent;
};

// The sample counter, little-endian in bytes 60 to 63. r[63] is widened before the 24-bit shift so
// a top byte of 0x80 or more can't overflow int.
std::uint32_t CounterOf(const TReport& r)
{
    return r[60] | (r[61] << 8) | (r[62] << 16) | (static_cast<std::uint32_t>(r[63]) << 24);
}

class EmulatorCollector : public ::testing::Test {
protected:
    // Every event text the collector gives goes into events, so tests can check the latest with
    // events.back().
    void Make(const TScenario& scenario)
    {
        collector = std::make_unique<TCollector>(
            scenario, sink, [this](const std::string& e) { events.push_back(e); }, false);
        collector->Begin(begin);
    }
    // Copies the bytes so OnCommand gets a pointer and a length.
    void Command(std::initializer_list<std::uint8_t> bytes, Clock::time_point at)
    {
        const std::vector<std::uint8_t> b(bytes);
        collector->OnCommand(b.data(), b.size(), at);
    }
    // Ticks until nothing more is due at that time.
    void TickAt(Clock::time_point at)
    {
        // One Tick may send only part of what is due, so it repeats until a Tick sends nothing
        // new.
        std::size_t before;
        do {
            before = sink.sent.size();
            collector->Tick(at);
        } while (sink.sent.size() != before);
    }

    // Every time in these tests is an offset from begin.
    Clock::time_point begin = Clock::time_point() + 1000s;
    RecordingSink sink;
    std::vector<std::string> events;
    std::unique_ptr<TCollector> collector;
};

// Stream period 1.25 ms. The first sample goes out at the start and the next wake is one period
// on. By 10 ms, samples at 0, 1.25 … 10 ms make 9. By 10 s, 10 / 0.00125 + 1 = 8001, counters 0 to
// 8000 in order. After the stop nothing more is sent and nothing is due.
TEST_F(EmulatorCollector, OwedSamplesFollowTheClock)
{
    TScenario scenario;
    scenario.sensors.resize(1);
    Make(scenario);
    const Clock::time_point t0 = begin + 1s;
    Command({0x02, 0x04, 0x00, 0x00}, t0);
    TickAt(t0);
    EXPECT_EQ(sink.OfType(0x84).size(), 1u);
    EXPECT_EQ(collector->NextWake(t0), t0 + 1250us);
    TickAt(t0 + 10ms);
    EXPECT_EQ(sink.OfType(0x84).size(), 9u);
    // A late tick catches up with everything owed, in order.
    TickAt(t0 + 10s);
    const std::vector<TReport> data = sink.OfType(0x84);
    ASSERT_EQ(data.size(), 8001u);
    for (std::size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(CounterOf(data[i]), i);
    Command({0x02, 0x05}, t0 + 10s);
    EXPECT_EQ(events.back(), "stopped samples=8001 packets=8001 faulted=0");
    TickAt(t0 + 20s);
    EXPECT_EQ(sink.OfType(0x84).size(), 8001u);
    EXPECT_EQ(collector->NextWake(t0 + 20s), Clock::time_point::max());
}

// A stream halts at each hold count, sends nothing however late it gets, and goes
// on after the release from where its clock stood: no burst of owed samples, no
// sample skipped. The next stream holds at the same counts again.
TEST_F(EmulatorCollector, AHeldStreamWaitsForItsReleaseAndOwesNothingForTheWait)
{
    // Samples at 0, 1.25 and 2.5 ms make 3, where the first hold stops the stream with no wake
    // pending. After the release at 10 s the next sample is due at once, so counters carry on from
    // 3, and the count of 5 holds again. After the release at 20 s, 9 samples in 10 ms bring the
    // total to 14, with no gap in the counters.
    TScenario scenario;
    scenario.holdAt = {3, 5};
    scenario.sensors.resize(1);
    Make(scenario);
    const Clock::time_point t0 = begin + 1s;
    Command({0x02, 0x04, 0x00, 0x00}, t0); // 1.25 ms
    TickAt(t0 + 3750us);
    EXPECT_EQ(sink.OfType(0x84).size(), 3u);
    EXPECT_TRUE(collector->Held());
    EXPECT_EQ(events.back(), "held samples=3");
    EXPECT_EQ(collector->NextWake(t0 + 3750us), Clock::time_point::max());
    TickAt(t0 + 10s);
    EXPECT_EQ(sink.OfType(0x84).size(), 3u);

    collector->Release(t0 + 10s);
    EXPECT_FALSE(collector->Held());
    EXPECT_EQ(collector->NextWake(t0 + 10s), t0 + 10s);
    TickAt(t0 + 10s);
    EXPECT_EQ(sink.OfType(0x84).size(), 4u);
    TickAt(t0 + 10s + 1250us);
    EXPECT_EQ(sink.OfType(0x84).size(), 5u);
    TickAt(t0 + 10s + 2500us);
    EXPECT_EQ(events.back(), "held samples=5");
    collector->Release(t0 + 20s);
    TickAt(t0 + 20s + 10ms);
    const std::vector<TReport> data = sink.OfType(0x84);
    ASSERT_EQ(data.size(), 14u);
    for (std::size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(CounterOf(data[i]), i);
    Command({0x02, 0x05}, t0 + 21s);
    EXPECT_EQ(events.back(), "stopped samples=14 packets=14 faulted=0");

    Command({0x02, 0x04, 0x00, 0x00}, t0 + 30s);
    TickAt(t0 + 31s);
    EXPECT_EQ(sink.OfType(0x84).size(), 17u);
    EXPECT_EQ(events.back(), "held samples=3");
    // A stop ends a held stream as any other.
    Command({0x02, 0x05}, t0 + 32s);
    EXPECT_FALSE(collector->Held());
    EXPECT_EQ(events.back(), "stopped samples=3 packets=3 faulted=0");
}

// With values from the stream, the values asked for between runs stand still: those
// of sample 0 before the first run, then those of the last sample streamed.
TEST_F(EmulatorCollector, ValuesFromTheStreamDoNotFollowTheClock)
{
    // The 0x06 command asks for values, answered with a 0x86 report. sample() times each counter
    // at 0.1 s, matching the 100 ms stream below.
    TScenario scenario;
    scenario.valuesFromStream = true;
    TSensorPlug plug;
    plug.wave.shape = TWaveform::Shape::Sine;
    plug.wave.offset = 2048;
    plug.wave.amplitude = 900;
    plug.wave.period = 2;
    plug.wave.noise = 12;
    plug.words = DefaultRecordWords(0, 1);
    scenario.sensors.push_back(plug);
    Make(scenario);
    const auto valuesAt = [&](Clock::time_point at) {
        Command({0x02, 0x06}, at);
        return sink.OfType(0x86).back();
    };
    const auto sample = [&](std::uint32_t counter) {
        return ValuesReport({SampleValue(plug.wave, counter * 0.1, counter, 1), 0, 0, 0});
    };
    EXPECT_EQ(valuesAt(begin + 300ms), sample(0));
    EXPECT_EQ(valuesAt(begin + 1700ms), sample(0));
    const Clock::time_point t0 = begin + 2s;
    Command({0x02, 0x04, 0x00, 0x06}, t0); // 100 ms
    // Samples at 0 to 1200 ms are counters 0 to 12, so the last streamed is 12.
    TickAt(t0 + 1200ms);
    Command({0x02, 0x05}, t0 + 1250ms);
    EXPECT_EQ(valuesAt(t0 + 1300ms), sample(12));
    EXPECT_EQ(valuesAt(t0 + 9s), sample(12));
    // Guards the test: if both samples were equal, the checks above couldn't tell them apart.
    EXPECT_NE(sample(12), sample(0));
}

TEST_F(EmulatorCollector, PackedPacketsGoOutWhenTheirLastSampleIsDue)
{
    TScenario scenario;
    // With a 1 s period, no packet is out at 2.5 s and the first leaves at 3 s. The second leaves
    // at 7 s and carries counter 4, so each packet holds four samples and goes out when its fourth
    // is due.
    scenario.packSamples = true;
    scenario.sensors.resize(1);
    Make(scenario);
    const Clock::time_point t0 = begin;
    Command({0x02, 0x04, 0x00, 0x09}, t0); // 1 s
    TickAt(t0 + 2500ms);
    EXPECT_TRUE(sink.OfType(0x84).empty());
    TickAt(t0 + 3s);
    ASSERT_EQ(sink.OfType(0x84).size(), 1u);
    TickAt(t0 + 7s);
    ASSERT_EQ(sink.OfType(0x84).size(), 2u);
    EXPECT_EQ(CounterOf(sink.OfType(0x84)[1]), 4u);
}

// Channel 4 (id 7) plugs in at 0.5 s and stays. Channel 2 (id 65) is plugged from 1 s to 2 s.
TEST_F(EmulatorCollector, SensorChangesAreReportedOnceTheHostIsThere)
{
    TScenario scenario;
    TSensorPlug plug;
    plug.channel = 2;
    plug.id = 65;
    plug.plugAt = 1;
    plug.unplugAt = 2;
    plug.words = DefaultRecordWords(0, 1);
    scenario.sensors.push_back(plug);
    plug.channel = 4;
    plug.id = 7;
    plug.plugAt = 0.5;
    plug.unplugAt.reset();
    scenario.sensors.push_back(plug);
    Make(scenario);

    TickAt(begin + 600ms); // channel 4 arrives before anyone asked: nothing sent
    EXPECT_TRUE(sink.sent.empty());
    Command({0x02, 0x01}, begin + 700ms);
    // Asking with 0x01 brings 0x81, 0x82 and 0x83 in order. The two bytes read from the 0x83
    // report hold channel 2 (still empty, 0) and channel 4 (id 7).
    ASSERT_EQ(sink.sent.size(), 3u);
    EXPECT_EQ(sink.sent[0].first[1], 0x81);
    EXPECT_EQ(sink.sent[1].first[1], 0x82);
    EXPECT_EQ(sink.sent[2].first[1], 0x83);
    EXPECT_EQ(sink.sent[2].first[1 + 16], 0);
    EXPECT_EQ(sink.sent[2].first[1 + 46], 7);
    // The plug-in at 1 s and the unplug at 2 s each bring one more 0x83 report, while channel 4
    // stays at 7.
    TickAt(begin + 1s);
    ASSERT_EQ(sink.OfType(0x83).size(), 2u);
    EXPECT_EQ(sink.OfType(0x83)[1][1 + 16], 65);
    TickAt(begin + 2500ms);
    ASSERT_EQ(sink.OfType(0x83).size(), 3u);
    EXPECT_EQ(sink.OfType(0x83)[2][1 + 16], 0);
    EXPECT_EQ(sink.OfType(0x83)[2][1 + 46], 7);
}

// With the stream's clock, a swap a second in happens a second after the start,
// however long the host took to start it; before the start nothing changes.
TEST_F(EmulatorCollector, TheStreamClockCountsFromTheFirstStart)
{
    // On channel 2, id 3 is plugged from 0 to 1 s and id 2 from 1 s on. These times count on the
    // stream's clock, not from begin.
    TScenario scenario;
    scenario.clockFromStream = true;
    TSensorPlug plug;
    plug.channel = 2;
    plug.id = 3;
    plug.plugAt = 0;
    plug.unplugAt = 1;
    plug.words = DefaultRecordWords(0, 1);
    scenario.sensors.push_back(plug);
    plug.id = 2;
    plug.plugAt = 1;
    plug.unplugAt.reset();
    scenario.sensors.push_back(plug);
    Make(scenario);

    Command({0x02, 0x01}, begin);
    // Five seconds pass before any stream, yet only the first 0x83 report exists and it still
    // shows id 3.
    TickAt(begin + 5s);
    ASSERT_EQ(sink.OfType(0x83).size(), 1u);
    EXPECT_EQ(sink.OfType(0x83)[0][1 + 16], 3);
    const Clock::time_point t0 = begin + 5s;
    Command({0x02, 0x04, 0x00, 0x09}, t0); // 1 s
    // The collector must wake by the swap one second into the stream.
    EXPECT_LE(collector->NextWake(t0), t0 + 1s);
    TickAt(t0 + 900ms);
    EXPECT_EQ(sink.OfType(0x83).size(), 1u);
    TickAt(t0 + 1s);
    ASSERT_EQ(sink.OfType(0x83).size(), 2u);
    EXPECT_EQ(sink.OfType(0x83)[1][1 + 16], 2);
}

TEST_F(EmulatorCollector, APhotogateReportsEachEdgeOnce)
{
    // Beam blocked from 0.5 s for 0.2 s in every second: edges at 0.5, 0.7, 1.5, 1.7,
    // 2.5 and 2.7 s of a stream sampled every 0.1 s.
    TSensorPlug gate;
    gate.channel = 2;
    gate.id = 65;
    gate.words = DefaultRecordWords(0, 1);
    gate.wave.shape = TWaveform::Shape::Photogate;
    gate.wave.period = 1.0;
    gate.wave.blocked = 0.2;
    gate.wave.delay = 0.5;
    TSensorPlug steady;
    steady.channel = 1;
    steady.id = 2;
    steady.words = DefaultRecordWords(0, 100);

    // Runs once with the gate alone and once beside a steady sensor. The sink is cleared and the
    // collector rebuilt each time.
    for (const bool withSteady : {false, true}) {
        SCOPED_TRACE(withSteady);
        TScenario scenario;
        scenario.sensors.push_back(gate);
        if (withSteady)
            scenario.sensors.push_back(steady);
        sink.sent.clear();
        Make(scenario);
        Command({0x02, 0x04, 0x00, 0x06}, begin);
        TickAt(begin + 3s);
        const std::vector<TReport> data = sink.OfType(0x84);
        std::vector<std::uint32_t> gateCounters;
        // Byte 1 + 2 is where the test finds the gate's id 65. The counters match the edge times ×
        // 10 for the 100 ms stream.
        for (const TReport& r : data)
            if (r[1 + 2] == 65)
                gateCounters.push_back(CounterOf(r));
        EXPECT_EQ(gateCounters, (std::vector<std::uint32_t>{5, 7, 15, 17, 25, 27}));
        // Alone, the gate sends nothing between edges; beside a steady sensor every
        // sample goes out.
        EXPECT_EQ(data.size(), withSteady ? 31u : 6u);
    }
}

TEST_F(EmulatorCollector, StopSendingEndsAReadoutAndAStream)
{
    TScenario scenario;
    TStoredRun run;
    // Ten 7-byte frames as the stored run, with the first as the header. The test then starts a
    // readout (0x0A) and a stream, and ends both with 0x17 0x02 0x19.
    run.frames.assign(10, std::vector<std::uint8_t>{0xAC, 0x06, 0, 0, 0, 0, 0});
    scenario.storedRuns.push_back(run);
    scenario.sensors.resize(1);
    Make(scenario);
    Command({0x02, 0x0A}, begin);
    Command({0x02, 0x04, 0x00, 0x06}, begin);
    Command({0x17, 0x02, 0x19}, begin);
    TickAt(begin + 1h);
    // Nothing at all goes out, even an hour later: the stop, given at the same instant, cancels
    // both before any tick can deliver them.
    EXPECT_TRUE(sink.sent.empty());
    Command({0x99}, begin);
    EXPECT_TRUE(sink.sent.empty()) << "unknown commands get no answer";
}

} // namespace
