// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace qlx::gauge {

// The collector converts 0..3 V into 12-bit counts.
inline constexpr double kFullScaleVolts = 3.0;
inline constexpr double kFullScaleCounts = 4096.0;
inline constexpr int kMaxCalPoints = 12;

enum class TLanguage : std::uint8_t { Chinese = 0, English = 1, Russian = 2 };

// How a raw reading becomes a physical value.
enum class TMapKind : std::uint8_t {
    Table,     // voltage through the calibration points, linear between them
    Counter,   // running count since the channel's origin, times the scale
    Timer,     // microseconds, times the scale
    Photogate, // level in bit 31: 1 or 0
    Rotation,  // quarter degrees since the channel's origin, times the scale
};

// What the calibration dialog offers for the sensor.
enum class TCalibrationKind : std::uint8_t {
    None,
    Zero,     // the present reading becomes zero (command 17)
    Offset,   // one standard: the curve is shifted onto it
    Gain,     // one standard: the curve is scaled onto it
    TwoPoint, // a low and a high standard replace the curve
    Blank,    // colorimeter: clear water reads 100 %
};

// Temperature compensation of the value (SetTemp).
enum class TCompensation : std::uint8_t { None, PH, Conductivity };

struct TCalPoint {
    double volts;
    double value;
};

struct TSensorEntry {
    std::int32_t id;
    const char* varName; // the same in every language: formulas use it
    const char* format;
    double minValue; // the meter range, whole numbers
    double maxValue;
    TMapKind map;
    double scale;                    // Counter, Timer, Rotation: value per count
    std::array<TCalPoint, 6> points; // Table: the factory curve, volts ascending
    int pointCount;
    TCalibrationKind calibration;
    TCompensation compensation;
    std::array<const char*, 3> names; // UTF-8, by TLanguage
    std::array<const char*, 3> units;
};

// Every sensor the library knows, ascending by ID.
std::span<const TSensorEntry> Catalogue();
// nullptr for an ID the catalogue lacks.
const TSensorEntry* FindSensor(std::int32_t id);

QString SensorNameText(const TSensorEntry& entry, TLanguage language);
QString SensorUnitText(const TSensorEntry& entry, TLanguage language);

// The catalogue's own ID for the role the program names by number (the program's
// sensor-ID constants); 0 when the library has nothing to say about that role.
std::int32_t RoleSensorID(std::int32_t number);

// The power of ten of the collector's record words: the largest 10^(3 + d), d at most
// the format's decimals, that keeps the range within a signed 16-bit word.
std::int32_t SensorMultiplier(const TSensorEntry& entry);
int FormatDecimals(const char* format);

double VoltsOfCounts(double counts);
double CountsOfVolts(double volts);

// Linear between the points, continued along the first and last segment outside
// them. A single point gives its value; no point gives the volts.
double InterpolatePoints(std::span<const TCalPoint> points, double volts);
// The volts at which the points give the value; points whose values do not change
// monotonically are searched segment by segment, the first segment that holds the
// value wins.
double InversePoints(std::span<const TCalPoint> points, double value);

// Temperature compensation: the factory curve reads right at 25 deg C.
double Compensate(TCompensation kind, double value, double temperature);
double Uncompensate(TCompensation kind, double value, double temperature);

} // namespace qlx::gauge
