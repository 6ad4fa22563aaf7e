// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SineFitStart.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qlx {

namespace {

// residual starts infinite so that any finite fit beats it; a fit that does not solve keeps it and
// is never chosen.
struct Harmonic {
    double amplitude = 0, phase = 0, offset = 0, residual = INFINITY;
};

// Best a·sin(ωx) + b·cos(ωx) + c for a fixed ω, as amplitude, phase and offset.
Harmonic fitAt(const std::vector<double>& x, const std::vector<double>& y, double omega)
{
    // The normal equations of the columns sin(ωx), cos(ωx) and 1, summed point by point; LDLT
    // solves the symmetric 3×3 system.
    Eigen::Matrix3d A = Eigen::Matrix3d::Zero();
    Eigen::Vector3d b = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Eigen::Vector3d row(std::sin(omega * x[i]), std::cos(omega * x[i]), 1.0);
        A += row * row.transpose();
        b += row * y[i];
    }
    const Eigen::Vector3d p = A.ldlt().solve(b);
    Harmonic h;
    if (!p.allFinite())
        return h;
    // a·sin + b·cos equals amplitude·sin(ωx + phase), since a = amplitude·cos(phase) and b =
    // amplitude·sin(phase).
    h.amplitude = std::hypot(p(0), p(1));
    h.phase = std::atan2(p(1), p(0));
    h.offset = p(2);
    h.residual = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double r = y[i] - (p(0) * std::sin(omega * x[i]) + p(1) * std::cos(omega * x[i]) + p(2));
        h.residual += r * r;
    }
    return h;
}

// Period from the crossings of the mid-line, with a hysteresis of a quarter of
// the amplitude so that noise near the line does not count.
double periodFromCrossings(const std::vector<double>& x, const std::vector<double>& y, double mid, double amp)
{
    std::vector<std::size_t> order(x.size());
    std::iota(order.begin(), order.end(), 0);
    // Walks the points in ascending x; the sort is stable, so points with equal x keep their input
    // order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    const double band = 0.25 * amp;
    int state = 0;
    double lastCross = NAN;
    std::vector<double> crossings;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        if (k > 0) {
            const std::size_t j = order[k - 1];
            const double a = y[j] - mid, b = y[i] - mid;
            // Where two neighbours lie on either side of the mid-line, the crossing is placed by
            // linear interpolation; a value exactly on the line counts as above it.
            if ((a < 0) != (b < 0) && b != a)
                lastCross = x[j] + (x[i] - x[j]) * (-a) / (b - a);
        }
        const double d = y[i] - mid;
        const int now = d > band ? 1 : (d < -band ? -1 : 0);
        // A crossing counts only when the curve leaves the band on the side opposite to where it
        // last left it, and it is the last mid-line crossing seen before that exit.
        if (now != 0 && now != state) {
            if (state != 0 && std::isfinite(lastCross))
                crossings.push_back(lastCross);
            state = now;
        }
    }
    if (crossings.size() < 2)
        return NAN;
    // Successive crossings are half a period apart, so k crossings span k − 1 half periods:
    // crossings at 0, 1, 2 and 3 give 2·3/3 = 2.
    return 2.0 * (crossings.back() - crossings.front()) / double(crossings.size() - 1);
}

} // namespace

matrx2 SineFitStartSimplex(const std::vector<double>& x, const std::vector<double>& y, double fallbackPeriod,
                           bool cosine)
{
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<double> xs(x.begin(), x.begin() + n), ys(y.begin(), y.begin() + n);
    double ymin = 0, ymax = 0, xmin = 0, xmax = 0;
    if (n > 0) {
        const auto [ylo, yhi] = std::minmax_element(ys.begin(), ys.end());
        const auto [xlo, xhi] = std::minmax_element(xs.begin(), xs.end());
        ymin = *ylo;
        ymax = *yhi;
        xmin = *xlo;
        xmax = *xhi;
    }
    const double mid = 0.5 * (ymax + ymin);
    const double amp = 0.5 * (ymax - ymin);

    double period = periodFromCrossings(xs, ys, mid, amp);
    // Falls back to |fallbackPeriod|, then to the x span, then to 1.
    if (!std::isfinite(period) || period <= 0)
        period = std::fabs(fallbackPeriod);
    if (!std::isfinite(period) || period <= 0)
        period = xmax > xmin ? xmax - xmin : 1.0;
    double omega = 2.0 * M_PI / period;

    Harmonic best;
    best.amplitude = amp;
    best.offset = mid;
    if (n >= 3) {
        // A fine scan of ±20 % around the estimate catches a period that the
        // crossings placed slightly off.
        double bestOmega = omega;
        // ω is multiplied by 0.80 to 1.20 in steps of 0.5 %, 81 fits; if none of them solves, ω
        // stays as estimated, with amplitude and offset from the range and phase 0.
        for (int s = -40; s <= 40; ++s) {
            const double w = omega * (1.0 + 0.005 * s);
            const Harmonic h = fitAt(xs, ys, w);
            if (h.residual < best.residual) {
                best = h;
                bestOmega = w;
            }
        }
        omega = bestOmega;
    }
    double phase = best.phase;
    // cos(θ) = sin(θ + π/2), so the cosine model needs the phase lowered by π/2 to draw the same
    // curve.
    if (cosine)
        phase -= M_PI / 2;
    const double a = best.amplitude > 0 ? best.amplitude : (amp > 0 ? amp : 1.0);

    const DoubleArr base{a, omega, phase, best.offset};
    // Vertex 0 is the start point; vertices 1 to 4 each move one parameter: the amplitude by 10 %,
    // ω by 1 %, the phase by 0.1 rad and the offset by 10 % of the amplitude.
    matrx2 simplex(5, base);
    simplex[1][0] += 0.1L * a;
    simplex[2][1] += 0.01L * omega;
    simplex[3][2] += 0.1L;
    simplex[4][3] += 0.1L * a;
    return simplex;
}

} // namespace qlx
