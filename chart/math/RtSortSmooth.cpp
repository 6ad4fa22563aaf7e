// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtSortSmooth.h"

#include "RtMessages.h"

#include <algorithm>
#include <cmath>

namespace qlx {

// Hoare partition around the middle element's X: i and j scan inward and each swap of X is
// mirrored in Y, so every pair stays together. After the loop j < i, and only a side still holding
// two or more entries recurses.
void QuickSortXY(int Low, int High, TRtRealArray& X, TRtRealArray& Y)
{
    int i = Low, j = High;
    const double pivot = X[std::size_t((Low + High) / 2)];
    do {
        while (X[i] < pivot)
            ++i;
        while (pivot < X[j])
            --j;
        if (i <= j) {
            std::swap(X[i], X[j]);
            std::swap(Y[i], Y[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (Low < j)
        QuickSortXY(Low, j, X, Y);
    if (i < High)
        QuickSortXY(i, High, X, Y);
}

namespace {

template <typename Distance>
void smooth(const TRtRealArray& X, TRtRealArray& Y, double Range, Distance distance)
{
    const int n = int(std::min(X.size(), Y.size()));
    if (n < 3)
        throw EMathError(RtMsg::NotEnoughData);
    if (!(Range > 0))
        return;
    TRtRealArray out(std::size_t(n), 0.0);
    for (int j = 0; j < n; ++j) {
        // The window grows outward from j while the neighbour stays closer than Range; with X
        // sorted the distance only rises outward, so each scan stops at the first point too far.
        int lo = j, hi = j;
        while (lo > 0 && distance(j, lo - 1) < Range)
            --lo;
        while (hi < n - 1 && distance(j, hi + 1) < Range)
            ++hi;
        double sum = 0, weights = 0;
        for (int k = lo; k <= hi; ++k) {
            // Weight 1 at distance 0 falling linearly to 0 at Range, e.g. Range 2 and distance 0.5
            // give 0.75; for a finite X[j] the point itself weighs 1, so weights is not zero.
            const double v = 1 - distance(j, k) / Range;
            if (v > 0) {
                sum += v * Y[k];
                weights += v;
            }
        }
        out[j] = sum / weights;
    }
    // Results are gathered apart first so that every window reads the unsmoothed Y.
    std::copy(out.begin(), out.end(), Y.begin());
}

} // namespace

void SmoothLinear(const TRtRealArray& X, TRtRealArray& Y, double Range)
{
    smooth(X, Y, Range, [&](int a, int b) { return std::fabs(X[a] - X[b]); });
}

void SmoothLog(const TRtRealArray& X, TRtRealArray& Y, double Range)
{
    const int n = int(std::min(X.size(), Y.size()));
    if (n < 3)
        throw EMathError(RtMsg::NotEnoughData);
    if (!(Range > 0))
        return;
    // std::log10 would hand back NaN or -inf without a word; the user must see why
    // the curve is missing.
    for (int i = 0; i < n; ++i)
        if (!(X[i] > 0))
            throw EMathError("Invalid floating point operation");
    smooth(X, Y, Range,
           [&](int a, int b) { return X[a] == X[b] ? 0.0 : std::fabs(std::log10(X[a]) - std::log10(X[b])); });
}

} // namespace qlx
