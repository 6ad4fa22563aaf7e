// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtRegression.h"

#include "RtMessages.h"
#include "RtPolynomialSolve.h"
#include "TRtCustomRealVector.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

// Stored as slope, offset or error where the data cannot give one.
constexpr double kOverflow = 1.7e308;

// Parallel arrays of the points kept, after any log10 transform.
struct Taken {
    TRtRealArray x, y, w;
};

// Calls f(x, y, |w|) for each taken point with start <= x <= stop.
template <class F>
void forEachInRange(const Taken& p, double start, double stop, F&& f)
{
    for (std::size_t i = 0; i < p.x.size(); ++i)
        if (start <= p.x[i] && p.x[i] <= stop)
            f(p.x[i], p.y[i], std::fabs(p.w[i]));
}

// Without a weight vector each point weighs 1; a NaN weight counts as 0, so the point adds nothing
// to the sums.
double weightAt(const TRtCustomRealVector* W, int i)
{
    if (!W)
        return 1.0;
    const double w = W->GetValue(i);
    return std::isnan(w) ? 0.0 : w;
}

void freeLine(const Taken& p, double start, double stop, TRtLinearRegressionRecord& rec)
{
    rec = TRtLinearRegressionRecord{};
    rec.DeltaSlope = rec.DeltaOffset = kOverflow;
    double S = 0, sx = 0, sy = 0;
    forEachInRange(p, start, stop, [&](double x, double y, double w) {
        S += w;
        sx += w * x;
        sy += w * y;
    });
    rec.AverageX = sx / S;
    rec.AverageY = sy / S;
    double Sxx = 0, Syy = 0, Sxy = 0;
    forEachInRange(p, start, stop, [&](double x, double y, double w) {
        const double dx = x - rec.AverageX, dy = y - rec.AverageY;
        Sxx += w * dx * dx;
        Syy += w * dy * dy;
        // dx·y instead of dx·dy gives the same sum, since the weighted dx add up to 0 about the
        // weighted mean.
        Sxy += w * dx * y;
    });
    // Up to a total weight of 1, the variances keep the record's defaults.
    if (S > 1) {
        rec.VarianceX = Sxx / (S - 1);
        rec.VarianceY = Syy / (S - 1);
    }
    if (Sxx > 0) {
        // For (0,0), (1,1), (2,2) with weight 1: S = 3, both means are 1, and Sxx = Sxy = 2. So
        // the slope is 1 and the offset 0, with chi 0, R 1 and r2 1.
        rec.Slope = Sxy / Sxx;
        rec.Offset = rec.AverageY - rec.AverageX * rec.Slope;
        double chi = 0;
        forEachInRange(p, start, stop, [&](double x, double y, double w) {
            const double e = y - x * rec.Slope - rec.Offset;
            chi += w * e * e;
        });
        // A non-finite residual sum falls back to a level line through the mean.
        if (!std::isfinite(chi)) {
            rec.Slope = 0;
            rec.Offset = rec.AverageY;
            rec.R = rec.r2 = 1;
            rec.ChiSquare = 0;
        } else {
            rec.ChiSquare = chi;
            // Perfectly level data fit exactly; 1 - 0/0 would leave r2 undefined.
            if (Syy > 0) {
                rec.R = rec.Slope * std::sqrt(Sxx / Syy);
                rec.r2 = 1 - chi / Syy;
            } else {
                rec.R = rec.r2 = 1;
            }
        }
    } else {
        // When every weighted x sits at the mean, no slope can be fitted.
        rec.Slope = rec.Offset = kOverflow;
        rec.R = rec.r2 = 1;
        rec.ChiSquare = 0;
    }
    // S sums the weights, so the degrees of freedom suit frequency weights (a
    // weight of 2 counts a point twice) but not 1/σ² weights.
    // Two points fix the line exactly and leave nothing to estimate its errors.
    if (S - 2 > 0) {
        if (Sxx > 0) {
            // For the example above, S - 2 = 1 and chi is 0, so both errors are 0.
            rec.DeltaSlope = std::sqrt(rec.ChiSquare / (Sxx * (S - 2)));
            rec.DeltaOffset = std::sqrt(rec.ChiSquare * (rec.AverageX * rec.AverageX / Sxx + 1 / S) / (S - 2));
        }
    } else {
        rec.HasDeltas = false;
    }
}

