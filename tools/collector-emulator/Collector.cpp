// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Collector.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qlx::emu {

namespace {

// The collector's sampling intervals by index, in nanoseconds.
constexpr std::int64_t kIntervalNs[20] = {
    1'250'000,       2'500'000,       5'000'000,       10'000'000,        20'000'000,
    50'000'000,      100'000'000,     200'000'000,     500'000'000,       1'000'000'000,
    2'000'000'000,   5'000'000'000,   10'000'000'000,  20'000'000'000,    60'000'000'000,
    120'000'000'000, 300'000'000'000, 600'000'000'000, 1'200'000'000'000, 3'600'000'000'000,
};

// More samples than this in one tick are left for the next one, so that commands
// are still answered while a late stream catches up.
constexpr std::uint64_t kMaxPacketsPerTick = 512;

// Read-out frames are handed to the line only while it has little pending, so that
// the stop command can still cut a long read-out short.
constexpr std::size_t kReadoutBacklog = 2048;

// Writes v low byte first.
void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Writes v low byte first, as four bytes.
void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Two uppercase hex digits per byte with no separators, used for the verbose and command logs.
std::string Hex(const std::uint8_t* bytes, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < size; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// A buffer shorter than the prefix never matches, and an empty prefix matches any buffer.
bool Is(const std::uint8_t* bytes, std::size_t size, std::initializer_list<std::uint8_t> prefix)
{
    if (size < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), bytes);
}

} // namespace

TReport AcknowledgeReport()
{
    // Byte 0 of every report is left zero; the report's type byte goes at index 1, and its payload
    // follows from index 2.
    TReport r{};
    r[1] = 0x81;
    return r;
}

TReport FirmwareReport(const std::string& firmware)
{
    TReport r{};
    r[1] = 0x82;
    // At most 62 bytes of the name fit after the type byte. A longer name is cut off, and a
    // shorter one is followed by zero bytes.
    std::memcpy(r.data() + 2, firmware.data(), std::min<std::size_t>(firmware.size(), 62));
    return r;
}

TReport SensorInfoReport(const std::array<int, 4>& ids, const std::array<std::array<std::uint16_t, 7>, 4>& words)
{
    TReport r{};
    std::uint8_t* p = r.data() + 1;
    p[0] = 0x83;
    for (int ch = 1; ch <= 4; ++ch) {
        // Each channel record is 15 bytes (the ID plus seven 16-bit words), starting one byte
        // after the type. Channel 1 starts at p+1, channel 2 at p+16, and channel 4 at p+46,
        // ending at p+60.
        std::uint8_t* rec = p + 15 * ch - 14;
        const int id = ids[static_cast<std::size_t>(ch - 1)];
        rec[0] = static_cast<std::uint8_t>(id);
        // An empty channel reports ID 0 and zero words.
        for (int w = 0; w < 7; ++w)
            Put16(rec + 1 + 2 * w, id ? words[static_cast<std::size_t>(ch - 1)][static_cast<std::size_t>(w)] : 0);
    }
    return r;
}

