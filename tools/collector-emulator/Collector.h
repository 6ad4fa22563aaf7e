// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PtyLine.h"
#include "Scenario.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace qlx::emu {

using Clock = std::chrono::steady_clock;

// The six-channel collector's side of the protocol: answers the program's commands,
// reports its sensors, streams samples at the requested interval and serves its
// stored runs. Time comes in from outside, so the whole behaviour is a function of
// the commands and the clock readings it is given.
class TCollector {
public:
    using EventSink = std::function<void(const std::string& line)>;

    TCollector(const TScenario& scenario, IReportSink& line, EventSink events, bool verbose);

    // The emulator is ready: plug times count from here.
    void Begin(Clock::time_point now);
    void OnCommand(const std::uint8_t* bytes, std::size_t size, Clock::time_point now);
    // Sends what is due by now: sensor changes, owed samples, read-out frames.
    void Tick(Clock::time_point now);
    // When Tick next has something to do (time_point::max() for nothing).
    Clock::time_point NextWake(Clock::time_point now) const;
    bool DisconnectDue(Clock::time_point now) const;

    // The line went away under the collector: whatever it was sending stops and it
    // waits for a host again. Gives the samples of the stream that was cut.
    std::uint64_t LineDropped();

    // The stream halted at one of the scenario's hold counts goes on; its clock
    // resumes where it stood, so no samples are owed for the time it stood still.
    void Release(Clock::time_point now);
    bool Held() const { return m_held; }

    bool Streaming() const { return m_streaming; }
    std::uint64_t SamplesSent() const { return m_samples; }

    // Nanoseconds between samples for a sampling index (0.1 s for an unknown index).
    static std::int64_t IntervalNs(int index);

private:
    struct TChannel {
        int plug = -1; // index into the scenario's sensors, -1 none
        int id = 0;
        std::array<std::uint16_t, 7> words{};
    };

    void Log(const std::string& text) const;
    void SendControl(TReport report);
    void SendAcknowledge();
    void SendFirmware();
    void SendSensorInfo();
    void SendDataPacket(std::uint32_t counter);
    void SendValues(Clock::time_point now);
    void UpdatePlugs(Clock::time_point now, bool announce);
    void StartStream(int index, Clock::time_point now);
    void StopStream();
    void StartReadout();
    void ApplySensorDefinition(const std::uint8_t* bytes, std::size_t size);
    double Seconds(Clock::time_point now) const;

    TScenario m_scenario;
    IReportSink& m_line;
    EventSink m_events;
    bool m_verbose;

    Clock::time_point m_begin{};
    bool m_clockRunning = true;
    bool m_hostSeen = false;
    std::array<TChannel, 5> m_channels{}; // 1..4

    bool m_streaming = false;
    int m_index = 0;
    std::int64_t m_intervalNs = 0;
    Clock::time_point m_t0{};
    std::uint64_t m_samples = 0;
    std::uint64_t m_packets = 0;
    // The photogate word (edge time and level) each channel last reported in this
    // stream; 0 until its first edge.
    std::array<std::int32_t, 5> m_lastGateWord{};
    std::uint64_t m_faultedAtStart = 0;
    // The next of the scenario's hold counts in this stream, and whether it stands
    // there (since m_heldSince).
    std::size_t m_nextHold = 0;
    bool m_held = false;
    Clock::time_point m_heldSince{};
    // The counter of the last sample streamed, for values from the stream.
    std::optional<std::uint32_t> m_lastCounter;

    std::deque<TReport> m_readout;
};

// Packet builders (report byte 0 is 0, the packet starts at report byte 1).
TReport AcknowledgeReport();
TReport FirmwareReport(const std::string& firmware);
TReport SensorInfoReport(const std::array<int, 4>& ids, const std::array<std::array<std::uint16_t, 7>, 4>& words);
// values: channels 1..4 per sample; one sample, or four with the extra-sets flag.
TReport DataReport(const std::array<int, 4>& ids, const std::array<std::int32_t, 4>* samples, int count,
                   std::uint32_t counter);
// Values report (0x86): channels 1..4 as they read now.
TReport ValuesReport(const std::array<std::int32_t, 4>& values);
TReport RunCountReport(int runs);
TReport StoredFrameReport(const std::vector<std::uint8_t>& frame);

} // namespace qlx::emu
