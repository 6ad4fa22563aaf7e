// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AnalysisTestSupport.h"
#include "chart/math/RtMessages.h"
#include "chart/math/TRtApproxSpline.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;

namespace {

// Given to Setup as the lower and upper bound in every spline built here; it is just under the
// largest double.
constexpr double kAll = 1.7e308;
// Eight points with rising, unevenly spaced x, shared by several tests below.
const std::vector<double> kX = {0, 0.7, 1.5, 2.0, 3.1, 4.0, 4.4, 5.5};
const std::vector<double> kY = {1.0, 2.2, 1.4, 3.0, 2.1, 2.9, 4.2, 3.3};

// The weight factor is set before Setup; W.get() is null when no weights are passed.
TRtApproxSpline spline(const std::vector<double>& x, const std::vector<double>& y, double factor = 1,
                       const std::vector<double>* w = nullptr)
{
    TRtApproxSpline s;
    s.SetWeightFactor(factor);
    auto X = vec(x), Y = vec(y);
    auto W = w ? vec(*w) : nullptr;
    s.Setup(*X, *Y, -kAll, kAll, W.get());
    return s;
}

TEST(SolveBandTest, SolvesAKnownPentadiagonalSystem)
{
    const int n = 6;
    const TRtRealArray want = {1, -2, 3, 0.5, -1, 2};
    // Each row holds five entries, column 2 + c being the entry c places from the diagonal. The
    // diagonal 10 + i outweighs the off-diagonal entries, at most 1/2 each, so the solve meets
    // 1e-14: row 0 holds 10, 1/2 and 1/3.
    TRtRealMatrix band(n, TRtRealArray(5, 0.0));
    TRtRealArray b(n, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int c = -2; c <= 2; ++c) {
            const int col = i + c;
            if (col < 0 || col >= n)
                continue;
            const double a = c == 0 ? 10.0 + i : 1.0 / (1 + std::abs(c) + i);
            band[i][2 + c] = a;
            // b is built as band times want, so the exact solution is known in advance.
            b[i] += a * want[col];
        }
    }
    // The solution is written over b, which is why b is checked against want.
    SolveBand(n, 2, 2, b, band);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(b[i], want[i], 1e-14);

    TRtRealArray small(2);
    TRtRealMatrix m(2, TRtRealArray(5));
    try {
        // Two unknowns with two sub- and two super-diagonals are rejected as too little data.
        SolveBand(2, 2, 2, small, m);
        FAIL();
    } catch (const EMathError& e) {
        EXPECT_STREQ(e.what(), "Not enough data!");
    }
    try {
        SolveBand(5, -1, 2, small, m);
        FAIL();
    } catch (const EMathError& e) {
        EXPECT_STREQ(e.what(), "Matrix: Diagonal-Dimensions must be positive!");
    }
}

// The smoothing spline is the natural cubic spline whose third derivative jumps
// at each knot by w·(y - f(x)): check value and slope continuity and the jumps.
TEST(ApproxSplineTest, SatisfiesTheSmoothingSplineConditions)
{
    const std::vector<double> w = {1, 2, 0.5, 1, 3, 1, 1, 2};
    const TRtApproxSpline s = spline(kX, kY, 1.5, &w);
    ASSERT_EQ(s.N, 8);
    const int n = s.N;
    for (int i = 1; i < n; ++i) {
        const double h = s.x[i] - s.x[i - 1];
        const int p = i - 1;
        // Value continuity: piece p evaluated at its right end, in Horner form, must equal the
        // next piece's constant term.
        EXPECT_NEAR(s.c0[p] + h * (s.c1[p] + h * (s.c2[p] + h * s.c3[p])), s.c0[i], 1e-12) << i;
        if (i < n - 1) {
            // Slope continuity is only checked at the inner knots.
            EXPECT_NEAR(s.c1[p] + h * (2 * s.c2[p] + 3 * h * s.c3[p]), s.c1[i], 1e-12) << i;
        }
    }
    // Natural spline: the second derivative is zero at both ends.
    EXPECT_EQ(s.c2[0], 0);
    EXPECT_EQ(s.c2[n - 1], 0);
    for (int i = 0; i < n; ++i) {
        // Each piece's third derivative is 6·c3; outside the data it counts as 0, so the end jumps
        // are 6·c3[0] and −6·c3[n−2].
        const double right = i < n - 1 ? 6 * s.c3[i] : 0.0;
        const double left = i > 0 ? 6 * s.c3[i - 1] : 0.0;
        EXPECT_NEAR(right - left, 1.5 * w[i] * (kY[i] - s.c0[i]), 1e-11) << i;
    }
}

