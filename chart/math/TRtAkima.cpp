// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtAkima.h"

#include "RtMessages.h"
#include "RtSortSmooth.h"
#include "TRtCustomRealVector.h"

#include <algorithm>
#include <cmath>

namespace qlx {

void TRtAkima::Setup(const TRtCustomRealVector& X, const TRtCustomRealVector& Y, double Start, double Stop,
                     const TRtCustomRealVector* W)
{
    // N is cleared first and set only on success, so after any throw below it reads 0.
    N = 0;
    int usable = std::min(X.Count(), Y.Count());
    if (W)
        usable = std::min(usable, W->Count());
    TRtRealArray xs, ys;
    xs.reserve(std::size_t(usable));
    ys.reserve(std::size_t(usable));
    for (int i = 0; i < usable; ++i) {
        const double xi = X.GetValue(i), yi = Y.GetValue(i);
        if (std::isnan(xi) || std::isnan(yi) || !(Start <= xi && xi <= Stop))
            continue;
        if (W) {
            const double wi = W->GetValue(i);
            if (std::isnan(wi) || wi == 0)
                continue;
        }
        xs.push_back(xi);
        ys.push_back(yi);
    }
    if (xs.size() < 3)
        throw EMathError(RtMsg::NotEnoughData);
    QuickSortXY(0, int(xs.size()) - 1, xs, ys);

    // Equal X after sorting fold into one knot by averaging with the running value: Y 1, 2, 3 at
    // one X give (1+2)/2 = 1.5, then (1.5+3)/2 = 2.25.
    int n = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (n > 0 && xs[i] == xs[std::size_t(n - 1)]) {
            ys[std::size_t(n - 1)] = 0.5 * (ys[std::size_t(n - 1)] + ys[i]);
        } else {
            xs[std::size_t(n)] = xs[i];
            ys[std::size_t(n)] = ys[i];
            ++n;
        }
    }
    xs.resize(std::size_t(n));
    ys.resize(std::size_t(n));
    if (n < 3)
        throw EMathError(RtMsg::NotEnoughData);

    if (DoSmoothing) {
        if (LogSmoothing)
            SmoothLog(xs, ys, SmoothRange);
        else
            SmoothLinear(xs, ys, SmoothRange);
    }

    // Knots -2 .. N+1 and secants -2 .. N+1, each stored with an offset of 2.
    const int o = 2;
    TRtRealArray kx(std::size_t(n) + 4), ky(std::size_t(n) + 4);
    m.assign(std::size_t(n) + 4, 0.0);
    for (int j = 0; j < n; ++j) {
        kx[j + o] = xs[j];
        ky[j + o] = ys[j];
    }
    auto at = [&](int j) { return static_cast<std::size_t>(j) + static_cast<std::size_t>(o); };
    auto X_ = [&](int j) -> double& { return kx[at(j)]; };
    auto Y_ = [&](int j) -> double& { return ky[at(j)]; };
    auto M_ = [&](int j) -> double& { return m[at(j)]; };
    for (int j = 0; j + 1 < n; ++j)
        M_(j) = (Y_(j + 1) - Y_(j)) / (X_(j + 1) - X_(j));

    // Extra knots on the left repeat the first data spacings in mirror order, and their ordinates
    // are chosen so that each new secant extends the trend linearly: m(-1) = 2·m(0) − m(1), then
    // m(-2) = 2·m(-1) − m(0).
    X_(-1) = X_(0) + X_(1) - X_(2);
    X_(-2) = X_(-1) + X_(0) - X_(1);
    Y_(-1) = (X_(0) - X_(-1)) * (M_(1) - 2 * M_(0)) + Y_(0);
    M_(-1) = (Y_(0) - Y_(-1)) / (X_(0) - X_(-1));
    Y_(-2) = (X_(-1) - X_(-2)) * (M_(0) - 2 * M_(-1)) + Y_(-1);
    M_(-2) = (Y_(-1) - Y_(-2)) / (X_(-1) - X_(-2));

    // The right end likewise gives m(n-1) = 2·m(n-2) − m(n-3) and m(n) = 2·m(n-1) − m(n-2); n ≥ 3
    // keeps X_(n-3) a real knot.
    X_(n) = X_(n - 1) + X_(n - 2) - X_(n - 3);
    X_(n + 1) = X_(n) + X_(n - 1) - X_(n - 2);
    Y_(n) = (2 * M_(n - 2) - M_(n - 3)) * (X_(n) - X_(n - 1)) + Y_(n - 1);
    M_(n - 1) = (Y_(n) - Y_(n - 1)) / (X_(n) - X_(n - 1));
    Y_(n + 1) = (2 * M_(n - 1) - M_(n - 2)) * (X_(n + 1) - X_(n)) + Y_(n);
    M_(n) = (Y_(n + 1) - Y_(n)) / (X_(n + 1) - X_(n));
    // The secant past the last extra knot is never defined; 0 shapes only the
    // curve beyond the last data point.
    M_(n + 1) = 0;

    ClearPointLists();
    TRtRealArray t(std::size_t(n) + 1);
    // Slope at knot j from the two secants meeting there, each weighted by how much the pair of
    // secants on the far side differ; where both differences are 0 the two are averaged. Knots
    // 0..n read secants -2..n+1.
    for (int j = 0; j <= n; ++j) {
        const double a = std::fabs(M_(j + 1) - M_(j));
        const double b = std::fabs(M_(j - 1) - M_(j - 2));
        t[j] = (a + b == 0) ? 0.5 * (M_(j - 1) + M_(j)) : (a * M_(j - 1) + b * M_(j)) / (a + b);
    }

    x.assign(std::size_t(n) + 1, 0.0);
    c0.assign(std::size_t(n), 0.0);
    c1.assign(std::size_t(n), 0.0);
    c2.assign(std::size_t(n), 0.0);
    c3.assign(std::size_t(n), 0.0);
    for (int j = 0; j <= n; ++j)
        x[j] = X_(j);
    // Cubic Hermite piece j on [x[j], x[j+1]] in powers of the offset from x[j], matching Y and
    // slope t at both ends; piece n−1 runs from the last data point to the extra knot X_(n).
    for (int j = 0; j < n; ++j) {
        const double h = X_(j + 1) - X_(j);
        c0[j] = Y_(j);
        c1[j] = t[j];
        c2[j] = (3 * M_(j) - 2 * t[j] - t[j + 1]) / h;
        c3[j] = (t[j] + t[j + 1] - 2 * M_(j)) / (h * h);
    }
    N = n;
}

} // namespace qlx
