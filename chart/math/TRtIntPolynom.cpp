// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtIntPolynom.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {
// 31 halvings shrink the bracket by a factor of 2^31, about 2.1e9.
constexpr int kHalvingSteps = 31;
}

// The base keeps N at 0, so Value and its derivatives return 0 and the searches find nothing.
void TRtIntPolynom::Setup(const TRtCustomRealVector&, const TRtCustomRealVector&, double, double,
                          const TRtCustomRealVector*)
{ }

void TRtIntPolynom::ClearPointLists()
{
    Minima.clear();
    Maxima.clear();
    SlopeMinima.clear();
    SlopeMaxima.clear();
    IntegralMinima.clear();
    IntegralMaxima.clear();
}

int TRtIntPolynom::PieceIndex(double X) const
{
    if (N <= 0 || N >= int(x.size()))
        return 0;
    if (X >= x[std::size_t(N - 1)])
        return N - 1;
    // Binary search for the first knot from x[1] on that lies above X: one lookup
    // per pixel stays cheap on long recordings.
    const auto first = x.begin() + 1;
    const auto last = x.begin() + (N - 1);
    // The search covers x[1]..x[N-2], and the knot before the found one starts the piece. With
    // knots {0, 1, 2, 3}: X = 1.5 finds x[2] and gives piece 1; X = 2.5 finds none and gives piece
    // 2; X = -5 finds x[1] and gives piece 0.
    const auto it = std::upper_bound(first, last, X);
    return int(it - x.begin()) - 1;
}

double TRtIntPolynom::Value(double X) const
{
    if (N <= 0)
        return 0.0;
    const int j = PieceIndex(X);
    const double d = X - x[j];
    return ((c3[j] * d + c2[j]) * d + c1[j]) * d + c0[j];
}

double TRtIntPolynom::Derivative(double X) const
{
    if (N <= 0)
        return 0.0;
    const int j = PieceIndex(X);
    const double d = X - x[j];
    return c1[j] + d * (2 * c2[j] + 3 * c3[j] * d);
}

double TRtIntPolynom::SecondDerivative(double X) const
{
    if (N <= 0)
        return 0.0;
    const int j = PieceIndex(X);
    const double d = X - x[j];
    return 2 * c2[j] + 6 * c3[j] * d;
}

double TRtIntPolynom::PieceIntegral(int j, double t) const
{
    // Horner form of c0·t + c1·t²/2 + c2·t³/3 + c3·t⁴/4.
    return t * (c0[j] + t * (c1[j] / 2 + t * (c2[j] / 3 + t * c3[j] / 4)));
}

void TRtIntPolynom::FindExtrema()
{
    Minima.clear();
    Maxima.clear();
    // Only pieces between two knots are searched, and only those with a cubic term.
    for (int j = 0; j + 1 < N; ++j) {
        if (c3[j] == 0)
            continue;
        // The slope 3·c3·d² + 2·c2·d + c1 is zero at d = (-c2 ± √D)/(3·c3).
        const double D = c2[j] * c2[j] - 3 * c3[j] * c1[j];
        if (D < 0)
            continue;
        const double root = std::sqrt(D);
        for (const double d : {(root - c2[j]) / (3 * c3[j]), (-c2[j] - root) / (3 * c3[j])}) {
            const double X = x[j] + d;
            // The interval is half-open, so a root on a shared knot counts once, for the piece
            // starting there.
            if (!(X >= x[j] && X < x[j + 1]))
                continue;
            const QPointF point(X, Value(X));
            // A zero second derivative, as at D = 0, goes to Minima.
            if (SecondDerivative(X) >= 0)
                Minima.push_back(point);
            else
                Maxima.push_back(point);
        }
    }
}

