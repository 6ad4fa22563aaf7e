// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialFrame.h"

namespace qlx {

// Bitwise CRC-16, most significant bit first: each byte is xored into the high byte, then each of
// eight shifts xors in 0x1021 when a 1 leaves bit 15. An empty range returns 0xFFFF unchanged.
std::uint16_t FrameCrc(const std::uint8_t* data, std::size_t size)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint16_t>(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc =
                (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

bool AppendFrame(std::vector<std::uint8_t>& out, const std::uint8_t* payload, std::size_t size)
{
    if (size == 0 || size > kFrameMaxPayload || payload == nullptr)
        return false;
    const std::size_t at = out.size();
    out.reserve(at + size + kFrameOverhead);
    out.push_back(kFrameSync0);
    out.push_back(kFrameSync1);
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), payload, payload + size);
    // The CRC covers the length byte and the payload but not the sync bytes, and starts at at + 2
    // so earlier contents of out are skipped: a 64-byte payload gives 65 CRC bytes and a 69-byte
    // frame.
    const std::uint16_t crc = FrameCrc(out.data() + at + 2, size + 1);
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    return true;
}

std::vector<std::uint8_t> EncodeFrame(const std::uint8_t* payload, std::size_t size)
{
    std::vector<std::uint8_t> out;
    AppendFrame(out, payload, size);
    return out;
}

FrameResult DecodeFrame(const std::uint8_t* data, std::size_t size)
{
    FrameResult result;
    if (size == 0)
        return result;
    // The sync byte is checked before the size, so a lone stray byte slides at once while a lone
    // 0xA5 waits for more.
    if (data[0] != kFrameSync0) {
        result.status = FrameStatus::Slide;
        return result;
    }
    if (size < 2)
        return result;
    if (data[1] != kFrameSync1) {
        result.status = FrameStatus::Slide;
        return result;
    }
    if (size < 3)
        return result;
    const std::size_t length = data[2];
    if (length == 0 || length > kFrameMaxPayload) {
        result.status = FrameStatus::Slide;
        return result;
    }
    // With length 64, 68 available bytes give NeedMore and 69 go on to the CRC check.
    if (size < length + kFrameOverhead)
        return result;
    const std::uint16_t crc = FrameCrc(data + 2, length + 1);
    const std::uint16_t sent = static_cast<std::uint16_t>(data[3 + length] | (data[4 + length] << 8));
    // Only the first byte is dropped, so a real frame that starts inside a damaged one is still
    // found on later passes.
    if (crc != sent) {
        result.status = FrameStatus::Slide;
        return result;
    }
    result.status = FrameStatus::Frame;
    result.payloadSize = length;
    return result;
}

void TSerialFrameDecoder::Feed(const std::uint8_t* data, std::size_t size, const Sink& sink)
{
    if (size > 0)
        m_buffer.insert(m_buffer.end(), data, data + size);
    for (;;) {
        const std::uint8_t* at = m_buffer.data() + m_start;
        const std::size_t available = m_buffer.size() - m_start;
        const FrameResult r = DecodeFrame(at, available);
        if (r.status == FrameStatus::NeedMore)
            break;
        // Consecutive Slides count as one run: three garbage bytes before a good frame add 3
        // dropped bytes and 1 run, and the Frame clears m_sliding for the next loss.
        if (r.status == FrameStatus::Slide) {
            if (!m_sliding) {
                m_sliding = true;
                ++m_dropRuns;
            }
            ++m_droppedBytes;
            ++m_start;
            continue;
        }
        m_sliding = false;
        ++m_frames;
        // m_buffer is not resized inside the loop, so at still points at this frame while sink
        // runs; consumed bytes are erased only after the loop.
        m_start += r.payloadSize + kFrameOverhead;
        if (sink)
            sink(at + 3, r.payloadSize);
    }
    // Keep only the unfinished tail; erasing the front once per call keeps the work
    // linear in the bytes fed.
    if (m_start > 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
}

void TSerialFrameDecoder::Reset()
{
    m_buffer.clear();
    m_start = 0;
    m_sliding = false;
    m_frames = 0;
    m_droppedBytes = 0;
    m_dropRuns = 0;
}

} // namespace qlx
