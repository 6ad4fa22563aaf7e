// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TChannelTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qlx::gauge {

namespace {

// NaN and infinities give 0 and out-of-range counts saturate at the int32 limits before the cast,
// because converting an out-of-range double to int32 is undefined. Rounding uses the current mode,
// by default to nearest with ties to even: 3e10 gives 2147483647, 2.5 gives 2.
std::int32_t clampToRaw(double counts)
{
    if (!std::isfinite(counts))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::nearbyint(std::clamp(counts, lo, hi)));
}

} // namespace

// A single own point is enough to replace the whole factory curve. The span points into cal or
// entry, so it must not outlive either of them.
std::span<const TCalPoint> ActivePoints(const TSensorEntry& entry, const TChannelCalibration& cal)
{
    if (!cal.points.empty())
        return cal.points;
    return std::span<const TCalPoint>(entry.points.data(), static_cast<std::size_t>(entry.pointCount));
}

double MapReading(const TSensorEntry* entry, const TChannelCalibration& cal, std::int32_t raw, std::int32_t origin,
                  double temperature)
{
    // Without a catalogue entry the raw count comes back unchanged, and k is not applied.
    if (!entry)
        return raw;
    double value = 0.0;
    switch (entry->map) {
    case TMapKind::Table: {
        // The zero offset is added in double, so raw plus zeroCounts cannot overflow int32. The
        // counts then go to volts, through the active curve, and through the sensor's temperature
        // compensation.
        const double counts = static_cast<double>(raw) + cal.zeroCounts;
        value = Compensate(entry->compensation, InterpolatePoints(ActivePoints(*entry, cal), VoltsOfCounts(counts)),
                           temperature);
        break;
    }
    case TMapKind::Counter:
    case TMapKind::Rotation:
        // 64-bit difference: a count that wrapped past the 32-bit range stays small.
        value = static_cast<double>(static_cast<std::int64_t>(raw) - origin) * entry->scale;
        break;
    case TMapKind::Timer:
        value = static_cast<double>(raw) * entry->scale;
        break;
    case TMapKind::Photogate:
        // Only the top bit is read, so the result is 1 or 0; returning here skips k, so a gain
        // never changes a gate state.
        return (static_cast<std::uint32_t>(raw) & 0x80000000u) ? 1.0 : 0.0;
    }
    return value * cal.k;
}

std::int32_t ReadingOfValue(const TSensorEntry* entry, const TChannelCalibration& cal, double value,
                            std::int32_t origin, double temperature)
{
    if (!entry)
        return clampToRaw(value);
    // k of zero would divide by zero, so the value is then used without removing the gain. The
    // steps undo MapReading in reverse order: gain, compensation, curve, volts to counts, zero
    // offset.
    const double plain = cal.k != 0.0 ? value / cal.k : value;
    switch (entry->map) {
    case TMapKind::Table: {
        const double curve = Uncompensate(entry->compensation, plain, temperature);
        return clampToRaw(CountsOfVolts(InversePoints(ActivePoints(*entry, cal), curve)) - cal.zeroCounts);
    }
    case TMapKind::Counter:
    case TMapKind::Rotation:
        // Example: value 30 with k 1, scale 0.5 and origin 40 gives 60 + 40 = 100, the raw count
        // of the forward example.
        return clampToRaw(plain / entry->scale + origin);
    case TMapKind::Timer:
        return clampToRaw(plain / entry->scale);
    case TMapKind::Photogate:
        // Any nonzero value maps to INT32_MIN, whose only set bit is the top one, which MapReading
        // reads back as 1.
        return value != 0.0 ? std::numeric_limits<std::int32_t>::min() : 0;
    }
    // Reached only when map holds a value outside the listed enumerators.
    return 0;
}

void TChannelTable::SetSensorID(std::int32_t channel, std::int32_t sensorId)
{
    if (!ValidChannel(channel))
        return;
    Channel& c = at(channel);
    std::lock_guard lock(c.lock);
    // Reporting the same sensor again keeps its corrections and counting origin; only a change
    // resets them.
    if (c.sensorId.load() == sensorId)
        return;
    c.sensorId.store(sensorId);
    c.cal = TChannelCalibration{};
    c.lastRaw = 0;
    c.origin = 0;
    c.lastValue.store(0.0);
    c.newData.store(false);
}