TEST(ApproxSplineTest, WeightFactorLimitsInterpolateOrGiveTheLeastSquaresLine)
{
    // A huge factor forces the fit through every point to within 1e-8.
    const TRtApproxSpline tight = spline(kX, kY, 1e12);
    for (std::size_t i = 0; i < kX.size(); ++i)
        EXPECT_NEAR(tight.Value(kX[i]), kY[i], 1e-8);

    TRtApproxSpline loose;
    loose.SetWeightFactor(0);
    // A factor of 0 is stored as the positive floor 1e-300, not as zero.
    EXPECT_EQ(loose.WeightFactor(), 1e-300);
    auto X = vec(kX), Y = vec(kY);
    loose.Setup(*X, *Y, -kAll, kAll, nullptr);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = double(kX.size());
    for (std::size_t i = 0; i < kX.size(); ++i) {
        sx += kX[i];
        sy += kY[i];
        sxx += kX[i] * kX[i];
        sxy += kX[i] * kY[i];
    }
    // Ordinary least-squares line from the four sums; with almost no weight on the data the spline
    // reduces to this line.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), offset = (sy - slope * sx) / n;
    for (double x = 0; x <= 5.5; x += 0.25)
        EXPECT_NEAR(loose.Value(x), offset + slope * x, 1e-10) << x;

    // Negative and NaN factors are refused and reported with false.
    EXPECT_FALSE(loose.SetWeightFactor(-3));
    EXPECT_FALSE(loose.SetWeightFactor(NAN));
}

TEST(ApproxSplineTest, LineDataGiveTheLineItsSlopeAndItsIntegral)
{
    const std::vector<double> x = {0, 1, 2, 3, 4, 5, 6}, y = {1, 3, 5, 7, 9, 11, 13};
    TRtApproxSpline s = spline(x, y);
    TRtRealArray grid, integral;
    for (int k = 0; k <= 60; ++k)
        grid.push_back(0.1 * k);
    s.RunningIntegral(grid, integral);
    for (int k = 0; k <= 60; ++k) {
        const double X = grid[k];
        EXPECT_NEAR(s.Value(X), 1 + 2 * X, 1e-12);
        EXPECT_NEAR(s.Derivative(X), 2, 1e-12);
        // The running integral starts at grid[0] = 0, and the integral of 1 + 2X from 0 is X + X².
        EXPECT_NEAR(integral[k], X + X * X, 1e-11);
    }
    EXPECT_NEAR(s.Value(8), 17, 1e-12); // beyond the last knot: straight on
}

TEST(ApproxSplineTest, PointCountOrderAndWeightRules)
{
    // Five points throw while six are accepted; x repeated three times also throws.
    EXPECT_THROW(spline({0, 1, 2, 3, 4}, {1, 2, 1, 2, 1}), EMathError);
    EXPECT_THROW(spline({0, 1, 2, 3, 3, 3}, {1, 2, 1, 2, 1, 1}), EMathError);
    EXPECT_NO_THROW(spline({0, 1, 2, 3, 4, 5}, {1, 2, 1, 2, 1, 2}));

    const TRtApproxSpline up = spline(kX, kY);
    // Reversed and shuffled input must give the same curve as sorted input, checked from −1 to
    // 6.5, so beyond both ends too.
    const TRtApproxSpline down = spline({kX.rbegin(), kX.rend()}, {kY.rbegin(), kY.rend()});
    const TRtApproxSpline mixed =
        spline({3.1, 0, 5.5, 0.7, 4.4, 1.5, 2.0, 4.0}, {2.1, 1.0, 3.3, 2.2, 4.2, 1.4, 3.0, 2.9});
    for (double x = -1; x <= 6.5; x += 0.25) {
        EXPECT_NEAR(down.Value(x), up.Value(x), 1e-12);
        EXPECT_NEAR(mixed.Value(x), up.Value(x), 1e-12);
    }

    const std::vector<double> zero = {1, 1, 0, 1, 1, 1, 1, 1};
    // A zero weight and a NaN weight both throw.
    EXPECT_THROW(spline(kX, kY, 1, &zero), EMathError);
    const std::vector<double> missing = {1, 1, NAN, 1, 1, 1, 1, 1};
    EXPECT_THROW(spline(kX, kY, 1, &missing), EMathError);
}

} // namespace
