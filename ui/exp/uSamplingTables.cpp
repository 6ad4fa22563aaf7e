// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uSamplingTables.h"

#include "base/ShownNumber.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/sensors/uSensorIDs.h"

#include <cmath>

namespace qlx {

namespace {
// Delphi's Round: halves to even.
std::int64_t roundEven(double x)
{
    // nearbyint follows the current floating-point rounding mode, which is to-nearest-even by
    // default, so 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(x));
}
} // namespace

QStringList IntervalTexts()
{
    const TLanguageTexts& t = LangTexts();
    const QString ms = QLatin1Char(' ') + t.frmMain_strms;
    const QString s = QLatin1Char(' ') + t.frmMain_strs;
    const QString m = QLatin1Char(' ') + t.frmMain_strm;
    const QString h = QLatin1Char(' ') + t.frmMain_strh;
    // The 20 texts line up with kIntervalMicros entry by entry, from 1250 µs to 3600000000 µs.
    // Only the two fractional entries go through ShownNumber.
    return {ShownNumber(QStringLiteral("1.25")) + ms,
            ShownNumber(QStringLiteral("2.5")) + ms,
            QStringLiteral("5") + ms,
            QStringLiteral("10") + ms,
            QStringLiteral("20") + ms,
            QStringLiteral("50") + ms,
            QStringLiteral("100") + ms,
            QStringLiteral("200") + ms,
            QStringLiteral("500") + ms,
            QStringLiteral("1") + s,
            QStringLiteral("2") + s,
            QStringLiteral("5") + s,
            QStringLiteral("10") + s,
            QStringLiteral("20") + s,
            QStringLiteral("1") + m,
            QStringLiteral("2") + m,
            QStringLiteral("5") + m,
            QStringLiteral("10") + m,
            QStringLiteral("20") + m,
            QStringLiteral("1") + h};
}

QString DefaultIntervalText()
{
    return QStringLiteral("100 ") + LangTexts().frmMain_strms;
}

QStringList TimeLimitTexts()
{
    const TLanguageTexts& t = LangTexts();
    const QString s = QLatin1Char(' ') + t.frmMain_strs;
    const QString m = QLatin1Char(' ') + t.frmMain_strm;
    const QString h = QLatin1Char(' ') + t.frmMain_strh;
    // The 14 texts line up with kTimeLimitSeconds, and the last text, no limit, stands for its 0.
    return {QStringLiteral("1") + s,  QStringLiteral("2") + s,  QStringLiteral("5") + s,  QStringLiteral("10") + s,
            QStringLiteral("20") + s, QStringLiteral("30") + s, QStringLiteral("1") + m,  QStringLiteral("2") + m,
            QStringLiteral("5") + m,  QStringLiteral("10") + m, QStringLiteral("20") + m, QStringLiteral("30") + m,
            QStringLiteral("1") + h,  t.frmMain_NoLimit};
}

QStringList CountLimitTexts()
{
    QStringList texts;
    // There is one text per kCountLimits entry, in the same order.
    for (const int n : kCountLimits)
        texts << QString::number(n);
    return texts;
}

std::vector<int> OfferedIntervals(int limitSeconds)
{
    std::vector<int> rows;
    for (int i = 0; i < kIntervalCount; ++i) {
        // The test is points = limit in ms / interval in ms. For a 1 s limit, row 6 (100 ms) gives
        // 10 points and is kept, while row 7 (200 ms) gives 5 and is dropped, so rows 0 to 6 are
        // offered.
        if (limitSeconds <= 0 || roundEven(limitSeconds * 1000.0 / (kIntervalMicros[i] / 1000.0)) > 9)
            rows.push_back(i);
    }
    return rows;
}

bool IsFastSensor(std::int32_t id)
{
    const TSensorIDConstants& k = SensorIDs();
    // Any id above 128 also counts as fast, besides the listed ones.
    return id == k.RotationSensorID || id == k.PhotogateSensorID || id == k.DropCounterSensorID || id == k.SensorID99 ||
           id == k.SensorID100 || id == k.SensorID98 || id == k.SensorID70 || id == k.SensorID71 ||
           id == k.SensorID67 || id > 128;
}

TSamplingPlan PlanSampling(int row, const std::array<std::int32_t, 6>& sensorIds, TGatherMode mode, int limitSeconds,
                           int countLimit)
{
    TSamplingPlan plan;
    // An out-of-range row returns the default plan: index 0, no decimation, zero limits and an
    // interval of 0.
    if (row < 0 || row >= kIntervalCount)
        return plan;
    bool fast = false;
    for (const std::int32_t id : sensorIds)
        fast = fast || IsFastSensor(id);
    // With any fast sensor, the collector runs at index 0 (1.25 ms) and the chosen interval
    // becomes a decimation. For row 6, 100000 / 1250 = 80 keeps one sample in 80.
    if (fast) {
        plan.SamplingIndex = 0;
        plan.Decimation = static_cast<int>(roundEven(kIntervalMicros[row] / 1250.0));
    } else {
        plan.SamplingIndex = row;
        plan.Decimation = 0;
    }
    // The interval is taken from the collector's index, not from the row, so with a fast sensor it
    // is 1.25 ms even when 100 ms was chosen.
    plan.IntervalMs = kIntervalMicros[plan.SamplingIndex] / 1000.0;
    if (mode == TGatherMode::Time) {
        // A 500 ms margin is added: 10 s gives 10500 ms. No limit gives 0.
        plan.TimeLimitMs = limitSeconds > 0 ? static_cast<std::uint32_t>(limitSeconds) * 1000u + 500u : 0u;
        // The point count uses the chosen row's interval: 10 s at 100 ms gives 100 points, and a
        // limit of 0 gives 0 points.
        plan.PointLimit = static_cast<int>(roundEven(limitSeconds * 1000.0 / (kIntervalMicros[row] / 1000.0)));
    } else if (mode == TGatherMode::Count) {
        // Count mode takes the count as given. None leaves both limits at 0.
        plan.PointLimit = countLimit;
    }
    return plan;
}

} // namespace qlx