std::int32_t TChannelTable::SensorID(std::int32_t channel) const
{
    return ValidChannel(channel) ? at(channel).sensorId.load() : 0;
}

void TChannelTable::SetLastValue(std::int32_t channel, double value)
{
    if (!ValidChannel(channel))
        return;
    Channel& c = at(channel);
    // Only atomics are touched here, so this runs without the lock and can interleave with Map on
    // the same channel.
    c.lastValue.store(value);
    c.newData.store(true);
}

double TChannelTable::LastValue(std::int32_t channel) const
{
    return ValidChannel(channel) ? at(channel).lastValue.load() : 0.0;
}

bool TChannelTable::TakeNewData(std::int32_t channel)
{
    // exchange reads and clears in one atomic step, so of two concurrent callers at most one sees
    // true.
    return ValidChannel(channel) && at(channel).newData.exchange(false);
}

double TChannelTable::Map(std::int32_t channel, std::int32_t raw, double temperature)
{
    if (!ValidChannel(channel))
        return 0.0;
    Channel& c = at(channel);
    std::lock_guard lock(c.lock);
    const double value = MapReading(FindSensor(c.sensorId.load()), c.cal, raw, c.origin, temperature);
    // lastRaw is kept so that Reset can take it as the next counting origin.
    c.lastRaw = raw;
    c.lastValue.store(value);
    c.newData.store(true);
    return value;
}

double TChannelTable::Peek(std::int32_t channel, std::int32_t raw, double temperature) const
{
    if (!ValidChannel(channel))
        return 0.0;
    const Channel& c = at(channel);
    std::lock_guard lock(c.lock);
    return MapReading(FindSensor(c.sensorId.load()), c.cal, raw, c.origin, temperature);
}

std::int32_t TChannelTable::ToRaw(std::int32_t channel, double value, double temperature) const
{
    if (!ValidChannel(channel))
        return 0;
    const Channel& c = at(channel);
    std::lock_guard lock(c.lock);
    return ReadingOfValue(FindSensor(c.sensorId.load()), c.cal, value, c.origin, temperature);
}

void TChannelTable::Reset(std::int32_t channel)
{
    if (!ValidChannel(channel))
        return;
    Channel& c = at(channel);
    std::lock_guard lock(c.lock);
    // Counting sensors report a running count: what was counted before the reset
    // is not part of the next measurement.
    c.origin = c.lastRaw;
    c.lastValue.store(0.0);
    c.newData.store(false);
}

void TChannelTable::Clear()
{
    // Channels are numbered from 1; at() subtracts one for the array index.
    for (std::int32_t ch = 1; ch <= kChannels; ++ch) {
        Channel& c = at(ch);
        std::lock_guard lock(c.lock);
        c.sensorId.store(0);
        c.cal = TChannelCalibration{};
        c.lastRaw = 0;
        c.origin = 0;
        c.lastValue.store(0.0);
        c.newData.store(false);
    }
}

void TChannelTable::SetK(std::int32_t channel, double k)
{
    // A non-finite k is ignored and the previous gain stays; zero is accepted, and ReadingOfValue
    // then skips the division.
    if (!ValidChannel(channel) || !std::isfinite(k))
        return;
    Channel& c = at(channel);
    std::lock_guard lock(c.lock);
    c.cal.k = k;
}

TChannelCalibration TChannelTable::Calibration(std::int32_t channel) const
{
    if (!ValidChannel(channel))
        return {};
    const Channel& c = at(channel);
    std::lock_guard lock(c.lock);
    // The copy is taken under the lock, so the caller never sees a points vector that
    // SetCalibration is still writing.
    return c.cal;
}

void TChannelTable::SetCalibration(std::int32_t channel, const TChannelCalibration& cal)
{
    if (!ValidChannel(channel))
        return;
    Channel& c = at(channel);
    std::lock_guard lock(c.lock);
    c.cal = cal;
    // Points beyond kMaxCalPoints are dropped from the end; the first ones are kept.
    if (c.cal.points.size() > static_cast<std::size_t>(kMaxCalPoints))
        c.cal.points.resize(kMaxCalPoints);
}

} // namespace qlx::gauge