void fixedLine(const Taken& p, double start, double stop, TRtLinearRegressionRecord& rec)
{
    // rec.Offset comes in as the fixed intercept and survives the reset.
    const double offset = rec.Offset;
    rec = TRtLinearRegressionRecord{};
    rec.Offset = offset;
    rec.DeltaSlope = kOverflow;
    double S = 0, sx = 0, sy = 0, swxx = 0, swxy = 0;
    forEachInRange(p, start, stop, [&](double x, double y, double w) {
        S += w;
        sx += w * x;
        sy += w * y;
        swxx += w * x * x;
        swxy += w * x * (y - offset);
    });
    rec.AverageX = sx / S;
    rec.AverageY = sy / S;
    double Sxx = 0, Syy = 0, Soo = 0;
    forEachInRange(p, start, stop, [&](double x, double y, double w) {
        Sxx += w * (x - rec.AverageX) * (x - rec.AverageX);
        Syy += w * (y - rec.AverageY) * (y - rec.AverageY);
        Soo += w * (y - offset) * (y - offset);
    });
    // swxx is 0 only when every weighted x is 0.
    if (swxx == 0)
        throw EMathError("Invalid floating point operation");
    // Least squares through (0, offset) gives slope = Σw·x·(y - offset) / Σw·x². With offset 1 and
    // points (1,3), (2,5): 10/5 = 2, and chi is 0.
    rec.Slope = swxy / swxx;
    double chi = 0;
    forEachInRange(p, start, stop, [&](double x, double y, double w) {
        const double e = y - x * rec.Slope - offset;
        chi += w * e * e;
    });
    // Returns early, with the variances left at their defaults.
    if (!std::isfinite(chi)) {
        rec.ChiSquare = 0;
        rec.DeltaSlope = 0;
        rec.r2 = 1;
        return;
    }
    rec.ChiSquare = chi;
    // A line through a fixed point is compared with the data about that point,
    // not about their mean: the centred sum made r2 negative on good data.
    rec.r2 = Soo > 0 ? 1 - chi / Soo : 1;
    if (S - 1 > 0) {
        rec.DeltaSlope = std::sqrt(chi / (swxx * (S - 1)));
        rec.VarianceX = Sxx / (S - 1);
        rec.VarianceY = Syy / (S - 1);
    } else {
        rec.HasDeltas = false;
    }
}

} // namespace

bool LinearRegression(const TRtRegressionInput& in, bool logX, bool logY, bool fixedOffset,
                      TRtLinearRegressionRecord& rec)
{
    Taken p;
    // Points pair by index up to the shorter vector.
    const int count = std::min(in.X->Count(), in.Y->Count());
    for (int i = 0; i < count; ++i) {
        double x = in.X->GetValue(i), y = in.Y->GetValue(i);
        // Log axes drop values at or below 0, which have no logarithm.
        if (std::isnan(x) || std::isnan(y) || (logX && x <= 0) || (logY && y <= 0))
            continue;
        if (logX)
            x = std::log10(x);
        if (logY)
            y = std::log10(y);
        p.x.push_back(x);
        p.y.push_back(y);
        // The weight is read at the original index i, so it stays with its point after skips.
        p.w.push_back(weightAt(in.W, i));
    }
    // Counted before the range filter: two taken points may still leave fewer in range.
    if (p.x.size() <= 1)
        return false;

    double start = in.Start, stop = in.Stop;
    if (logX) {
        // In log mode, a bound at or below 0 falls back to the first or last taken x.
        start = start > 0 ? std::log10(start) : p.x.front();
        stop = stop > 0 ? std::log10(stop) : p.x.back();
    }
    // Same range test and absolute weight as forEachInRange, so S matches the fits' own sums.
    double S = 0;
    for (std::size_t i = 0; i < p.x.size(); ++i)
        if (start <= p.x[i] && p.x[i] <= stop)
            S += std::fabs(p.w[i]);
    // Every weight 0 (or every point outside the range): no line at all.
    if (!(S > 0))
        return false;

    if (fixedOffset)
        fixedLine(p, start, stop, rec);
    else
        freeLine(p, start, stop, rec);
    return true;
}

void PolynomialRegression(const TRtRegressionInput& in, TRtPolynomialRegressionRecord& rec)
{
    const int order = rec.Order;
    const int m = order + 1;
    Taken p;
    const int count = std::min(in.X->Count(), in.Y->Count());
    double S = 0, sx = 0, sy = 0;
    for (int i = 0; i < count; ++i) {
        const double x = in.X->GetValue(i), y = in.Y->GetValue(i);
        // Here the range is applied while taking points, so only points in range reach the solver.
        if (std::isnan(x) || std::isnan(y) || !(in.Start <= x && x <= in.Stop))
            continue;
        const double w = std::fabs(weightAt(in.W, i));
        p.x.push_back(x);
        p.y.push_back(y);
        p.w.push_back(w);
        S += w;
        sx += w * x;
        sy += w * y;
    }
    // The total weight, cut to an integer, must reach the number of coefficients: order 2 needs 3,
    // so S = 2.9 throws.
    if (std::trunc(S) < m)
        throw EMathError(RtMsg::NotEnoughData);
    rec.AverageX = sx / S;
    rec.AverageY = sy / S;

    TRtRealArray coef;
    if (!SolvePolynomialLeastSquares(p.x, p.y, &p.w, order, coef))
        throw EMathError(RtMsg::CholeskyNotPositive);
    rec.Coefficients = coef;

    const int n = int(p.x.size());
    double Sxx = 0, Syy = 0, chi = 0;
    for (int i = 0; i < n; ++i) {
        const double w = p.w[i];
        Sxx += w * (p.x[i] - rec.AverageX) * (p.x[i] - rec.AverageX);
        Syy += w * (p.y[i] - rec.AverageY) * (p.y[i] - rec.AverageY);
        const double e = p.y[i] - EvalPolynomial(coef, order, p.x[i]);
        chi += w * e * e;
    }
    rec.ChiSquare = chi;
    rec.r2 = Syy > 0 ? 1 - chi / Syy : 1;
    rec.VarianceX = S > 1 ? Sxx / (S - 1) : 0.0;
    rec.VarianceY = S > 1 ? Syy / (S - 1) : 0.0;
    // Order + 1 coefficients use up Order + 1 degrees of freedom; exactly that many
    // points leave none, and the fit through them is exact.
    const double dof = S - order - 1;
    // Order 1 fitted to three points of weight 1 leaves dof = 1, so the residual is √chi.
    rec.RelativeResidual = dof > 0 ? std::sqrt(chi / dof) : 0.0;
}

} // namespace qlx
