// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AnalysisTestSupport.h"
#include "NistData.h"
#include "chart/math/RtMessages.h"
#include "chart/math/TRtRegression.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;

namespace {

// Start and Stop of ±kAll admit every x; the value equals the 1.7e308 that a vertical line reports
// below.
constexpr double kAll = 1.7e308;

// Data owns the vectors while in() hands out raw pointers, so a Data must outlive any input built
// from it; a null w means an unweighted fit.
struct Data {
    std::unique_ptr<TRtRealVector> x, y, w;
    TRtRegressionInput in() const { return {x.get(), y.get(), w.get(), -kAll, kAll}; }
};

Data data(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>* w = nullptr)
{
    return {vec(x), vec(y), w ? vec(*w) : nullptr};
}

// Offset is preset because a fixed fit holds the line at that offset, as the NoInt tests show with
// 0. EXPECT_TRUE rather than ASSERT_TRUE, since GoogleTest's fatal assertions need a void
// function.
TRtLinearRegressionRecord line(const Data& d, bool fixed = false, double offset = 0, bool logX = false,
                               bool logY = false)
{
    TRtLinearRegressionRecord rec;
    rec.Offset = offset;
    EXPECT_TRUE(LinearRegression(d.in(), logX, logY, fixed, rec));
    return rec;
}

TEST(LinearRegressionTest, NorrisCertifiedValues)
{
    const nist::Dataset n = nist::Norris();
    const auto rec = line(data(n.x, n.y));
    EXPECT_LT(nist::relErr(rec.Offset, n.coefficients[0]), 1e-12);
    EXPECT_LT(nist::relErr(rec.Slope, n.coefficients[1]), 1e-13);
    // Certified standard deviations of the intercept and slope, written out as literals.
    EXPECT_LT(nist::relErr(rec.DeltaOffset, 0.232818234301152), 1e-11);
    EXPECT_LT(nist::relErr(rec.DeltaSlope, 0.429796848199937E-03), 1e-11);
    // 34 degrees of freedom: 36 points less 2 fitted parameters.
    EXPECT_LT(nist::relErr(std::sqrt(rec.ChiSquare / 34), n.residualSd), 1e-11);
    EXPECT_LT(nist::relErr(rec.r2, n.r2), 1e-13);
    EXPECT_LT(nist::relErr(rec.R * rec.R, n.r2), 1e-13);
}

TEST(LinearRegressionTest, LineThroughTheOriginMatchesNoIntAndKeepsR2InRange)
{
    for (const nist::Dataset& n : {nist::NoInt1(), nist::NoInt2()}) {
        // A fixed zero offset fits only the slope, hence n - 1 degrees of freedom below.
        const auto rec = line(data(n.x, n.y), true, 0.0);
        EXPECT_LT(nist::relErr(rec.Slope, n.coefficients[0]), 1e-13) << n.name;
        EXPECT_LT(nist::relErr(rec.r2, n.r2), 1e-12) << n.name;
        EXPECT_GE(rec.r2, 0);
        EXPECT_LT(nist::relErr(std::sqrt(rec.ChiSquare / (n.x.size() - 1)), n.residualSd), 1e-12) << n.name;
        EXPECT_EQ(rec.Offset, 0);
        EXPECT_EQ(rec.DeltaOffset, 0);
    }
    const nist::Dataset n1 = nist::NoInt1();
    EXPECT_LT(nist::relErr(line(data(n1.x, n1.y), true, 0.0).DeltaSlope, 0.165289256198347E-01), 1e-12);
}

TEST(LinearRegressionTest, SmallAndDegenerateInputs)
{
    // Points exactly on y = 2x give zero chi-square and r2 and R of one.
    const auto exact = line(data({1, 2, 3}, {2, 4, 6}));
    EXPECT_DOUBLE_EQ(exact.Slope, 2);
    EXPECT_NEAR(exact.Offset, 0, 1e-15);
    EXPECT_EQ(exact.ChiSquare, 0);
    EXPECT_DOUBLE_EQ(exact.r2, 1);
    EXPECT_DOUBLE_EQ(exact.R, 1);

    // Two points fix the line; there is nothing left to estimate its errors with.
    const auto two = line(data({1, 3}, {1, 5}));
    EXPECT_DOUBLE_EQ(two.Slope, 2);
    EXPECT_DOUBLE_EQ(two.Offset, -1);
    EXPECT_FALSE(two.HasDeltas);

    // All x equal: slope, offset and DeltaSlope come back as 1.7e308 with r2 and R one, and
    // HasDeltas stays true.
    const auto vertical = line(data({2, 2, 2}, {1, 2, 3}));
    EXPECT_EQ(vertical.Slope, 1.7e308);
    EXPECT_EQ(vertical.Offset, 1.7e308);
    EXPECT_EQ(vertical.r2, 1);
    EXPECT_EQ(vertical.R, 1);
    EXPECT_EQ(vertical.DeltaSlope, 1.7e308);
    EXPECT_TRUE(vertical.HasDeltas);

    // Constant y gives slope 0 and r2 1 rather than a 0/0 result.
    const auto level = line(data({1, 2, 3, 4}, {5, 5, 5, 5}));
    EXPECT_NEAR(level.Slope, 0, 1e-15);
    EXPECT_EQ(level.r2, 1);

    // The NaN x leaves a single point, so the call fails and must leave the record as it was.
    TRtLinearRegressionRecord untouched;
    untouched.Slope = 42;
    const Data one = data({1, NAN}, {1, 2});
    EXPECT_FALSE(LinearRegression(one.in(), false, false, false, untouched));
    EXPECT_EQ(untouched.Slope, 42);
}

TEST(LinearRegressionTest, LogAxesWeightsAndRange)
{
    // lg Y = 1 + 2X; the point with Y <= 0 stays out on a logarithmic axis.
    const auto logY = line(data({0, 1, 2, 3}, {10, 1000, 1e5, -4}), false, 0, false, true);
    EXPECT_NEAR(logY.Slope, 2, 1e-13);
    EXPECT_NEAR(logY.Offset, 1, 1e-13);
    EXPECT_NEAR(logY.AverageY, 3, 1e-13);

    // x = 0 is dropped; lg x of 0, 1, 2 against y of 0, 1, 2 gives slope 1.
    const auto logX = line(data({1, 10, 100, 0}, {0, 1, 2, 7}), false, 0, true, false);
    EXPECT_NEAR(logX.Slope, 1, 1e-13);

    // Weight 2 counts the first point twice, as the repeated data do, and the NaN weight drops the
    // point at (3, 100) entirely.
    const std::vector<double> w = {2, 1, 1, NAN};
    const auto weighted = line(data({0, 1, 2, 3}, {1, 2, 4, 100}, &w));
    const auto repeated = line(data({0, 0, 1, 2}, {1, 1, 2, 4}));
    EXPECT_NEAR(weighted.Slope, repeated.Slope, 1e-14);
    EXPECT_NEAR(weighted.Offset, repeated.Offset, 1e-14);

    // Start 0 and Stop 2 keep x from 0 to 2, leaving out the 30 and 40 at x = 3 and 4, so the
    // slope is 1.
    Data d = data({0, 1, 2, 3, 4}, {0, 1, 2, 30, 40});
    TRtRegressionInput in = d.in();
    in.Start = 0;
    in.Stop = 2;
    TRtLinearRegressionRecord rec;
    ASSERT_TRUE(LinearRegression(in, false, false, false, rec));
    EXPECT_NEAR(rec.Slope, 1, 1e-14);
}

// The result is not checked; failures surface as an EMathError, as the refusal test below shows.
TRtPolynomialRegressionRecord polynomial(const Data& d, int order)
{
    TRtPolynomialRegressionRecord rec;
    rec.Order = order;
    PolynomialRegression(d.in(), rec);
    return rec;
}

class NistPolynomialRegressionTest : public ::testing::TestWithParam<nist::Dataset> { };

// Coefficients within 1e-8 relative, r2 within 1e-10; the residual check adds an absolute 1e-8 so
// the zero residual of exact data still has a margin.
TEST_P(NistPolynomialRegressionTest, MatchesCertifiedValues)
{
    const nist::Dataset n = GetParam();
    const auto rec = polynomial(data(n.x, n.y), n.degree);
    ASSERT_EQ(rec.Coefficients.size(), n.coefficients.size());
    for (std::size_t i = 0; i < n.coefficients.size(); ++i)
        EXPECT_LT(nist::relErr(rec.Coefficients[i], n.coefficients[i]), 1e-8) << n.name << " " << i;
    EXPECT_LT(nist::relErr(rec.r2, n.r2), 1e-10);
    // The residual standard deviation with Order + 1 fitted coefficients.
    EXPECT_NEAR(rec.RelativeResidual, n.residualSd, 1e-7 * n.residualSd + 1e-8);
}

INSTANTIATE_TEST_SUITE_P(Certified, NistPolynomialRegressionTest,
                         ::testing::Values(nist::Norris(), nist::Pontius(), nist::Wampler(1), nist::Wampler(2),
                                           nist::Wampler(3), nist::Wampler(4)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PolynomialRegressionTest, LargeOffsetsAndShortSpansKeepTheirDigits)
{
    std::vector<double> x, y, t, u;
    for (int i = 0; i <= 20; ++i) {
        // x lies near 1e6 while t spans only 0 to 0.01.
        const double xi = 1e6 + i;
        x.push_back(xi);
        y.push_back(3 - 2 * (xi - 1e6) + 0.5 * (xi - 1e6) * (xi - 1e6));
        const double ti = i * 0.0005;
        t.push_back(ti);
        u.push_back(1 + 2 * ti + 3 * ti * ti + 4 * ti * ti * ti);
    }
    // With X² near 1e12 the coefficients still need nine digits.
    const auto far = polynomial(data(x, y), 2);
    // Expanded about 0: 0.5·X² - (1e6 + 2)·X + 5e11 + 2e6 + 3.
    EXPECT_LT(nist::relErr(far.Coefficients[2], 0.5), 1e-9);
    EXPECT_LT(nist::relErr(far.Coefficients[1], -1e6 - 2), 1e-9);
    EXPECT_LT(nist::relErr(far.Coefficients[0], 5e11 + 2e6 + 3), 1e-9);

    // t³ stays below 1e-6, so the cubic term barely moves u, hence the looser 1e-5.
    const auto fast = polynomial(data(t, u), 3);
    const double want[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(nist::relErr(fast.Coefficients[i], want[i]), 1e-5) << i;
}

TEST(PolynomialRegressionTest, RefusesTooFewPointsAndTooFewDistinctX)
{
    try {
        // Two points cannot fix three coefficients; FAIL is reached only if nothing is thrown.
        polynomial(data({0, 1}, {1, 2}), 2);
        FAIL();
    } catch (const EMathError& e) {
        EXPECT_STREQ(e.what(), "Not enough data!");
    }
    try {
        // Four points but only two distinct x leave the normal matrix singular, so Cholesky fails.
        polynomial(data({1, 1, 2, 2}, {1, 2, 3, 4}), 2);
        FAIL();
    } catch (const EMathError& e) {
        EXPECT_STREQ(e.what(), "Cholesky Decomposition ([i,i]): Matrix is not positive definite!");
    }
    // Exactly Order + 1 points: an exact fit with no residual to speak of.
    const auto exact = polynomial(data({0, 1, 2}, {1, 2, 5}), 2);
    EXPECT_NEAR(exact.Coefficients[2], 1, 1e-14);
    EXPECT_EQ(exact.RelativeResidual, 0);
    EXPECT_DOUBLE_EQ(exact.r2, 1);
}

} // namespace