// The first sample set takes four 32-bit values at p+6..p+21. With count 4, sets 1 to 3 follow at
// p+22, p+34 and p+46 in 12 bytes each: channels 1 and 2 as 16-bit values, channels 3 and 4 as
// 32-bit values. p[5] tells which layout was used. The counter always sits at p+59, and with count
// 1 only samples[0] is read.
TReport DataReport(const std::array<int, 4>& ids, const std::array<std::int32_t, 4>* samples, int count,
                   std::uint32_t counter)
{
    TReport r{};
    std::uint8_t* p = r.data() + 1;
    p[0] = 0x84;
    for (int ch = 0; ch < 4; ++ch)
        p[1 + ch] = static_cast<std::uint8_t>(ids[static_cast<std::size_t>(ch)]);
    p[5] = count == 4 ? 1 : 0;
    for (int ch = 0; ch < 4; ++ch)
        Put32(p + 6 + 4 * ch, static_cast<std::uint32_t>(samples[0][static_cast<std::size_t>(ch)]));
    if (count == 4) {
        for (int k = 1; k < 4; ++k) {
            std::uint8_t* set = p + 22 + 12 * (k - 1);
            const auto& s = samples[k];
            // Values outside 0..65535 are clamped, so a negative reading on channel 1 or 2 of a
            // packed set goes out as 0.
            Put16(set + 0, static_cast<std::uint16_t>(std::clamp(s[0], 0, 65535)));
            Put16(set + 2, static_cast<std::uint16_t>(std::clamp(s[1], 0, 65535)));
            Put32(set + 4, static_cast<std::uint32_t>(s[2]));
            Put32(set + 8, static_cast<std::uint32_t>(s[3]));
        }
    }
    Put32(p + 59, counter);
    return r;
}

TReport ValuesReport(const std::array<std::int32_t, 4>& values)
{
    TReport r{};
    std::uint8_t* p = r.data() + 1;
    p[0] = 0x86;
    for (int ch = 1; ch <= 4; ++ch)
        Put32(p + 4 * ch + 2, static_cast<std::uint32_t>(values[static_cast<std::size_t>(ch - 1)]));
    return r;
}

TReport RunCountReport(int runs)
{
    TReport r{};
    r[1] = 0x29;
    r[2] = 2;
    // The count of runs is clamped to one byte, so anything above 255 reports 255.
    r[3] = static_cast<std::uint8_t>(std::clamp(runs, 0, 255));
    return r;
}

TReport StoredFrameReport(const std::vector<std::uint8_t>& frame)
{
    // A packet has 63 bytes; byte 63 of a 64-byte header frame is unused and zero.
    TReport r{};
    // A frame longer than 63 bytes is cut off, and a shorter one is followed by zero bytes.
    std::memcpy(r.data() + 1, frame.data(), std::min<std::size_t>(frame.size(), 63));
    return r;
}

std::int64_t TCollector::IntervalNs(int index)
{
    // An index outside 0..19 falls back to 100 ms instead of reading past the table.
    return index >= 0 && index < 20 ? kIntervalNs[index] : 100'000'000;
}

TCollector::TCollector(const TScenario& scenario, IReportSink& line, EventSink events, bool verbose)
    : m_scenario(scenario)
    , m_line(line)
    , m_events(std::move(events))
    , m_verbose(verbose)
{ }

void TCollector::Begin(Clock::time_point now)
{
    m_begin = now;
    // When the scenario takes its clock from the stream, the clock stays stopped until
    // StartStream. Plugs are evaluated here at time zero and not announced.
    m_clockRunning = !m_scenario.clockFromStream;
    UpdatePlugs(now, false);
}

double TCollector::Seconds(Clock::time_point now) const
{
    // A stopped clock reads 0, so plug schedules and the disconnect time act as if no time had
    // passed.
    if (!m_clockRunning)
        return 0;
    return std::chrono::duration<double>(now - m_begin).count();
}

void TCollector::Log(const std::string& text) const
{
    std::fprintf(stderr, "collector-emulator: %s\n", text.c_str());
}

void TCollector::SendControl(TReport report)
{
    if (m_verbose)
        Log("-> " + Hex(report.data() + 1, 63));
    m_line.Send(report, TReportKind::Control);
}

void TCollector::SendAcknowledge()
{
    SendControl(AcknowledgeReport());
}

void TCollector::SendFirmware()
{
    SendControl(FirmwareReport(m_scenario.firmware.toStdString()));
}

// Channels are kept at indices 1..4 of m_channels and are mapped here to the 0-based arrays the
// report expects.
void TCollector::SendSensorInfo()
{
    std::array<int, 4> ids{};
    std::array<std::array<std::uint16_t, 7>, 4> words{};
    for (int ch = 1; ch <= 4; ++ch) {
        ids[static_cast<std::size_t>(ch - 1)] = m_channels[static_cast<std::size_t>(ch)].id;
        words[static_cast<std::size_t>(ch - 1)] = m_channels[static_cast<std::size_t>(ch)].words;
    }
    SendControl(SensorInfoReport(ids, words));
}

