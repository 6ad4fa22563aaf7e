// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Records that travel from the collector's reports to the acquisition side: one
// channel's sensor description and one raw sample.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace qlx {

// The calibration table of a channel holds this many points.
inline constexpr int kMaxTransPoints = 12;

// One channel's (or one derived variable's) sensor description. The protocol parser
// keeps one per collector channel, decoded from the sensor-information report; the
// sensor-slot table keeps one per slot, filled from "Sensors.ini" and by the
// calculators. Words 1, 4, 5, 6 and 7 are passed on as decoded.
struct TSensorInfo {
    // Channel number 1..6; 0 when the entry carries no information for a channel.
    // That makes it the entry's present flag (see IsPresent).
    std::int32_t Channel = 0;
    std::int32_t SensorID = 0; // 0 = none
    std::int32_t Word1 = 0;    // record word 1 - 32768
    std::int32_t Word5 = 0;    // record word 5 & 0x0FFF
    std::int32_t Word7 = 0;    // record word 7 & 0x0FFF
    std::int32_t Word4 = 0;    // record word 4 - 32768
    std::int32_t Word6 = 0;    // record word 6 - 32768
    std::int32_t RangeMax = 0; // record word 2 - 32768
    std::int32_t RangeMin = 0; // record word 3 - 32768
    // Trunc(10^(n - 5)), n = the high nibble of record word 7: 0 for n < 5, at most
    // 10^10 (hence 64 bits).
    std::int64_t Multiplier = 0;
    // n itself, kept because Multiplier loses it for n < 5 and the sensor-definition
    // command has to send it back.
    std::int32_t MultiplierExponent = 0;

    QString Name;    // the sensor's caption
    QString NameHex; // the name already as hexadecimal digits (sensor library)
    QString Unit;
    QString Description; // empty for channel slots
    QString VarName;
    QString FormatText; // "Sensors.ini" SensorUnitName for channel slots

    // Calibration points, index 1..TransPointCount (index 0 unused).
    std::array<double, kMaxTransPoints + 1> TransPointAD{};
    std::array<double, kMaxTransPoints + 1> TransPointValue{};
    std::int32_t TransPointCount = 0;

    // Previous photogate level of the channel: 0, or bit 31 set.
    std::int32_t LastLevel = 0;

    bool IsPresent() const { return Channel != 0; }
};

// Index = channel: 0 is never filled, 1..4 are the collector's channels, 5 and 6 are
// kept with Channel 0.
using TSensorInfoList = std::vector<TSensorInfo>;
inline constexpr int kSensorInfoListSize = 7;

// One raw sample of one channel. An item whose SensorID is 0 carries nothing.
struct TCBDataItem {
    std::int32_t SensorID = 0;
    std::int32_t Channel = 0;  // 1..4; -1 tells the acquisition to ignore the item
    std::uint32_t Counter = 0; // the collector's sample counter
    std::int64_t Value = 0;    // raw reading
    std::uint8_t Flag = 0;
};

using TCBDataItemArray = std::vector<TCBDataItem>;

} // namespace qlx
