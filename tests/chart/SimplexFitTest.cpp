// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AnalysisTestSupport.h"
#include "chart/math/RtMessages.h"
#include "chart/math/TRtSimplexFit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;

namespace {

// Close to the largest double; passed as both X limits, so no reading falls outside the fitted
// range.
constexpr double kAll = 1.7e308;

// Fits without weights and returns the EMathError message, or an empty string when the fit
// succeeds, so tests compare against "".
std::string fitError(TRtSimplexFit& fit, const std::vector<double>& x, const std::vector<double>& y)
{
    auto X = vec(x), Y = vec(y);
    try {
        fit.SimplexFit(*X, *Y, -kAll, kAll, nullptr);
    } catch (const EMathError& e) {
        return e.what();
    }
    return {};
}

TEST(SimplexFitTest, FirstIterationsFollowTheWorkedTrace)
{
    // A constant model against the single point (0, 0), starting from 1: the
    // vertices tried, worked out by hand from the search rules.
    TRtSimplexFit fit;
    // One variable starting at 1, with two iterations allowed.
    fit.SetVariables({1});
    fit.Iterations = 2;
    fit.FittingFunction = [](double, const TRtRealArray& c) { return c[0]; };
    std::vector<double> corners;
    int iterations = 0;
    fit.OnNewCorner = [&](const TRtRealArray& c) { corners.push_back(c[0]); };
    fit.OnIteration = [&](TRtSimplexFit*) { ++iterations; };
    EXPECT_EQ(fitError(fit, {0}, {0}), "");
    // The eight vertices reported through OnNewCorner, in order; the best one, -0.05, is left as
    // the result.
    const std::vector<double> want = {2.05, 1, -0.05, -1.1, -1.1, -0.575, 0.475, 0.2125};
    ASSERT_EQ(corners.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(corners[i], want[i], 1e-12) << i;
    // OnIteration fires once more than Iterations.
    EXPECT_EQ(iterations, 3); // Iterations + 1
    EXPECT_NEAR(fit.Variables()[0], -0.05, 1e-12);
    // With a single point at y = 0, chi-square is the squared residual: (-0.05)² = 0.0025.
    EXPECT_NEAR(fit.ChiSquare(), 0.0025, 1e-12);
    // One point has no spread: no variance, and an inexact fit gets r2 0.
    EXPECT_EQ(fit.VarianceY(), 0);
    EXPECT_EQ(fit.r2(), 0);
}

TEST(SimplexFitTest, EmptyReadingsAndMissingWeightsStayOut)
{
    TRtSimplexFit fit;
    fit.SetVariables({1, 1});
    fit.Iterations = 800;
    fit.FittingFunction = [](double x, const TRtRealArray& c) { return c[0] + c[1] * x; };
    // The NaN reading at x = 2 and the NaN weight on the outlier (5, 500) drop both points,
    // leaving (0, 1), (1, 3), (3, 7) and (4, 9), which lie exactly on y = 1 + 2x.
    auto X = vec({0, 1, 2, 3, 4, 5}), Y = vec({1, 3, NAN, 7, 9, 500}), W = vec({1, 1, 1, 1, 1, NAN});
    fit.SimplexFit(*X, *Y, -kAll, kAll, W.get());
    EXPECT_NEAR(fit.Variables()[0], 1, 1e-4);
    EXPECT_NEAR(fit.Variables()[1], 2, 1e-4);
}

TEST(SimplexFitTest, LevelDataFitWithoutDividingByZero)
{
    TRtSimplexFit fit;
    // Level data starting from 2: the Y variance is zero, so the test only asks that r2 is 0 or 1
    // and not NaN.
    fit.SetVariables({2});
    fit.FittingFunction = [](double, const TRtRealArray& c) { return c[0]; };
    EXPECT_EQ(fitError(fit, {0, 1, 2, 3}, {3, 3, 3, 3}), "");
    EXPECT_NEAR(fit.Variables()[0], 3, 1e-6);
    EXPECT_TRUE(fit.r2() == 0 || fit.r2() == 1);
    EXPECT_FALSE(std::isnan(fit.r2()));
}

TEST(SimplexFitTest, ZeroStartValuesBecomeOneAndAnExactFitStops)
{
    TRtSimplexFit fit;
    // SetOrder gives two variables without start values; the first corner {2.05, 1} shows the
    // zeros were replaced by 1.
    fit.SetOrder(2);
    fit.FittingFunction = [](double x, const TRtRealArray& c) { return c[0] + c[1] * x; };
    std::vector<TRtRealArray> corners;
    int iterations = 0;
    fit.OnNewCorner = [&](const TRtRealArray& c) { corners.push_back(c); };
    fit.OnIteration = [&](TRtSimplexFit*) { ++iterations; };
    EXPECT_EQ(fitError(fit, {0, 1, 2}, {1, 2, 3}), "");
    EXPECT_EQ(corners[0], (TRtRealArray{2.05, 1}));
    // The third corner {1, 1} already fits y = 1 + x exactly, so chi-square is 0, r2 is 1 and the
    // search stops after one iteration.
    EXPECT_EQ(corners[2], (TRtRealArray{1, 1}));
    EXPECT_EQ(iterations, 1);
    EXPECT_EQ(fit.ChiSquare(), 0);
    EXPECT_EQ(fit.r2(), 1);
    // The mean of 1, 2, 3 is 2; the variance of 0, 1, 2 is 1, which is the sum of squares 2
    // divided by n - 1 = 2.
    EXPECT_DOUBLE_EQ(fit.AverageY(), 2);
    EXPECT_DOUBLE_EQ(fit.VarianceX(), 1);
}

TEST(SimplexFitTest, ErrorsBeforeAndAfterTakingTheData)
{
    TRtSimplexFit fit;
    fit.FittingFunction = [](double, const TRtRealArray& c) { return c[0]; };
    // The checks run in order: order, fitting function, iterations, then the amount of data.
    EXPECT_EQ(fitError(fit, {0, 1}, {0, 1}), "Simplex Fit: no order set!");
    TRtSimplexFit bare;
    bare.SetOrder(1);
    // bare has an order but no FittingFunction.
    EXPECT_EQ(fitError(bare, {0, 1}, {0, 1}), "Fitted Line: no FittingFunction defined");
    fit.SetOrder(2);
    fit.Iterations = 0;
    EXPECT_EQ(fitError(fit, {0, 1}, {0, 1}), "Simplex Fit: no iterations set!");
    fit.Iterations = 1;
    // One reading is not enough for two variables.
    EXPECT_EQ(fitError(fit, {0}, {0}), "Not enough data!");
    fit.DoCovariance = true;
    // Covariance mode on level data fails with this message, and the failure turns DoCovariance
    // off again.
    EXPECT_EQ(fitError(fit, {0, 1, 2}, {5, 5, 5}), "Reciprocal indefinite!");
    EXPECT_FALSE(fit.DoCovariance);
}

TEST(SimplexFitTest, ConvergesOnRosenbrockAndAnExponential)
{
    // Rosenbrock as two residuals: 10·(b - a²) at X = 0 and 1 - a at X = 1.
    TRtSimplexFit rosen;
    rosen.SetVariables({-1.2, 1});
    rosen.Iterations = 3000;
    // Both targets are 0, so chi-square is 100·(b - a²)² + (1 - a)², the Rosenbrock function with
    // its minimum at (1, 1).
    rosen.FittingFunction = [](double x, const TRtRealArray& c) {
        return x == 0 ? 10 * (c[1] - c[0] * c[0]) : 1 - c[0];
    };
    EXPECT_EQ(fitError(rosen, {0, 1}, {0, 0}), "");
    EXPECT_NEAR(rosen.Variables()[0], 1, 1e-4);
    EXPECT_NEAR(rosen.Variables()[1], 1, 2e-4);

    std::vector<double> x, y;
    // Forty samples of 2·e^(-0.5t) for t = 0 to 3.9.
    for (int i = 0; i < 40; ++i) {
        x.push_back(0.1 * i);
        y.push_back(2 * std::exp(-0.5 * x.back()));
    }
    TRtSimplexFit decay;
    decay.SetVariables({1, -1});
    decay.Iterations = 1000;
    decay.FittingFunction = [](double t, const TRtRealArray& c) { return c[0] * std::exp(c[1] * t); };
    EXPECT_EQ(fitError(decay, x, y), "");
    EXPECT_NEAR(decay.Variables()[0], 2, 1e-5);
    EXPECT_NEAR(decay.Variables()[1], -0.5, 1e-5);
    EXPECT_NEAR(decay.r2(), 1, 1e-9);
}

TEST(SimplexFitTest, CovarianceModeFitsMonotoneDataAndStopEndsEarly)
{
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
        x.push_back(i);
        y.push_back(1 + 2 * i);
    }
    TRtSimplexFit fit;
    fit.SetVariables({0.5, 1.5});
    fit.DoCovariance = true;
    fit.Iterations = 500;
    fit.FittingFunction = [](double t, const TRtRealArray& c) { return c[0] + c[1] * t; };
    EXPECT_EQ(fitError(fit, x, y), "");
    EXPECT_NEAR(fit.Variables()[0], 1, 1e-3);
    EXPECT_NEAR(fit.Variables()[1], 2, 1e-4);

    TRtSimplexFit stopped;
    stopped.SetVariables({0.5, 1.5});
    stopped.FittingFunction = fit.FittingFunction;
    int iterations = 0;
    // Calling Stop on the fifth iteration ends the fit without an error and without further
    // callbacks, so the count stays at 5.
    stopped.OnIteration = [&](TRtSimplexFit* f) {
        if (++iterations == 5)
            f->Stop();
    };
    EXPECT_EQ(fitError(stopped, x, y), "");
    EXPECT_EQ(iterations, 5);
}

} // namespace
