// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chartview/math/TUserModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qlx;

namespace {

// Sample points kept as x and y side by side, of equal length.
struct Points {
    std::vector<double> x, y;
};

// Makes n points evenly spaced from `from` to `to`, both ends included. n must be at least 2,
// since the step divides by n - 1. Sample(0, 5, 30, f) puts the points 5/29 ≈ 0.172 apart.
Points Sample(double from, double to, int n, double (*f)(double))
{
    Points p;
    for (int i = 0; i < n; ++i) {
        const double x = from + (to - from) * i / (n - 1);
        p.x.push_back(x);
        p.y.push_back(f(x));
    }
    return p;
}

TEST(UserModelTest, ParametersAreTheNamesOtherThanXInTheOrderWrittenAndAsSpelt)
{
    TUserModel model;
    std::string message;
    // A leading "y =" is accepted, and x is the variable, not a parameter.
    ASSERT_TRUE(model.Compile("y = A*sin(Omega*x + phi) + D", message)) << message;
    EXPECT_EQ(model.ParameterNames(), (std::vector<std::string>{"A", "Omega", "phi", "D"}));
    // Values go in ParameterNames' order: A = 2, Omega = 3, phi = 0.5, D = 1.
    const double p[] = {2, 3, 0.5, 1};
    EXPECT_NEAR(model.Value(0.25, p), 2 * std::sin(3 * 0.25 + 0.5) + 1, 1e-15);
}

struct BadModel {
    const char* text;
    const char* why;
};

class UserModelRefusesTest : public ::testing::TestWithParam<BadModel> { };

TEST_P(UserModelRefusesTest, WithAMessageAndKeepsTheEarlierModel)
{
    TUserModel model;
    std::string message;
    // A good model is compiled first, so a refused text can be seen to leave it in place: 2·3 + 1
    // = 7.
    ASSERT_TRUE(model.Compile("a*x + b", message));
    EXPECT_FALSE(model.Compile(GetParam().text, message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(model.ParameterNames(), (std::vector<std::string>{"a", "b"}));
    const double p[] = {2, 1};
    EXPECT_EQ(model.Value(3, p), 7);
}

// The refused texts are an empty one, one with no parameter besides x, an unclosed bracket and a
// doubled operator.
INSTANTIATE_TEST_SUITE_P(Texts, UserModelRefusesTest,
                         ::testing::Values(BadModel{"", "empty"}, BadModel{"y = 2*x + 1", "no parameter"},
                                           BadModel{"a*(x + ", "unbalanced bracket"}, BadModel{"a**x", "syntax"}),
                         [](const auto& info) {
                             // GoogleTest names take only letters, digits and underscores, so the
                             // spaces in `why` become underscores.
                             std::string s = info.param.why;
                             for (char& c : s)
                                 if (c == ' ')
                                     c = '_';
                             return s;
                         });

// "g = 9.79 ± 0.04": a pendulum's T² = (4π²/g)·l fitted for g, with the
// uncertainty from the covariance against the closed form of a straight line
// through the origin: sd(k) = s/√Σl², and g's follows from the model.
TEST(ModelFitTest, UncertaintyOfALineThroughTheOriginIsTheClosedForm)
{
    const std::vector<double> l = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
    const std::vector<double> t2 = {0.81, 1.22, 1.60, 2.03, 2.41, 2.83, 3.24};
    TUserModel model;
    std::string message;
    // A single parameter g, started at 10 against a true value near 9.8.
    ASSERT_TRUE(model.Compile("4*pi^2/g*x", message)) << message;
    TFitResult r;
    ASSERT_EQ(FitUserModel(model, l, t2, {10.0}, r), TModelFitStatus::Converged);
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < l.size(); ++i) {
        sxy += l[i] * t2[i];
        sxx += l[i] * l[i];
    }
    // The least-squares slope of a line through the origin: k = Σl·T²/Σl².
    const double k = sxy / sxx;
    double ssr = 0;
    for (std::size_t i = 0; i < l.size(); ++i)
        ssr += (t2[i] - k * l[i]) * (t2[i] - k * l[i]);
    // s is taken over n - 1 degrees of freedom because there is one parameter; sd(k) = s/√Σl².
    const double sk = std::sqrt(ssr / (l.size() - 1)) / std::sqrt(sxx);
    const double g = 4 * M_PI * M_PI / k;
    EXPECT_NEAR(r.values[0], g, 1e-9 * g);
    // g = 4π²/k, so |dg/dk| = 4π²/k² = g/k and sd(g) = g·sd(k)/k.
    EXPECT_NEAR(r.uncertainties[0], g * sk / k, 1e-6 * g * sk / k);
    // RMSE divides by n, not n - 1.
    EXPECT_NEAR(r.rmse, std::sqrt(ssr / l.size()), 1e-9);
    EXPECT_EQ(r.n, 7);
    EXPECT_TRUE(std::isnan(r.r2)) << "1/g is not linear in g";
}

TEST(ModelFitTest, RSquaredOnlyForModelsLinearInTheirCoefficients)
{
    // A straight line with a small sine wobble. The quadratic fits everything but the wobble, so
    // R² is high yet below 1.
    const Points p = Sample(0, 5, 30, [](double x) { return 1.5 + 0.7 * x + 0.1 * std::sin(7 * x); });
    TUserModel line, curve;
    std::string message;
    ASSERT_TRUE(line.Compile("a + b*x + c*x^2", message));
    ASSERT_TRUE(curve.Compile("a*exp(b*x)", message));
    TFitResult r;
    ASSERT_EQ(FitUserModel(line, p.x, p.y, {1, 1, 1}, r), TModelFitStatus::Converged);
    EXPECT_GT(r.r2, 0.9);
    EXPECT_LT(r.r2, 1.0);
    ASSERT_EQ(FitUserModel(curve, p.x, p.y, {1, 0.1}, r), TModelFitStatus::Converged);
    // a·exp(b·x) is not linear in b, so R² is left NaN.
    EXPECT_TRUE(std::isnan(r.r2));
}

TEST(ModelFitTest, TheIterationLimitIsReportedWithTheIterationsDone)
{
    // Starting at b = 5 against the true 0.4 takes more than three iterations. The count done is
    // still reported, between 1 and the limit, and the default limit reaches 0.4.
    const Points p = Sample(0, 10, 50, [](double x) { return 3 * std::exp(-0.4 * x) + 0.5; });
    TUserModel model;
    std::string message;
    ASSERT_TRUE(model.Compile("a*exp(-b*x) + c", message));
    TFitResult r;
    TModelFitOptions few;
    few.maxIterations = 3;
    EXPECT_EQ(FitUserModel(model, p.x, p.y, {1, 5, 0}, r, few), TModelFitStatus::NotConverged);
    EXPECT_GE(r.iterations, 1);
    EXPECT_LE(r.iterations, 3);
    EXPECT_EQ(FitUserModel(model, p.x, p.y, {1, 5, 0}, r), TModelFitStatus::Converged);
    EXPECT_NEAR(r.values[1], 0.4, 1e-9);
}

TEST(ModelFitTest, AModelUndefinedAtTheStartIsRefused)
{
    const Points p = Sample(1, 5, 10, [](double x) { return std::log(x); });
    TUserModel model;
    std::string message;
    ASSERT_TRUE(model.Compile("a*ln(b*x)", message));
    TFitResult r;
    // With b = -1, ln(b·x) is undefined for every x in [1, 5], so the fit is refused at its start.
    EXPECT_EQ(FitUserModel(model, p.x, p.y, {1, -1}, r), TModelFitStatus::Undefined);
    // A single start value for the two parameters a and b is expected to report TooFewPoints.
    EXPECT_EQ(FitUserModel(model, p.x, p.y, {1}, r), TModelFitStatus::TooFewPoints);
}

// Start values from the data alone (all parameters left at 1) reach the sine's
// optimum for several amplitudes, periods and offsets.
struct SineCase {
    double a, omega, phase, offset;
};

class GuessedSineTest : public ::testing::TestWithParam<SineCase> { };

TEST_P(GuessedSineTest, ConvergesFromGuessedStartValues)
{
    const SineCase c = GetParam();
    Points p;
    for (int i = 0; i < 400; ++i) {
        // 400 points from x = 0 to 3.99, with a fixed wobble of amplitude 1e-3 that bounds the
        // RMSE the fit can reach.
        const double x = 0.01 * i;
        p.x.push_back(x);
        p.y.push_back(c.a * std::sin(c.omega * x + c.phase) + c.offset + 1e-3 * std::sin(97.0 * i));
    }
    TUserModel model;
    std::string message;
    ASSERT_TRUE(model.Compile("A*sin(B*x + C) + D", message));
    // GuessStartValues overwrites these values from the data.
    std::vector<double> start(4, 1.0);
    GuessStartValues(model, p.x, p.y, start);
    TFitResult r;
    ASSERT_EQ(FitUserModel(model, p.x, p.y, start, r), TModelFitStatus::Converged);
    // The same curve: A and C may come out as -A and C + π.
    EXPECT_NEAR(std::fabs(r.values[0]), std::fabs(c.a), 2e-3 * std::fabs(c.a));
    // Omega must agree to 0.1% and D to 0.2% of |A| + 1.
    EXPECT_NEAR(r.values[1], c.omega, 1e-3 * c.omega);
    EXPECT_NEAR(r.values[3], c.offset, 2e-3 * (std::fabs(c.a) + 1));
    EXPECT_LT(r.rmse, 2e-3);
}

// The cases range from about 1.08 periods over the 3.99 span (ω = 1.7) to about sixteen (ω = 25),
// with an offset of up to 100 against an amplitude of 40.
INSTANTIATE_TEST_SUITE_P(Shapes, GuessedSineTest,
                         ::testing::Values(SineCase{1, 6.28, 0, 0}, SineCase{2.5, 3, 1, 10}, SineCase{0.2, 25, -2, -3},
                                           SineCase{40, 1.7, 0.3, 100}));

TEST(ModelFitTest, GuessSolvesCoefficientsThatEnterLinearly)
{
    // For coefficients that enter linearly, the guess alone finds 5, -2 and 0.25 to within 1e-9.
    const Points p = Sample(0, 4, 40, [](double x) { return 5 - 2 * x + 0.25 * x * x; });
    TUserModel model;
    std::string message;
    ASSERT_TRUE(model.Compile("a + b*x + c*x^2", message));
    std::vector<double> start(3, 1.0);
    GuessStartValues(model, p.x, p.y, start);
    EXPECT_NEAR(start[0], 5, 1e-9);
    EXPECT_NEAR(start[1], -2, 1e-9);
    EXPECT_NEAR(start[2], 0.25, 1e-9);
}

TEST(ModelFitTest, ResultTextListsEachCoefficientWithItsUncertainty)
{
    TFitResult r;
    r.names = {"g"};
    r.values = {9.7912};
    r.uncertainties = {0.0412};
    r.n = 7;
    r.rmse = 0.0123;
    // With R² set to NaN, the text has no R² line: only the formula, each coefficient as value ±
    // uncertainty, then RMSE and N.
    r.r2 = NAN;
    const std::string text = FitResultText(r, "y = 4*pi^2/g*x");
    EXPECT_EQ(text, "y = 4*pi^2/g*x\ng = 9.7912 ± 0.0412\nRMSE = 0.0123\nN = 7\n");
}

} // namespace
