// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtApproxSpline.h"

#include "RtMessages.h"
#include "TRtCustomRealVector.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qlx {

namespace {
constexpr double kMachineEpsilon = 2.220446049250313e-16;
// Six points give a 4×4 interior system, the smallest SolveBand accepts with two sub- and two
// super-diagonals.
constexpr int kMinimumKnots = 6;
} // namespace

// Gaussian elimination without row exchanges on an N×N band matrix stored by rows: M[i][Lower + c]
// is the entry in column i + c, so M[i][Lower] is the diagonal. Multipliers overwrite the entries
// they clear, B is reduced with them and then solved back in place; M is left in factored form.
void SolveBand(int N, int Lower, int Upper, TRtRealArray& B, TRtRealMatrix& M)
{
    if (N < 3 || N < Lower + Upper)
        throw EMathError(RtMsg::NotEnoughData);
    if (Lower < 0 || Upper < 0)
        throw EMathError(RtMsg::DiagonalDimensions);
    const int L = Lower;
    std::vector<bool> eliminated(std::size_t(N), false);
    for (int i = 0; i < N - 1; ++i) {
        const double diag = M[i][L];
        // A pivot below machine epsilon in magnitude, or NaN, leaves the rows under it as they
        // are, and the flag makes the pass over B skip them too.
        if (!(std::fabs(diag) >= kMachineEpsilon))
            continue;
        eliminated[i] = true;
        for (int j = i + 1; j <= std::min(i + Lower, N - 1); ++j) {
            const double factor = M[j][L + i - j] / diag;
            M[j][L + i - j] = factor;
            for (int c = 1; c <= Upper && i + c < N; ++c)
                M[j][L + i + c - j] -= factor * M[i][L + c];
        }
    }
    for (int i = 0; i < N - 1; ++i) {
        if (!eliminated[i])
            continue;
        for (int j = i + 1; j <= std::min(i + Lower, N - 1); ++j)
            B[j] -= M[j][L + i - j] * B[i];
    }
    for (int i = N - 1; i >= 0; --i) {
        double sum = B[i];
        for (int c = 1; c <= Upper && i + c < N; ++c)
            sum -= M[i][L + c] * B[i + c];
        B[i] = sum / M[i][L];
    }
}

// Non-positive or NaN values become 1e-300; the result tells whether the stored factor changed.
bool TRtApproxSpline::SetWeightFactor(double value)
{
    if (!(value > 0))
        value = 1e-300;
    if (value == m_weightFactor)
        return false;
    m_weightFactor = value;
    return true;
}

