// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The sensors' readings between runs, asked of the collector the way the sensor
// library's calibration dialog asks: a values request, whose report is read at the
// next poll. Nothing is recorded; the readings only feed the sensor strip.
//
// Main thread only. The link has one user at a time: Poll is called only while no
// run owns it, and the values handler is installed just for the drain, so a late
// report read by a run's thread finds none.

#include <array>
#include <cstdint>
#include <optional>

namespace qlx {

class ISensorCalibrationLink;

class TLiveReadings {
public:
    static constexpr int kChannels = 6;
    // A reading older than this many polls is no longer the sensor's present value.
    static constexpr int kStalePolls = 3;

    // Reads the reports waiting on the link, then asks for the next values.
    void Poll(ISensorCalibrationLink& link);
    // Drops every reading (a run took the link, or the link was lost).
    void Forget();
    // The channel's raw reading from a recent values report.
    std::optional<std::int32_t> Raw(int channel) const;

private:
    struct TReading {
        std::int32_t raw = 0;
        int age = 0;
        bool valid = false;
    };
    std::array<TReading, kChannels + 1> m_readings{}; // index = channel
};

} // namespace qlx