// For each channel, the last scenario entry whose window [plugAt, unplugAt) contains t wins. For
// example, two entries both active on channel 2 resolve to the later one. Only a channel whose
// winning entry changes is reset and logged.
void TCollector::UpdatePlugs(Clock::time_point now, bool announce)
{
    const double t = Seconds(now);
    bool changed = false;
    for (int ch = 1; ch <= 4; ++ch) {
        int active = -1;
        for (std::size_t i = 0; i < m_scenario.sensors.size(); ++i) {
            const TSensorPlug& p = m_scenario.sensors[i];
            if (p.channel == ch && p.plugAt <= t && (!p.unplugAt || t < *p.unplugAt))
                active = static_cast<int>(i);
        }
        TChannel& c = m_channels[static_cast<std::size_t>(ch)];
        // An unchanged plug leaves id and words alone, so values set by ApplySensorDefinition last
        // until the plug itself changes.
        if (active == c.plug)
            continue;
        c.plug = active;
        if (active >= 0) {
            c.id = m_scenario.sensors[static_cast<std::size_t>(active)].id;
            c.words = m_scenario.sensors[static_cast<std::size_t>(active)].words;
        } else {
            c.id = 0;
            c.words = {};
        }
        changed = true;
        m_events("sensor channel=" + std::to_string(ch) + " id=" + std::to_string(c.id));
    }
    // A collector tells its host about a sensor change at once, once it has one.
    if (changed && announce && m_hostSeen)
        SendSensorInfo();
}

// Starting a stream starts a stopped clock, and resets the sample and packet counts and the
// photogate memory. m_t0 = now makes sample 0 due at once, because Tick owes elapsed / interval +
// 1 samples. The line's fault count is kept as a baseline for the report in StopStream.
void TCollector::StartStream(int index, Clock::time_point now)
{
    if (!m_clockRunning) {
        m_begin = now;
        m_clockRunning = true;
    }
    m_streaming = true;
    m_index = index;
    m_intervalNs = IntervalNs(index);
    m_t0 = now;
    m_samples = 0;
    m_packets = 0;
    m_lastGateWord.fill(0);
    m_nextHold = 0;
    m_held = false;
    m_faultedAtStart = m_line.FaultedData();
    m_events("started index=" + std::to_string(index) + " interval_us=" + std::to_string(m_intervalNs / 1000));
}

void TCollector::StopStream()
{
    // Stopping when no stream runs does nothing, so repeated stop commands log only one stopped
    // event.
    if (!m_streaming)
        return;
    m_streaming = false;
    m_held = false;
    m_events("stopped samples=" + std::to_string(m_samples) + " packets=" + std::to_string(m_packets) +
             " faulted=" + std::to_string(m_line.FaultedData() - m_faultedAtStart));
}

// Returns the sample count of the stream in progress, or 0 if none runs. It does this without
// logging a stopped event, and forgets the host, so sensor changes are not announced until the
// next connect or sensor-information command.
std::uint64_t TCollector::LineDropped()
{
    const std::uint64_t samples = m_streaming ? m_samples : 0;
    m_streaming = false;
    m_held = false;
    m_hostSeen = false;
    m_readout.clear();
    return samples;
}

// Replaces any read-out in progress with the run-count report followed by every stored run's
// frames in order. Tick hands these to the line only while the line's backlog stays small.
void TCollector::StartReadout()
{
    m_readout.clear();
    m_readout.push_back(RunCountReport(static_cast<int>(m_scenario.storedRuns.size())));
    for (const TStoredRun& run : m_scenario.storedRuns) {
        for (const auto& frame : run.frames)
            m_readout.push_back(StoredFrameReport(frame));
    }
    m_events("readout runs=" + std::to_string(m_scenario.storedRuns.size()));
}

