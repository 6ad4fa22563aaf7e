// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Calibration.h"

#include <algorithm>
#include <cmath>

namespace qlx::gauge {

namespace {

// Readings closer than this (about 15 counts) cannot tell two standards apart.
constexpr double kMinVoltsApart = 0.01;

// Volts of a raw reading after the channel's stored zero correction, which is added in counts
// before the conversion. Every curve lookup below goes through this, so offsets and gains are
// fitted on corrected readings.
double voltsOf(const TChannelCalibration& cal, std::int32_t raw)
{
    return VoltsOfCounts(static_cast<double>(raw) + cal.zeroCounts);
}

// The standard as the 25 deg C curve would read it, before the channel's gain.
double curveValueOf(const TSensorEntry& entry, const TChannelCalibration& cal, double standard, double temperature)
{
    // A gain k of zero is treated as no gain, so the division cannot blow up. The result is then
    // carried to the reference temperature by Uncompensate, so the curve points stay free of
    // temperature.
    return Uncompensate(entry.compensation, cal.k != 0.0 ? standard / cal.k : standard, temperature);
}

// A vector copy of the active points, so the steps below can change values without touching what
// ActivePoints read from until the copy is assigned to cal.
std::vector<TCalPoint> copyPoints(const TSensorEntry& entry, const TChannelCalibration& cal)
{
    const auto active = ActivePoints(entry, cal);
    return {active.begin(), active.end()};
}

} // namespace

// Finds the voltage where the active curve gives zero, rounds it to counts and stores its
// difference from the raw reading. This replaces any earlier zero correction rather than adding to
// it. Example: zero at 1000 counts and a raw 980 give zeroCounts 20, so voltsOf(980) lands on 1000
// counts and reads zero.
TChannelCalibration CalibrateZero(const TSensorEntry& entry, TChannelCalibration cal, std::int32_t raw)
{
    const double zeroVolts = InversePoints(ActivePoints(entry, cal), 0.0);
    cal.zeroCounts = static_cast<std::int32_t>(std::nearbyint(CountsOfVolts(zeroVolts))) - raw;
    return cal;
}

std::optional<TChannelCalibration> CalibrateOffset(const TSensorEntry& entry, TChannelCalibration cal, std::int32_t raw,
                                                   double standard, double temperature)
{
    if (!std::isfinite(standard))
        return std::nullopt;
    std::vector<TCalPoint> points = copyPoints(entry, cal);
    if (points.empty())
        return std::nullopt;
    // The shift is what the standard should read minus what the curve gives now. Adding it to
    // every point moves the whole curve. Example: curve 4.8 and standard 5.0 give a shift of 0.2.
    const double shift = curveValueOf(entry, cal, standard, temperature) - InterpolatePoints(points, voltsOf(cal, raw));
    for (TCalPoint& p : points)
        p.value += shift;
    cal.points = std::move(points);
    return cal;
}

std::optional<TChannelCalibration> CalibrateGain(const TSensorEntry& entry, TChannelCalibration cal, std::int32_t raw,
                                                 double standard, double temperature)
{
    std::vector<TCalPoint> points = copyPoints(entry, cal);
    if (points.empty() || !std::isfinite(standard))
        return std::nullopt;
    const double present = InterpolatePoints(points, voltsOf(cal, raw));
    // Example: the curve gives 2.0 at the reading and the standard 2.5, so a factor of 1.25
    // multiplies every point value.
    const double factor = curveValueOf(entry, cal, standard, temperature) / present;
    // A reading at zero or of the wrong sign would turn the curve over.
    if (!std::isfinite(factor) || factor <= 0.0 || std::fabs(present) < 1e-9)
        return std::nullopt;
    for (TCalPoint& p : points)
        p.value *= factor;
    cal.points = std::move(points);
    return cal;
}

std::optional<TChannelCalibration> CalibrateTwoPoint(const TSensorEntry& entry, TChannelCalibration cal,
                                                     std::int32_t rawLow, double low, std::int32_t rawHigh, double high,
                                                     double temperature)
{
    // Non-finite or equal standards cannot define a line.
    if (!std::isfinite(low) || !std::isfinite(high) || low == high)
        return std::nullopt;
    // The new points describe the raw readings themselves, so no zero correction
    // stays in force.
    TCalPoint a{VoltsOfCounts(rawLow), curveValueOf(entry, cal, low, temperature)};
    TCalPoint b{VoltsOfCounts(rawHigh), curveValueOf(entry, cal, high, temperature)};
    if (std::fabs(a.volts - b.volts) < kMinVoltsApart)
        return std::nullopt;
    // Storing the pair in ascending volts lets the caller give the standards in either order.
    if (a.volts > b.volts)
        std::swap(a, b);
    cal.zeroCounts = 0;
    cal.points = {a, b};
    return cal;
}

TCalibrationSensorInfo PendingDefinition(const TSensorEntry& entry, std::int32_t channel,
                                         const TChannelCalibration& cal, const TCalibrationSensorInfo* reported)
{
    TCalibrationSensorInfo info;
    if (reported) {
        info = *reported;
    } else {
        const std::int32_t multiplier = SensorMultiplier(entry);
        info.Multiplier = multiplier;
        // Catalogue range in the collector's word form, truncated toward zero. For example,
        // maxValue 100 with multiplier 100 gives 10.
        info.RangeMax = static_cast<std::int32_t>(std::trunc(entry.maxValue * multiplier / 1000.0));
        info.RangeMin = static_cast<std::int32_t>(std::trunc(entry.minValue * multiplier / 1000.0));
        info.Name = QByteArray(entry.varName).left(16);
    }
    info.Channel = channel;
    info.SensorID = entry.id;
    const auto points = ActivePoints(entry, cal);
    const std::size_t n = std::min<std::size_t>(points.size(), kMaxCalPoints);
    info.TransPointCount = static_cast<std::int32_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        info.TransPointAD[i] = points[i].volts;
        info.TransPointValue[i] = points[i].value;
    }
    // Unused slots are zeroed, so points of a reported record beyond the new count are not sent
    // on.
    for (std::size_t i = n; i < info.TransPointAD.size(); ++i) {
        info.TransPointAD[i] = 0.0;
        info.TransPointValue[i] = 0.0;
    }
    return info;
}

} // namespace qlx::gauge
