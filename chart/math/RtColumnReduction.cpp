// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtColumnReduction.h"

#include <algorithm>
#include <cmath>

namespace qlx {

// The column before is as wide as this one, give or take a point, so its width
// places the first two probes; bisection covers the rest.
int RtColumnEnd(const double* xs, int lo, int end, int px, int width, const TRtPixelMap& mapX)
{
    int hi = end + 1;
    const int guess = std::min(lo + width - 1, end);
    if (guess > lo) {
        if (mapX(xs[guess]) == px)
            lo = guess;
        else if (guess - 1 > lo && mapX(xs[guess - 1]) == px)
            return guess - 1;
        else
            hi = guess;
    }
    if (hi == end + 1) {
        for (int step = 1;; step *= 2) {
            const int probe = lo + step;
            if (probe > end)
                break;
            if (mapX(xs[probe]) != px) {
                hi = probe;
                break;
            }
            lo = probe;
        }
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (mapX(xs[mid]) == px)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

bool RtReduceByColumns(TRtCustomRealVector& x, TRtCustomRealVector& y, int first, int last, const TRtPixelMap& mapX,
                       const TRtPixelMap& mapY, TRtPixelDecimator& decimator)
{
    if (!mapX.Linear() || !mapY.Linear())
        return false;
    const TRtValueEnvelope& envelope = y.Envelope();
    const double* xs = x.StoredValues();
    const double* ys = y.StoredValues();
    auto one = [&](int i) {
        if (!std::isnan(xs[i]) && !std::isnan(ys[i]))
            decimator.Add(mapX(xs[i]), mapY(ys[i]), i);
    };
    // Far-off X at either end (a point just outside a zoomed range may lie
    // anywhere) is mapped point by point.
    int i = first;
    while (i <= last && !mapX.Monotone(xs[i]))
        one(i++);
    int end = last;
    while (end >= i && !mapX.Monotone(xs[end]))
        --end;
    int width = 1;
    while (i <= end) {
        // The next column lies a column's width on: what it will read is far
        // from this one's and is fetched while this one is worked out.
        if (i + 2 * width <= end) {
            __builtin_prefetch(xs + i + 2 * width - 1);
            __builtin_prefetch(xs + i + 2 * width);
            envelope.Prefetch(ys, i + width, i + 2 * width - 1);
        }
        const int px = mapX(xs[i]);
        const int e = RtColumnEnd(xs, i, end, px, width, mapX);
        width = e - i + 1;
        int f = i, l = e;
        while (f <= e && std::isnan(ys[f]))
            ++f;
        while (l > f && std::isnan(ys[l]))
            --l;
        if (f <= e) {
            const TRtExtent extent = envelope.Extent(ys, f, l);
            if (mapY.Monotone(extent.Min) && mapY.Monotone(extent.Max)) {
                decimator.Add(px, mapY(ys[f]), f);
                const int a = std::min(extent.MinIndex, extent.MaxIndex);
                const int b = std::max(extent.MinIndex, extent.MaxIndex);
                decimator.Add(px, mapY(ys[a]), a);
                decimator.Add(px, mapY(ys[b]), b);
                decimator.Add(px, mapY(ys[l]), l);
            } else {
                for (int k = f; k <= l; ++k)
                    one(k);
            }
        }
        i = e + 1;
    }
    for (int k = end + 1; k <= last; ++k)
        one(k);
    return true;
}

} // namespace qlx