void TCollector::ApplySensorDefinition(const std::uint8_t* bytes, std::size_t size)
{
    // "0209", channel, sensor ID, seven words low byte first, 16 name bytes.
    if (size < 18)
        return;
    const int ch = bytes[2];
    if (ch < 1 || ch > 4)
        return;
    TChannel& c = m_channels[static_cast<std::size_t>(ch)];
    c.id = bytes[3];
    for (int w = 0; w < 7; ++w)
        c.words[static_cast<std::size_t>(w)] = static_cast<std::uint16_t>(bytes[4 + 2 * w] | (bytes[5 + 2 * w] << 8));
    m_events("defined channel=" + std::to_string(ch) + " id=" + std::to_string(c.id));
}

void TCollector::OnCommand(const std::uint8_t* bytes, std::size_t size, Clock::time_point now)
{
    Log("<- " + Hex(bytes, size));
    // Plugs are brought up to date before the command is handled, so replies describe the sensors
    // plugged in at this moment.
    UpdatePlugs(now, true);
    if (size == 2 && Is(bytes, size, {0x02, 0x01})) { // connect
        m_hostSeen = true;
        SendAcknowledge();
        SendFirmware();
        SendSensorInfo();
        m_events("connected");
    } else if (size == 2 && Is(bytes, size, {0x02, 0x02})) { // sensor information
        m_hostSeen = true;
        SendSensorInfo();
    } else if (size == 2 && Is(bytes, size, {0x02, 0x03})) { // prepare
        m_hostSeen = true;
        SendAcknowledge();
        SendSensorInfo();
    } else if (size == 4 && Is(bytes, size, {0x02, 0x04})) { // start, index as written: 4 hex digits
        StopStream();
        m_line.NewStream();
        // The index is two bytes, high byte first: 00 09 selects index 9, the 1 s interval. A
        // running stream is stopped first, so its stopped event is logged before the new start.
        StartStream(bytes[2] * 256 + bytes[3], now);
    } else if (size == 2 && Is(bytes, size, {0x02, 0x05})) { // stop
        StopStream();
    } else if (size == 2 && Is(bytes, size, {0x02, 0x06})) { // the sensor library asks for the values now
        SendValues(now);
    } else if (Is(bytes, size, {0x02, 0x07}) || Is(bytes, size, {0x02, 0x08})) {
        SendAcknowledge();                      // calibration: points, channel setting
    } else if (Is(bytes, size, {0x02, 0x09})) { // sensor definition
        ApplySensorDefinition(bytes, size);
        SendAcknowledge();
    } else if (size == 2 && Is(bytes, size, {0x02, 0x0A})) { // send the stored runs
        StartReadout();
    } else if (size == 2 && Is(bytes, size, {0x02, 0x0B})) { // clear the stored runs
        // Clears the scenario's own list, so a later read-out reports zero runs.
        m_scenario.storedRuns.clear();
        m_readout.clear();
        SendAcknowledge();
        m_events("cleared");
    } else if (size == 3 && Is(bytes, size, {0x17, 0x02, 0x19})) { // stop sending
        m_readout.clear();
        StopStream();
    } else if (size == 3 && (Is(bytes, size, {0x27, 0x02, 0x29}) || Is(bytes, size, {0x28, 0x02, 0x2A}))) {
        m_events(std::string("output ") + (bytes[0] == 0x28 ? "on" : "off"));
    } else {
        Log("unknown command ignored");
    }
}

