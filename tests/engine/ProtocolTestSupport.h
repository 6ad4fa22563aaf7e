// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers shared by the protocol and device-link tests: building reports by packet
// offset, and a sensor library that records what it is told.

#include "engine/device/ISensorChannels.h"
#include "engine/device/TProtocolParser.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace qlxtest {

// A 64-byte report addressed by packet offset (report offset - 1).
struct ReportBuilder {
    std::array<std::uint8_t, 64> bytes{};

    explicit ReportBuilder(std::uint8_t type) { bytes[1] = type; }
    ReportBuilder& u8(int offset, std::uint8_t v)
    {
        bytes.at(offset + 1) = v;
        return *this;
    }
    ReportBuilder& u16(int offset, std::uint16_t v)
    {
        u8(offset, v & 0xFF);
        return u8(offset + 1, v >> 8);
    }
    ReportBuilder& u32(int offset, std::uint32_t v)
    {
        u16(offset, v & 0xFFFF);
        return u16(offset + 2, v >> 16);
    }
    ReportBuilder& i32(int offset, std::int32_t v) { return u32(offset, static_cast<std::uint32_t>(v)); }

    // One channel record of a sensor-information report: ID and words 1..7.
    ReportBuilder& sensorRecord(int channel, std::uint8_t id, std::array<std::uint16_t, 7> words)
    {
        const int at = 15 * channel - 14;
        u8(at, id);
        for (int w = 0; w < 7; ++w)
            u16(at + 1 + 2 * w, words[w]);
        return *this;
    }
    // A plain sensor record with neutral words (32768) and multiplier 1.
    ReportBuilder& sensor(int channel, std::uint8_t id)
    {
        return sensorRecord(channel, id, {0x8000, 0x8000, 0x8000, 0x8000, 0, 0x8000, 0x5000});
    }

    qlx::TReport report() const { return qlx::TReport(bytes); }
};

class RecordingSensorChannels : public qlx::ISensorChannels {
public:
    void SetChannelSensorID(std::int32_t channel, std::int32_t sensorId) override
    {
        calls.emplace_back(channel, sensorId);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
};

} // namespace qlxtest