void TRtApproxSpline::Setup(const TRtCustomRealVector& X, const TRtCustomRealVector& Y, double Start, double Stop,
                            const TRtCustomRealVector* W)
{
    N = 0;
    int usable = std::min(X.Count(), Y.Count());
    if (W)
        usable = std::min(usable, W->Count());
    TRtRealArray xs, ys, ws;
    for (int i = 0; i < usable; ++i) {
        const double xi = X.GetValue(i), yi = Y.GetValue(i);
        if (std::isnan(xi) || std::isnan(yi) || !(Start <= xi && xi <= Stop))
            continue;
        // Without W every point gets the factor itself; with W the magnitude of its weight times
        // the factor, a NaN weight becoming 0.
        double wi = m_weightFactor;
        if (W) {
            const double raw = W->GetValue(i);
            wi = std::isnan(raw) ? 0.0 : std::fabs(raw) * m_weightFactor;
        }
        xs.push_back(xi);
        ys.push_back(yi);
        ws.push_back(wi);
    }
    if (xs.size() < std::size_t(kMinimumKnots))
        throw EMathError(RtMsg::NotEnoughData);
    // When the first X exceeds the last, all three arrays are reversed, so a fully descending run
    // needs no sort below.
    if (xs.front() > xs.back()) {
        std::reverse(xs.begin(), xs.end());
        std::reverse(ys.begin(), ys.end());
        std::reverse(ws.begin(), ws.end());
    }
    // Points in no order at all would give a meaningless curve; a stable sort keeps
    // the equal-X runs in their given order for the merge below.
    if (!std::is_sorted(xs.begin(), xs.end())) {
        std::vector<std::size_t> order(xs.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return xs[a] < xs[b]; });
        TRtRealArray sx, sy, sw;
        for (const std::size_t k : order) {
            sx.push_back(xs[k]);
            sy.push_back(ys[k]);
            sw.push_back(ws[k]);
        }
        xs.swap(sx);
        ys.swap(sy);
        ws.swap(sw);
    }

    // Equal X fold Y and weight into the earlier point by averaging with the running value. The
    // arrays keep their old length; only the first n entries count from here on.
    int n = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (n > 0 && xs[i] == xs[std::size_t(n - 1)]) {
            ys[std::size_t(n - 1)] = 0.5 * (ys[std::size_t(n - 1)] + ys[i]);
            ws[std::size_t(n - 1)] = 0.5 * (ws[std::size_t(n - 1)] + ws[i]);
        } else {
            xs[std::size_t(n)] = xs[i];
            ys[std::size_t(n)] = ys[i];
            ws[std::size_t(n)] = ws[i];
            ++n;
        }
    }
    if (n < kMinimumKnots)
        throw EMathError(RtMsg::NotEnoughData);
    // r = 6/w: a zero weight is a division by zero, and the infinities it makes
    // would turn every coefficient into NaN without a word.
    for (int i = 0; i < n; ++i)
        if (ws[i] == 0)
            throw EMathError("Floating point division by zero");

    // h are interval widths and g their reciprocals, nonzero since the merged X strictly increase;
    // r is 6/w per point and p[i] = g[i−1] + g[i] at interior points.
    TRtRealArray h(n - 1), g(n - 1), r(n), p(n, 0.0);
    for (int i = 0; i + 1 < n; ++i) {
        h[i] = xs[i + 1] - xs[i];
        g[i] = 1.0 / h[i];
    }
    for (int i = 0; i < n; ++i)
        r[i] = 6.0 / ws[i];
    for (int i = 1; i + 1 < n; ++i)
        p[i] = g[i - 1] + g[i];

    const int m = n - 2;
    // Symmetric pentadiagonal system for c at the n−2 interior knots: column 2 is the diagonal, 3
    // and 4 the entries to its right, 1 and 0 their mirror images in the rows below. The right
    // side is three times the change of divided difference across each interior knot.
    TRtRealMatrix band(std::size_t(m), TRtRealArray(5, 0.0));
    TRtRealArray rhs(std::size_t(m), 0.0);
    for (int k = 1; k <= n - 2; ++k) {
        const int row = k - 1;
        band[row][2] =
            r[k - 1] * g[k - 1] * g[k - 1] + r[k] * p[k] * p[k] + r[k + 1] * g[k] * g[k] + 2 * (h[k - 1] + h[k]);
        if (k + 1 <= n - 2) {
            const double off1 = h[k] - r[k] * g[k] * p[k] - g[k] * r[k + 1] * p[k + 1];
            band[row][3] = off1;
            band[row + 1][1] = off1;
        }
        if (k + 2 <= n - 2) {
            const double off2 = r[k + 1] * g[k] * g[k + 1];
            band[row][4] = off2;
            band[row + 2][0] = off2;
        }
        rhs[row] = 3 * ((ys[k + 1] - ys[k]) * g[k] - (ys[k] - ys[k - 1]) * g[k - 1]);
    }
    SolveBand(m, 2, 2, rhs, band);

    TRtRealArray c(static_cast<std::size_t>(n), 0.0), a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n)),
        d(static_cast<std::size_t>(n), 0.0);
    // c stays 0 at both end knots. Each ordinate a is the data minus r/3 times a second difference
    // of c, so a large weight makes r small and a close to y.
    for (int k = 1; k <= n - 2; ++k)
        c[k] = rhs[k - 1];
    a[0] = ys[0] - r[0] / 3 * g[0] * c[1];
    for (int k = 1; k <= n - 2; ++k)
        a[k] = ys[k] - r[k] / 3 * (c[k - 1] * g[k - 1] - p[k] * c[k] + c[k + 1] * g[k]);
    a[n - 1] = ys[n - 1] - r[n - 1] / 3 * g[n - 2] * c[n - 2];
    for (int i = 0; i + 1 < n; ++i) {
        b[i] = (a[i + 1] - a[i]) * g[i] - (2 * c[i] + c[i + 1]) * h[i] / 3;
        d[i] = (c[i + 1] - c[i]) * g[i] / 3;
    }
    b[n - 1] = b[n - 2];
    // Beyond the last knot: its ordinate and the last slope, nothing curved.
    d[n - 1] = 0;

    // x and every coefficient array end with their last entry twice, n+1 entries in all; the
    // resize and the begin+n range drop what the merge left past n.
    x = xs;
    x.resize(std::size_t(n));
    x.push_back(x.back());
    auto withCopy = [](TRtRealArray v) {
        v.push_back(v.back());
        return v;
    };
    c0 = withCopy(a);
    c1 = withCopy(b);
    c2 = withCopy(c);
    c3 = withCopy(d);
    w = withCopy(TRtRealArray(ws.begin(), ws.begin() + n));
    N = n;
}

} // namespace qlx
