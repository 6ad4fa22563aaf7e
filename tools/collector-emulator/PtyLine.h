// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Scenario.h"
#include "portlink/SerialFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlx::emu {

using TReport = std::array<std::uint8_t, 64>;

enum class TReportKind { Control, Data, Readout };

// Where the collector's reports go (the pseudo-terminal, or a test's list).
class IReportSink {
public:
    virtual ~IReportSink() = default;
    virtual void Send(const TReport& report, TReportKind kind) = 0;
    // Bytes not yet taken by the other end.
    virtual std::size_t Backlog() const = 0;
    // Data reports that a fault destroyed so far.
    virtual std::uint64_t FaultedData() const = 0;
    // A new stream starts: fault patterns count its data reports from 1 again.
    virtual void NewStream() { }
};

// The emulator's end of a pseudo-terminal: frames the reports (SerialFrame.h),
// injects the scenario's faults into data reports, and decodes the commands.
class TPtyLine final : public IReportSink {
public:
    explicit TPtyLine(const TFaults& faults);
    ~TPtyLine() override;

    // Opens the terminal pair in raw mode; the path is what the program opens.
    bool Open(std::string* error);
    const std::string& Path() const { return m_path; }
    int Fd() const { return m_master; }
    void Close();

    void Send(const TReport& report, TReportKind kind) override;
    std::size_t Backlog() const override { return m_out.size() - m_outStart; }
    std::uint64_t FaultedData() const override { return m_faulted; }
    std::uint64_t Overflowed() const { return m_overflowed; }

    // Writes what the terminal takes now without blocking.
    void Flush();
    // Random bytes on the line, as a loose connector makes them.
    void SendNoise(std::size_t bytes);
    // Reads what has arrived and hands every whole command to sink.
    void ReadCommands(const std::function<void(const std::uint8_t*, std::size_t)>& sink);
    void NewStream() override
    {
        m_dataCount = 0;
        m_dropDue = m_garbleDue = m_dropByteDue = false;
    }

    // Bytes the emulator holds for a terminal nobody reads before it drops reports.
    static constexpr std::size_t kMaxBacklog = 4 * 1024 * 1024;

private:
    TFaults m_faults;
    int m_master = -1;
    int m_slave = -1; // kept open so the line stays up while the program has it closed
    std::string m_path;
    std::vector<std::uint8_t> m_out;
    std::size_t m_outStart = 0;
    TSerialFrameDecoder m_decoder;
    std::uint64_t m_dataCount = 0;
    std::uint64_t m_faulted = 0;
    std::uint64_t m_overflowed = 0;
    // Faults whose turn has come and that wait for a report of their own.
    bool m_dropDue = false;
    bool m_garbleDue = false;
    bool m_dropByteDue = false;
};

} // namespace qlx::emu
