// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AnalysisTestSupport.h"
#include "chart/math/RtCurveGrid.h"
#include "chart/math/RtMessages.h"
#include "chart/math/RtSortSmooth.h"
#include "chart/math/TRtAkima.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;

namespace {

// Lower and upper bounds handed to every Setup call here; 1.7e308 sits just below the largest
// finite double, so no finite X in these tests falls beyond them.
constexpr double kAll = 1.7e308;

// Builds a curve through the given points with Setup. With no weights W stays null, so Setup
// receives nullptr. Any EMathError thrown by Setup reaches the caller, which setupError relies on.
TRtAkima akima(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>* w = nullptr)
{
    TRtAkima a;
    auto X = vec(x), Y = vec(y);
    auto W = w ? vec(*w) : nullptr;
    a.Setup(*X, *Y, -kAll, kAll, W.get());
    return a;
}

// Returns the EMathError message from building a curve on these points, or an empty string when
// Setup accepts them; any other exception passes through.
std::string setupError(const std::vector<double>& x, const std::vector<double>& y)
{
    try {
        akima(x, y);
    } catch (const EMathError& e) {
        return e.what();
    }
    return {};
}

TEST(AkimaTest, ReproducesAQuadraticWithItsDerivativesAndIntegral)
{
    std::vector<double> x, y;
    // x runs 0, 0.5, …, 3 and y = 0.25·i² equals x², e.g. i = 4 gives x = 2 and y = 4, so the
    // exact answers are x², 2x and 2.
    for (int i = 0; i <= 6; ++i) {
        x.push_back(0.5 * i);
        y.push_back(0.25 * i * i);
    }
    const TRtAkima a = akima(x, y);
    ASSERT_EQ(a.N, 7);
    // Exact over the data and beyond the first knot (the last real knot is 3).
    for (double X = -1.0; X < 3.0; X += 0.0625) {
        EXPECT_NEAR(a.Value(X), X * X, 1e-12) << X;
        EXPECT_NEAR(a.Derivative(X), 2 * X, 1e-12) << X;
        EXPECT_NEAR(a.SecondDerivative(X), 2, 1e-12) << X;
    }
    // Grid 0, 0.1, …, 3.0 inside the knots; the integral is taken from the first grid point, 0, so
    // at 3.0 the expected value is 3³/3 = 9.
    TRtRealArray grid, integral;
    for (int k = 0; k <= 30; ++k)
        grid.push_back(0.1 * k);
    TRtAkima b = a;
    b.RunningIntegral(grid, integral);
    for (int k = 0; k <= 30; ++k)
        EXPECT_NEAR(integral[k], grid[k] * grid[k] * grid[k] / 3, 1e-12);
}

TEST(AkimaTest, DerivativeOfSquaresIsTwiceX)
{
    const TRtAkima a = akima({0, 1, 2, 3}, {0, 1, 4, 9});
    for (double X = 0; X <= 3; X += 0.25)
        EXPECT_NEAR(a.Derivative(X), 2 * X, 1e-12);
}

TEST(AkimaTest, StraightLineHasUnitSlopeAndNoExtrema)
{
    // The slope is checked from −2 to 5, beyond both end knots, so the line carries on outside the
    // data; a constant slope leaves all four extrema lists empty.
    TRtAkima a = akima({0, 1, 2, 3}, {0, 1, 2, 3});
    for (double X = -2; X <= 5; X += 0.5)
        EXPECT_NEAR(a.Derivative(X), 1, 1e-14);
    a.FindExtrema();
    a.FindSlopeExtrema();
    EXPECT_TRUE(a.Minima.empty());
    EXPECT_TRUE(a.Maxima.empty());
    EXPECT_TRUE(a.SlopeMinima.empty());
    EXPECT_TRUE(a.SlopeMaxima.empty());
}

TEST(AkimaTest, PointSelectionMergeAndOrder)
{
    EXPECT_EQ(setupError({0, 1}, {0, 1}), "Not enough data!");
    // Five points but only X 0 and 1 once equal X merge, so this fails like the two-point case;
    // three distinct X, as below, are enough.
    EXPECT_EQ(setupError({0, 0, 1, 1, 1}, {1, 2, 3, 4, 5}), "Not enough data!");
    EXPECT_EQ(setupError({0, 1, 2}, {0, 1, 4}), "");

    // NaN and zero-weight points drop out; equal X merge into their mean.
    const std::vector<double> w = {1, 0, 1, 1, NAN, 1, 1};
    // Traced: (1, 100) has weight 0, (2.5, 50) weight NaN and (NaN, 7) a NaN X, leaving (0,0),
    // (1,1), (2,3), (3,6); N is 4 and the value at 1 is 1, untouched by the dropped 100.
    const TRtAkima picked = akima({0, 1, 1, 2, 2.5, NAN, 3}, {0, 100, 1, 3, 50, 7, 6}, &w);
    EXPECT_EQ(picked.N, 4);
    EXPECT_DOUBLE_EQ(picked.Value(1), 1);

    // X 1 appears with Y 1 and 3; their mean 2 becomes one knot, leaving 4 knots.
    const TRtAkima merged = akima({0, 1, 1, 2, 3}, {0, 1, 3, 4, 6});
    EXPECT_EQ(merged.N, 4);
    EXPECT_DOUBLE_EQ(merged.Value(1), 2);

    const std::vector<double> xs = {0, 1, 2.5, 3, 4.5, 6}, ys = {1, -2, 0.5, 3, 2, -1};
    const TRtAkima up = akima(xs, ys);
    // The same six points listed in falling X give the same values at every X, also outside the
    // data, so Setup orders points by X before building.
    const TRtAkima down = akima({6, 4.5, 3, 2.5, 1, 0}, {-1, 2, 3, 0.5, -2, 1});
    for (double X = -1; X <= 7; X += 0.125)
        EXPECT_DOUBLE_EQ(up.Value(X), down.Value(X));
}

TEST(AkimaTest, PieceIndexMatchesTheLinearDefinition)
{
    const TRtAkima a = akima({0, 1, 2.5, 3, 4.5, 6}, {1, -2, 0.5, 3, 2, -1});
    // Reference piece index: 0 below the second knot, including left of the data; j − 1 inside; N
    // − 1 at or beyond the last knot.
    auto linear = [&](double X) {
        if (X >= a.x[a.N - 1])
            return a.N - 1;
        for (int j = 1; j < a.N; ++j)
            if (X < a.x[j])
                return j - 1;
        return a.N - 1;
    };
    for (double X = -2; X <= 8; X += 0.25)
        EXPECT_EQ(a.PieceIndex(X), linear(X)) << X;
    // A default-constructed curve, which the lambda could not index, answers 0.
    EXPECT_EQ(TRtAkima().PieceIndex(3), 0);
}

TEST(AkimaTest, ExtremaLieWhereSlopeAndCurvatureVanish)
{
    std::vector<double> x, y;
    // 25 samples of sin from 0 to 6 hold one maximum near π/2 and one minimum near 3π/2 ≈ 4.71.
    for (int i = 0; i <= 24; ++i) {
        x.push_back(0.25 * i);
        y.push_back(std::sin(0.25 * i));
    }
    TRtAkima a = akima(x, y);
    a.FindExtrema();
    ASSERT_EQ(a.Maxima.size(), 1u);
    ASSERT_EQ(a.Minima.size(), 1u);
    EXPECT_NEAR(a.Maxima[0].x(), M_PI / 2, 2e-3);
    EXPECT_NEAR(a.Maxima[0].y(), 1, 1e-3);
    EXPECT_NEAR(a.Minima[0].x(), 3 * M_PI / 2, 2e-3);
    // The nearest knot to π/2 is 1.5, about 0.07 away, yet the slope vanishes at the reported X to
    // 1e-9, so extrema lie where the curve's own slope is zero, not on knots.
    EXPECT_NEAR(a.Derivative(a.Maxima[0].x()), 0, 1e-9);
    EXPECT_NEAR(a.Derivative(a.Minima[0].x()), 0, 1e-9);

    a.FindSlopeExtrema();
    for (const auto& p : a.SlopeMinima)
        EXPECT_NEAR(a.SecondDerivative(p.x()), 0, 1e-9);
    bool steepestDescent = false;
    // The y of a slope extremum is the slope itself: sin falls fastest at π, where its slope is
    // cos π = −1.
    for (const auto& p : a.SlopeMinima)
        steepestDescent |= std::fabs(p.x() - M_PI) < 0.05 && std::fabs(p.y() + 1) < 0.01;
    EXPECT_TRUE(steepestDescent);
}

TEST(AkimaTest, RunningIntegralOfALineAndItsExtremum)
{
    TRtRealArray grid, integral;
    for (int k = 0; k <= 50; ++k)
        grid.push_back(0.1 * k);

    TRtAkima line = akima({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5});
    line.RunningIntegral(grid, integral);
    for (int k = 0; k <= 50; ++k)
        EXPECT_NEAR(integral[k], grid[k] * grid[k] / 2, 1e-12);
    EXPECT_TRUE(line.IntegralMinima.empty());

    // ∫(x - 2.03) from 0 has its minimum at 2.03 (between grid points) of -2.03²/2.
    TRtAkima down = akima({0, 1, 2, 3, 4, 5}, {-2.03, -1.03, -0.03, 0.97, 1.97, 2.97});
    down.RunningIntegral(grid, integral);
    // The reported X matches 2.03 to 1e-9 rather than a grid point, and no maximum is reported
    // since the integral only rises after it.
    ASSERT_EQ(down.IntegralMinima.size(), 1u);
    EXPECT_NEAR(down.IntegralMinima[0].x(), 2.03, 1e-9);
    EXPECT_NEAR(down.IntegralMinima[0].y(), -2.03 * 2.03 / 2, 1e-12);
    EXPECT_TRUE(down.IntegralMaxima.empty());

    TRtAkima up = akima({0, 1, 2, 3, 4, 5}, {2.03, 1.03, 0.03, -0.97, -1.97, -2.97});
    // Mirrored data make 2.03 a maximum of the integral instead.
    up.RunningIntegral(grid, integral);
    ASSERT_EQ(up.IntegralMaxima.size(), 1u);
    EXPECT_NEAR(up.IntegralMaxima[0].x(), 2.03, 1e-9);
}

TEST(SortSmoothTest, QuickSortMovesPairsTogether)
{
    TRtRealArray x = {3, 1, 2, 5, 4}, y = {30, 10, 20, 50, 40};
    // The bounds 0 and 4 are both inclusive, covering all five pairs; each y moves with its x.
    QuickSortXY(0, 4, x, y);
    EXPECT_EQ(x, (TRtRealArray{1, 2, 3, 4, 5}));
    EXPECT_EQ(y, (TRtRealArray{10, 20, 30, 40, 50}));
}

TEST(SortSmoothTest, TriangularWindowsOnLinearAndLogScales)
{
    TRtRealArray y = {0, 0, 3, 0, 0};
    SmoothLinear({0, 1, 2, 3, 4}, y, 1.5);
    // These values fit weights 1 − d/1.5 normalised over the window: at index 2 the weights are
    // 1/3, 1, 1/3, giving 3/(5/3) = 1.8; index 1 gives the 3 a weight of 1/3 out of 5/3, so 0.6;
    // index 0 sees the 3 at distance 2, outside the window.
    const TRtRealArray want = {0, 0.6, 1.8, 0.6, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(y[i], want[i], 1e-15);

    TRtRealArray ylog = {0, 0, 3, 0, 0};
    // X one decade apart give the linear result, so the log window is measured in decades: with
    // natural logs the neighbours would lie 2.3 apart, outside 1.5, and nothing would change.
    SmoothLog({1, 10, 100, 1000, 10000}, ylog, 1.5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(ylog[i], want[i], 1e-12);

    TRtRealArray same = {1, 2, 3};
    SmoothLinear({0, 1, 2}, same, 0);
    EXPECT_EQ(same, (TRtRealArray{1, 2, 3}));
    TRtRealArray two = {1, 2};
    // Two points are too few to smooth, and a zero X cannot be logged once the window is non-zero.
    EXPECT_THROW(SmoothLinear({0, 1}, two, 1), EMathError);
    EXPECT_THROW(SmoothLog({0, 1, 2}, same, 1), EMathError);
    EXPECT_NO_THROW(SmoothLog({0, 1, 2}, same, 0)); // no window, no logarithm
}

TEST(SortSmoothTest, SmoothingRunsInsideSetup)
{
    TRtAkima a;
    a.DoSmoothing = true;
    a.SmoothRange = 1.5;
    auto X = vec({0, 1, 2, 3, 4}), Y = vec({0, 0, 3, 0, 0});
    a.Setup(*X, *Y, -kAll, kAll, nullptr);
    // With DoSmoothing, Setup smooths Y first, so the knot at 2 holds the 1.8 worked out above.
    EXPECT_NEAR(a.Value(2), 1.8, 1e-15);
    a.LogSmoothing = true;
    // LogSmoothing then meets X = 0 and makes Setup throw as SmoothLog does.
    EXPECT_THROW(a.Setup(*X, *Y, -kAll, kAll, nullptr), EMathError);
}

TEST(CurveGridTest, SamplesArePerPixelAndTheWalkIsBounded)
{
    const TRtRealArray grid = CurveGridX(0, 10, 9, false);
    ASSERT_EQ(grid.size(), 11u);
    EXPECT_EQ(grid.front(), 0);
    EXPECT_NEAR(grid.back(), 10, 1e-12);

    // A range of zero width yields just its start; a reversed range yields nothing.
    EXPECT_EQ(CurveGridX(5, 5, 100, false), (TRtRealArray{5}));
    // A step below the resolution of the start never moves the walk on.
    EXPECT_EQ(CurveGridX(1e16, 1e16 + 2, 100, false).size(), 102u);
    EXPECT_TRUE(CurveGridX(10, 0, 9, false).empty());

    const TRtRealArray log = CurveGridX(1, 1000, 2, true);
    ASSERT_GE(log.size(), 3u);
    EXPECT_NEAR(log[0], 1, 1e-15);
    EXPECT_NEAR(log[1], 10, 1e-12);
    // A log grid cannot start at 0.
    EXPECT_THROW(CurveGridX(0, 10, 5, true), EMathError);
}

} // namespace