void TCollector::SendValues(Clock::time_point now)
{
    std::array<std::int32_t, 4> values{};
    double t = Seconds(now);
    std::uint32_t counter = 0;
    // Here the time follows the last sample sent instead of the wall clock. For example, counter
    // 40 at index 6 (100 ms) gives t = 4 s. Channels with no plug report 0.
    if (m_scenario.valuesFromStream) {
        counter = m_lastCounter.value_or(0);
        t = static_cast<double>(counter) * static_cast<double>(IntervalNs(m_index)) * 1e-9;
    }
    for (int ch = 1; ch <= 4; ++ch) {
        const TChannel& chan = m_channels[static_cast<std::size_t>(ch)];
        if (chan.plug >= 0)
            values[static_cast<std::size_t>(ch - 1)] =
                SampleValue(m_scenario.sensors[static_cast<std::size_t>(chan.plug)].wave, t, counter,
                            static_cast<std::uint64_t>(ch));
    }
    m_line.Send(ValuesReport(values), TReportKind::Control);
}

void TCollector::SendDataPacket(std::uint32_t counter)
{
    std::array<int, 4> ids{};
    for (int ch = 1; ch <= 4; ++ch)
        ids[static_cast<std::size_t>(ch - 1)] = m_channels[static_cast<std::size_t>(ch)].id;
    const int count = m_scenario.packSamples ? 4 : 1;
    std::array<std::int32_t, 4> samples[4]{};
    // Sample c falls at c × interval. For example, a packed packet starting at counter 8 with a
    // 1.25 ms interval covers 10, 11.25, 12.5 and 13.75 ms.
    for (int k = 0; k < count; ++k) {
        const std::uint32_t c = counter + static_cast<std::uint32_t>(k);
        const double t = static_cast<double>(c) * static_cast<double>(m_intervalNs) * 1e-9;
        for (int ch = 1; ch <= 4; ++ch) {
            const TChannel& chan = m_channels[static_cast<std::size_t>(ch)];
            if (chan.plug < 0)
                continue;
            const TWaveform& wave = m_scenario.sensors[static_cast<std::size_t>(chan.plug)].wave;
            samples[k][static_cast<std::size_t>(ch - 1)] = SampleValue(wave, t, c, static_cast<std::uint64_t>(ch));
        }
    }
    // A photogate reports an edge once: in later packets its channel carries nothing
    // until the next edge. With nothing but photogates plugged in, packets go out only
    // when an edge happened.
    bool onlyGates = true;
    bool anyItem = false;
    for (int ch = 1; ch <= 4; ++ch) {
        const TChannel& chan = m_channels[static_cast<std::size_t>(ch)];
        if (chan.plug < 0)
            continue;
        const std::size_t i = static_cast<std::size_t>(ch - 1);
        if (m_scenario.sensors[static_cast<std::size_t>(chan.plug)].wave.shape != TWaveform::Shape::Photogate) {
            onlyGates = false;
            anyItem = anyItem || ids[i] != 0;
            continue;
        }
        // A photogate whose first sample equals the previous packet's is reported with ID 0, so
        // its channel carries nothing until the value changes.
        if (m_lastGateWord[static_cast<std::size_t>(ch)] == samples[0][i])
            ids[i] = 0;
        m_lastGateWord[static_cast<std::size_t>(ch)] = samples[0][i];
        anyItem = anyItem || ids[i] != 0;
    }
    // A skipped packet leaves m_lastCounter and the packet count untouched, but Tick still counts
    // its samples as sent.
    if (onlyGates && !anyItem)
        return;
    // This is the counter of the packet's last sample, which SendValues reads when its values
    // follow the stream.
    m_lastCounter = counter + static_cast<std::uint32_t>(count - 1);
    const TReport report = DataReport(ids, samples, count, counter);
    if (m_verbose)
        Log("-> " + Hex(report.data() + 1, 63));
    m_line.Send(report, TReportKind::Data);
    ++m_packets;
}

void TCollector::Release(Clock::time_point now)
{
    // Shifting m_t0 by the held time makes the stream resume without a burst of catch-up packets.
    // It also moves on to the next hold point, and does nothing when the stream is not held.
    if (!m_held)
        return;
    m_held = false;
    ++m_nextHold;
    m_t0 += now - m_heldSince;
}

