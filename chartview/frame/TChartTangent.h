// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The tangent tool's sums: which point of which line lies nearest the mouse, and
// the slope of the line there.

#include <QList>
#include <QPoint>
#include <QString>

namespace qlx {

class TRtSeries;

struct TChartTangent {
    bool Valid = false;
    TRtSeries* Series = nullptr;
    int Index = -1;
    double X = 0;
    double Y = 0;
    double Slope = 0;
};

// The slope at data point `index`: the least-squares line through it and up to
// `reach` numbered points on either side, never across a break of the line (so
// on a straight stretch it is that stretch's slope). False when the point is
// empty or stands alone, or the points share one X.
bool TangentSlope(const TRtSeries& series, int index, int reach, double& slope);

// The numbered data point drawn nearest to `at` (pixels of the graph) among the
// series, at most `maxDistance` pixels away, with its slope.
TChartTangent NearestTangent(const QList<TRtSeries*>& series, QPoint at, int maxDistance, int reach);

// "N/s" for a force over time; the Y unit alone when X has none.
QString SlopeUnit(const QString& yUnit, const QString& xUnit);
// "N·s" for the area under a force over time; the Y unit alone when X has none.
QString AreaUnit(const QString& yUnit, const QString& xUnit);

} // namespace qlx