void TRtIntPolynom::FindSlopeExtrema()
{
    SlopeMinima.clear();
    SlopeMaxima.clear();
    for (int j = 0; j + 1 < N; ++j) {
        if (c3[j] == 0)
            continue;
        // The curvature 2·c2 + 6·c3·d is zero here.
        const double X = x[j] - c2[j] / (3 * c3[j]);
        if (!(X >= x[j] && X < x[j + 1]))
            continue;
        const double slope = Derivative(X);
        // Here the slope minus c1 is -c2²/(3·c3), so the point is a maximum when c3 < 0. With c2 =
        // 0 the slopes tie and the point goes to SlopeMinima.
        if (slope > c1[j])
            SlopeMaxima.push_back(QPointF(X, slope));
        else
            SlopeMinima.push_back(QPointF(X, slope));
    }
}

double TRtIntPolynom::Antiderivative(double X, const TRtRealArray& cumulative) const
{
    const int i = PieceIndex(X);
    // Integral from x[0] to X: the whole pieces before piece i plus part of piece i.
    return cumulative[std::size_t(i)] + PieceIntegral(i, X - x[i]);
}

// The integral has its extremum where the curve itself crosses zero: halve the
// bracket [a, b] around the grid point 31 times on the sign of Value.
std::optional<QPointF> TRtIntPolynom::RefineIntegralExtremum(double a, double b, double aIntegral,
                                                             const TRtRealArray& cumulative) const
{
    // Puts the result on the caller's OutY scale: the known integral at a plus the integral from a
    // to X.
    const double base = Antiderivative(a, cumulative);
    const bool aNegative = Value(a) < 0;
    // No sign change of the curve between a and b: nothing to home in on.
    if ((Value(b) < 0) == aNegative)
        return std::nullopt;
    double lo = a, hi = b;
    for (int step = 0; step < kHalvingSteps; ++step) {
        const double mid = 0.5 * (lo + hi);
        if ((Value(mid) < 0) == aNegative)
            lo = mid;
        else
            hi = mid;
    }
    const double X = 0.5 * (lo + hi);
    return QPointF(X, aIntegral + Antiderivative(X, cumulative) - base);
}

void TRtIntPolynom::RunningIntegral(const TRtRealArray& GridX, TRtRealArray& OutY)
{
    IntegralMinima.clear();
    IntegralMaxima.clear();
    const int count = int(GridX.size());
    OutY.assign(std::size_t(count), 0.0);
    if (count == 0 || N <= 0)
        return;

    // cumulative[p] holds the integral from x[0] to x[p].
    TRtRealArray cumulative(std::size_t(N) + 1, 0.0);
    for (int p = 0; p + 1 < N; ++p)
        cumulative[std::size_t(p) + 1] = cumulative[std::size_t(p)] + PieceIntegral(p, x[p + 1] - x[p]);
    cumulative[std::size_t(N)] = cumulative[std::size_t(N) - 1];

    int i = PieceIndex(GridX[0]);
    // Subtracted from every later value so OutY[0] stays 0.
    const double start = cumulative[std::size_t(i)] + PieceIntegral(i, GridX[0] - x[i]);
    for (int k = 1; k < count; ++k) {
        // Each grid point finds its piece by binary search: a long recording with
        // few pixels costs no walk over every knot. The piece never moves back.
        i = std::max(i, PieceIndex(GridX[k]));
        OutY[k] = cumulative[std::size_t(i)] + PieceIntegral(i, GridX[k] - x[i]) - start;
        // Tests the middle of the last three values, so only points 1..count-3 can be extrema.
        if (k >= 2 && k <= count - 2) {
            const double before = OutY[k - 2], at = OutY[k - 1], after = OutY[k];
            // Strict against the value before and loose against the value after, so a flat bottom
            // counts once, at its start: for 3, 1, 1, 2 only the first 1 is a minimum.
            const bool minimum = at < before && after >= at;
            const bool maximum = at > before && after <= at;
            if (minimum || maximum) {
                // A flat stretch without a zero crossing keeps the grid point itself.
                const auto point = RefineIntegralExtremum(GridX[k - 2], GridX[k], before, cumulative);
                (minimum ? IntegralMinima : IntegralMaxima).push_back(point.value_or(QPointF(GridX[k - 1], at)));
            }
        }
    }
}

} // namespace qlx
