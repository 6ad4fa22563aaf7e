// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLiveReadings.h"

#include "sensorlib/GaugeApi.h"

#include <algorithm>
#include <limits>

namespace qlx {

namespace {
// The collector's command that asks for one values report.
constexpr std::int32_t kValuesRequest = 13;
} // namespace

// Keeps each channel's latest raw value from the collector's values reports. Every Poll first ages
// the valid readings, and a reading goes invalid on the fourth poll without a report. If the link
// is up, a handler is installed only for the drain, then removed, and a values request (command
// 13) is sent; its report is read at the next Poll. Values are clamped to 32 bits, and channels
// outside 1..6 are ignored. A lost link forgets every reading.
void TLiveReadings::Poll(ISensorCalibrationLink& link)
{
    for (TReading& r : m_readings) {
        if (r.valid && ++r.age > kStalePolls)
            r.valid = false;
    }
    if (!link.Connected()) {
        Forget();
        return;
    }
    link.SetValueHandler([this](std::int32_t channel, std::int64_t value) {
        if (channel < 1 || channel > kChannels)
            return;
        TReading& r = m_readings[static_cast<std::size_t>(channel)];
        r.raw = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max()));
        r.age = 0;
        r.valid = true;
    });
    link.Drain();
    link.SetValueHandler({});
    link.SendCommand(kValuesRequest);
}

void TLiveReadings::Forget()
{
    m_readings.fill(TReading{});
}

std::optional<std::int32_t> TLiveReadings::Raw(int channel) const
{
    if (channel < 1 || channel > kChannels)
        return std::nullopt;
    const TReading& r = m_readings[static_cast<std::size_t>(channel)];
    return r.valid ? std::optional<std::int32_t>(r.raw) : std::nullopt;
}

} // namespace qlx
