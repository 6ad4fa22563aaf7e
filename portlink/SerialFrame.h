// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Framing of the collector's reports and of the program's commands on a serial line.
// A serial line has no packet boundaries and may lose or corrupt bytes, so every
// report or command travels as one frame:
//
//   0xA5 0x5A  N  payload[N]  crc_lo crc_hi
//
// N is 1..kFrameMaxPayload (a report is 64 bytes, a command 1..60); the CRC is
// CRC-16/CCITT-FALSE (polynomial 0x1021, initial value 0xFFFF, no reflection, no
// final xor) over N and the payload, sent low byte first. A receiver that loses its
// place drops bytes one at a time until sync, length and CRC agree again, so a
// damaged frame costs that frame only. The transport library and the collector
// emulator both use this file, so the two ends cannot drift apart.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

constexpr std::uint8_t kFrameSync0 = 0xA5;
constexpr std::uint8_t kFrameSync1 = 0x5A;
constexpr std::size_t kFrameMaxPayload = 64;
// Sync bytes, length byte and CRC.
constexpr std::size_t kFrameOverhead = 5;

std::uint16_t FrameCrc(const std::uint8_t* data, std::size_t size);

// Appends the frame of a payload to out; false (nothing appended) for a payload of 0
// or more than kFrameMaxPayload bytes.
bool AppendFrame(std::vector<std::uint8_t>& out, const std::uint8_t* payload, std::size_t size);
std::vector<std::uint8_t> EncodeFrame(const std::uint8_t* payload, std::size_t size);

enum class FrameStatus {
    NeedMore, // the bytes so far may begin a frame: wait for more
    Slide,    // the first byte cannot begin a frame: drop it and look again
    Frame,    // a whole frame starts at the first byte
};

struct FrameResult {
    FrameStatus status = FrameStatus::NeedMore;
    // For Frame: the payload is data[3 .. 3 + payloadSize) and the frame takes
    // payloadSize + kFrameOverhead bytes.
    std::size_t payloadSize = 0;
};

// Looks at the bytes at the start of data only; keeps no state.
FrameResult DecodeFrame(const std::uint8_t* data, std::size_t size);

// Stream side of DecodeFrame: keeps the bytes of an unfinished frame between calls
// and counts what it throws away.
class TSerialFrameDecoder {
public:
    using Sink = std::function<void(const std::uint8_t* payload, std::size_t size)>;

    // Hands every whole frame's payload to sink, in stream order.
    void Feed(const std::uint8_t* data, std::size_t size, const Sink& sink);
    void Reset();

    std::uint64_t Frames() const { return m_frames; }
    // Bytes dropped while looking for the next frame (garbage, damaged frames).
    std::uint64_t DroppedBytes() const { return m_droppedBytes; }
    // Runs of dropped bytes, each one a loss of sync (roughly: damaged frames).
    std::uint64_t DropRuns() const { return m_dropRuns; }
    // Bytes waiting for the rest of a frame.
    std::size_t Pending() const { return m_buffer.size() - m_start; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
    bool m_sliding = false;
    std::uint64_t m_frames = 0;
    std::uint64_t m_droppedBytes = 0;
    std::uint64_t m_dropRuns = 0;
};

} // namespace qlx