void TCollector::Tick(Clock::time_point now)
{
    UpdatePlugs(now, true);
    if (m_streaming) {
        // Owed samples follow from the monotonic clock, not from counting ticks, so
        // a late tick catches up and the stream never drifts.
        const std::int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_t0).count();
        // Example: with a 10 ms interval and 35 ms elapsed, 35 / 10 + 1 = 4 samples are owed,
        // which is one packed packet or four single ones.
        const std::uint64_t owedSamples =
            static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed, 0) / m_intervalNs) + 1;
        const std::uint64_t perPacket = m_scenario.packSamples ? 4 : 1;
        const std::uint64_t owedPackets = owedSamples / perPacket;
        std::uint64_t budget = kMaxPacketsPerTick;
        // Counted in samples: a packet with nothing to carry is owed but not sent.
        while (!m_held && m_samples / perPacket < owedPackets && budget-- > 0) {
            if (m_nextHold < m_scenario.holdAt.size() && m_samples >= m_scenario.holdAt[m_nextHold]) {
                m_held = true;
                m_heldSince = now;
                m_events("held samples=" + std::to_string(m_samples));
                break;
            }
            SendDataPacket(static_cast<std::uint32_t>(m_samples));
            m_samples += perPacket;
        }
    }
    // The read-out drains only while the line has fewer than kReadoutBacklog bytes pending, so a
    // stop command queued behind it is still read.
    while (!m_readout.empty() && m_line.Backlog() < kReadoutBacklog) {
        if (m_verbose)
            Log("-> " + Hex(m_readout.front().data() + 1, 63));
        m_line.Send(m_readout.front(), TReportKind::Readout);
        m_readout.pop_front();
    }
}

Clock::time_point TCollector::NextWake(Clock::time_point now) const
{
    Clock::time_point wake = Clock::time_point::max();
    if (m_streaming && !m_held) {
        const std::uint64_t perPacket = m_scenario.packSamples ? 4 : 1;
        // The last sample of the next packet is due at t0 + (samples + perPacket - 1) x interval.
        const std::uint64_t due = m_samples + perPacket - 1;
        // Example: packed at 1.25 ms with 8 samples sent, due = 11, so the wake is at t0 + 13.75
        // ms.
        wake = std::min(wake, m_t0 + std::chrono::nanoseconds(static_cast<std::int64_t>(due) * m_intervalNs));
    }
    if (!m_readout.empty())
        wake = std::min(wake, now + std::chrono::milliseconds(m_line.Backlog() < kReadoutBacklog ? 0 : 1));
    const double t = Seconds(now);
    // With the clock stopped, plug and disconnect times cannot come closer, so they are not
    // scheduled.
    if (!m_clockRunning)
        return wake;
    for (const TSensorPlug& p : m_scenario.sensors) {
        // A missing unplug time maps to -1, which is never after t, since t is never negative.
        for (const double at : {p.plugAt, p.unplugAt.value_or(-1.0)}) {
            if (at > t)
                wake = std::min(wake, m_begin + std::chrono::nanoseconds(static_cast<std::int64_t>(at * 1e9)));
        }
    }
    // A disconnect time of 0 or less means the scenario never disconnects.
    if (m_scenario.faults.disconnectAt > 0 && m_scenario.faults.disconnectAt > t)
        wake = std::min(
            wake, m_begin + std::chrono::nanoseconds(static_cast<std::int64_t>(m_scenario.faults.disconnectAt * 1e9)));
    return wake;
}

bool TCollector::DisconnectDue(Clock::time_point now) const
{
    // This stays false while the clock is stopped, since Seconds then reads 0 and only positive
    // disconnect times count.
    return m_scenario.faults.disconnectAt > 0 && Seconds(now) >= m_scenario.faults.disconnectAt;
}

} // namespace qlx::emu
