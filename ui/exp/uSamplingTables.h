// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The run controls' tables: sampling intervals, limit rows, and the rule that turns a
// choice of interval and limit into the collector's index and the filter's settings.
// Pure functions, no widgets.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace qlx {

inline constexpr int kIntervalCount = 20;
// Microseconds per sampling index (the last exceeds the signed 32-bit range).
inline constexpr std::array<std::uint32_t, kIntervalCount> kIntervalMicros = {
    1250,    2500,    5000,     10000,    20000,    50000,     100000,    200000,    500000,     1000000,
    2000000, 5000000, 10000000, 20000000, 60000000, 120000000, 300000000, 600000000, 1200000000, 3600000000u};

// "1.25 毫秒" ... "1 小时", in the language of the texts.
QStringList IntervalTexts();
// The default interval text ("100 " + ms).
QString DefaultIntervalText();

inline constexpr int kTimeLimitRows = 14; // the last is "no limit"
inline constexpr int kCountLimitRows = 12;
inline constexpr std::array<int, kTimeLimitRows> kTimeLimitSeconds = {1,   2,   5,   10,   20,   30,   60,
                                                                      120, 300, 600, 1200, 1800, 3600, 0};
inline constexpr std::array<int, kCountLimitRows> kCountLimits = {1,   10,   20,   50,   100,  200,
                                                                  500, 1000, 2000, 5000, 8000, 50000};
QStringList TimeLimitTexts();
QStringList CountLimitTexts();

// The intervals offered for a time limit: those giving more than 9 points in it; a
// limit of 0 (none) offers all.
std::vector<int> OfferedIntervals(int limitSeconds);

// Sensors sampled only at 1.25 ms by the collector (event, rotation and fast sensors).
bool IsFastSensor(std::int32_t sensorId);

enum class TGatherMode { None, Time, Count };

struct TSamplingPlan {
    int SamplingIndex = 0; // the collector's index
    int Decimation = 0;    // keep one sample in n (0: all)
    std::uint32_t TimeLimitMs = 0;
    int PointLimit = 0;
    double IntervalMs = 0.0; // what the sensor library is told
};

// The settings for interval row `row` with these sensors on channels 1..6.
TSamplingPlan PlanSampling(int row, const std::array<std::int32_t, 6>& sensorIds, TGatherMode mode, int limitSeconds,
                           int countLimit);

} // namespace qlx
