// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SensorCatalogue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace qlx::gauge {

// A channel's own corrections, kept until another sensor arrives on it.
struct TChannelCalibration {
    std::int32_t zeroCounts = 0;   // added to every raw reading
    std::vector<TCalPoint> points; // replaces the factory curve when not empty
    double k = 1.0;                // extra gain (SetK)
    bool operator==(const TChannelCalibration&) const = default;
};

// The curve a channel uses: its own points, else the sensor's factory curve.
std::span<const TCalPoint> ActivePoints(const TSensorEntry& entry, const TChannelCalibration& cal);

// Maps a raw reading with a channel's corrections. origin is the channel's counting
// origin (Counter and Rotation sensors). No sensor: the raw value itself.
double MapReading(const TSensorEntry* entry, const TChannelCalibration& cal, std::int32_t raw, std::int32_t origin,
                  double temperature);
// The raw reading that maps to value (the inverse of MapReading).
std::int32_t ReadingOfValue(const TSensorEntry* entry, const TChannelCalibration& cal, double value,
                            std::int32_t origin, double temperature);

// Per-channel state of the collector's six channels. Called at once from the
// acquisition thread (mapping, last values, new-data flags) and the main thread
// (sensor changes, resets, calibration); every member is safe for that.
class TChannelTable {
public:
    static constexpr int kChannels = 6;

    static bool ValidChannel(std::int32_t channel) { return channel >= 1 && channel <= kChannels; }

    // A different sensor drops the channel's corrections and its counting origin.
    void SetSensorID(std::int32_t channel, std::int32_t sensorId);
    std::int32_t SensorID(std::int32_t channel) const;

    void SetLastValue(std::int32_t channel, double value); // also marks new data
    double LastValue(std::int32_t channel) const;
    // True once per new value: asking clears the flag.
    bool TakeNewData(std::int32_t channel);

    // Maps through the channel's sensor and corrections, keeps the result as the last
    // value and marks new data. An invalid channel gives 0 and changes nothing.
    double Map(std::int32_t channel, std::int32_t raw, double temperature);
    // The same value without touching the channel's state (the calibration display).
    double Peek(std::int32_t channel, std::int32_t raw, double temperature) const;
    std::int32_t ToRaw(std::int32_t channel, double value, double temperature) const;

    // Forgets the last value and new data; counting restarts from the last reading.
    void Reset(std::int32_t channel);
    // Everything back to the state at load.
    void Clear();

    void SetK(std::int32_t channel, double k);
    TChannelCalibration Calibration(std::int32_t channel) const;
    void SetCalibration(std::int32_t channel, const TChannelCalibration& cal);

private:
    struct Channel {
        mutable std::mutex lock; // guards the plain fields below
        std::atomic<std::int32_t> sensorId{0};
        std::atomic<double> lastValue{0.0};
        std::atomic<bool> newData{false};
        std::int32_t lastRaw = 0;
        std::int32_t origin = 0;
        TChannelCalibration cal;
    };
    Channel& at(std::int32_t channel) { return m_channels[static_cast<std::size_t>(channel - 1)]; }
    const Channel& at(std::int32_t channel) const { return m_channels[static_cast<std::size_t>(channel - 1)]; }

    std::array<Channel, kChannels> m_channels;
};

} // namespace qlx::gauge
