// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TPredictionStroke.h"

#include <algorithm>
#include <cmath>

namespace qlx {

void TPredictionStroke::Add(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (!m_points.empty() && m_points.back().X == x && m_points.back().Y == y)
        return;
    m_points.push_back({x, y});
}

std::vector<TStrokePoint> TPredictionStroke::Smoothed() const
{
    if (m_points.size() < 2)
        return {};
    std::vector<TStrokePoint> sorted = m_points;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TStrokePoint& a, const TStrokePoint& b) { return a.X < b.X; });
    const double from = sorted.front().X;
    const double to = sorted.back().X;
    if (!(to > from))
        return {};

    // Points that share an x become one, at their mean y.
    std::vector<TStrokePoint> merged;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        double sum = 0.0;
        while (j < sorted.size() && sorted[j].X == sorted[i].X)
            sum += sorted[j++].Y;
        merged.push_back({sorted[i].X, sum / static_cast<double>(j - i)});
        i = j;
    }

    // A centred moving average whose half-width grows with the stroke's length,
    // narrower at the ends so the ends stay where they were drawn.
    const int n = static_cast<int>(merged.size());
    const int half = std::clamp(n / 25, 1, 6);
    std::vector<TStrokePoint> smooth(merged.size());
    for (int i = 0; i < n; ++i) {
        const int h = std::min({half, i, n - 1 - i});
        double sum = 0.0;
        for (int k = i - h; k <= i + h; ++k)
            sum += merged[static_cast<std::size_t>(k)].Y;
        smooth[static_cast<std::size_t>(i)] = {merged[static_cast<std::size_t>(i)].X, sum / (2 * h + 1)};
    }

    // Evenly spaced in x, read off the smoothed polyline.
    const int count = std::min(kMaxPoints, std::max(2, n));
    std::vector<TStrokePoint> out;
    out.reserve(static_cast<std::size_t>(count));
    std::size_t seg = 0;
    for (int i = 0; i < count; ++i) {
        const double x = i == count - 1 ? to : from + (to - from) * i / (count - 1);
        while (seg + 2 < smooth.size() && smooth[seg + 1].X < x)
            ++seg;
        const TStrokePoint& a = smooth[seg];
        const TStrokePoint& b = smooth[seg + 1];
        const double t = b.X > a.X ? std::clamp((x - a.X) / (b.X - a.X), 0.0, 1.0) : 0.0;
        out.push_back({x, a.Y + (b.Y - a.Y) * t});
    }
    return out;
}

} // namespace qlx
