// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TChartTangent.h"

#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/math/RtPixelDecimation.h"
#include "chart/math/TRtCustomRealVector.h"

#include <cmath>
#include <vector>

namespace qlx {

bool TangentSlope(const TRtSeries& series, int index, int reach, double& slope)
{
    const int count = series.PointCount();
    // An index out of range or a reach below 1 gives no slope, and on these early returns slope is
    // left untouched.
    if (index < 0 || index >= count || reach < 1)
        return false;
    auto valid = [&](int i) { return !std::isnan(series.XValue(i)) && !std::isnan(series.YValue(i)); };
    if (!valid(index))
        return false;
    std::vector<int> taken{index};
    // Outwards from the point, stopping at a break or after `reach` points.
    for (int step : {1, -1}) {
        int last = index;
        // n counts only taken points, so NaN points are skipped without using up the reach. last
        // is the last taken point, so a break is checked across any skipped points, with the lower
        // index first.
        for (int i = index + step, n = 0; i >= 0 && i < count && n < reach; i += step) {
            if (step > 0 ? series.BrokenBetween(last, i) : series.BrokenBetween(i, last))
                break;
            if (valid(i)) {
                taken.push_back(i);
                last = i;
                ++n;
            }
        }
    }
    if (taken.size() < 2)
        return false;
    // Centred sums keep the precision of large X (run times in seconds).
    double mx = 0, my = 0;
    for (int i : taken) {
        mx += series.XValue(i);
        my += series.YValue(i);
    }
    mx /= static_cast<double>(taken.size());
    my /= static_cast<double>(taken.size());
    double sxx = 0, sxy = 0;
    for (int i : taken) {
        const double dx = series.XValue(i) - mx;
        sxx += dx * dx;
        sxy += dx * (series.YValue(i) - my);
    }
    // sxx is zero when every taken point has the same X; the negated test also rejects NaN.
    if (!(sxx > 0) || !std::isfinite(sxx))
        return false;
    // Example: points (0,0), (1,2), (2,4) with reach 1 at index 1 give means 1 and 2, sxx = 2, sxy
    // = 4, and slope 2.
    slope = sxy / sxx;
    return std::isfinite(slope);
}

TChartTangent NearestTangent(const QList<TRtSeries*>& series, QPoint at, int maxDistance, int reach)
{
    TChartTangent best;
    // Distances are compared squared, so no root is taken; a point exactly maxDistance away still
    // counts.
    double bestDistance = static_cast<double>(maxDistance) * maxDistance;
    for (TRtSeries* s : series) {
        // A series without both axes cannot be placed in pixels, so it is skipped.
        if (!s || !s->XAxis() || !s->YAxis())
            continue;
        const TRtPixelMap mapX(s->XAxis()->Scale());
        const TRtPixelMap mapY(s->YAxis()->Scale());
        const int count = s->PointCount();
        for (int i = 0; i < count; ++i) {
            const double x = s->XValue(i), y = s->YValue(i);
            if (std::isnan(x) || std::isnan(y))
                continue;
            const double dx = mapX(x) - at.x(), dy = mapY(y) - at.y();
            const double d = dx * dx + dy * dy;
            // <= lets a later point at the same distance win over an earlier one.
            if (d <= bestDistance) {
                bestDistance = d;
                best.Series = s;
                best.Index = i;
                best.X = x;
                best.Y = y;
            }
        }
    }
    // The slope is worked out only for the winner. With no point in reach, Series stays null and
    // Valid stays false.
    if (best.Series)
        best.Valid = TangentSlope(*best.Series, best.Index, reach, best.Slope);
    return best;
}

QString SlopeUnit(const QString& yUnit, const QString& xUnit)
{
    QString y = yUnit.trimmed(), x = xUnit.trimmed();
    if (x.isEmpty())
        return y;
    // "N" over "s" gives "N/s"; with no Y unit the result is "1/s".
    return (y.isEmpty() ? QStringLiteral("1") : y) + QLatin1Char('/') + x;
}

QString AreaUnit(const QString& yUnit, const QString& xUnit)
{
    QString y = yUnit.trimmed(), x = xUnit.trimmed();
    if (x.isEmpty())
        return y;
    // With no Y unit the X unit stands alone; with both units they are joined by a middle dot.
    if (y.isEmpty())
        return x;
    return y + QChar(0x00B7) + x;
}

} // namespace qlx
