// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chartview/math/TCurveFit.h"
#include "chartview/math/TMatrix.h"
#include "chartview/math/TVector.h"

#include "tests/chart/NistData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;

namespace {

// Clears the points before adding, so each call replaces them; y must hold at least as many values
// as x.
void load(TCurveFit& fit, const std::vector<double>& x, const std::vector<double>& y)
{
    fit.ClearData();
    for (std::size_t i = 0; i < x.size(); ++i)
        fit.AddPoint(x[i], y[i]);
}

TEST(TVectorTest, ResizeKeepsValuesAndAccessOutsideIsHarmless)
{
    TVector v;
    int changes = 0;
    v.OnChange = [&](QObject*) { ++changes; };
    EXPECT_EQ(v.NrOfElem(), 1);
    // A new vector has one element and indexes run from 1: after Resize(3), index 3 keeps 7.5,
    // while the writes at 0 and 4 are dropped and reads there give 0.
    EXPECT_TRUE(v.Resize(3));
    v.SetElem(3, 7.5);
    v.SetElem(4, 1.0);
    v.SetElem(0, 1.0);
    EXPECT_EQ(v.Elem(3), 7.5);
    EXPECT_EQ(v.Elem(0), 0.0);
    EXPECT_EQ(v.Elem(4), 0.0);
    EXPECT_FALSE(v.Resize(0));
    // Shrinking to 2 drops element 3, so growing back to 5 reads 0 there.
    EXPECT_TRUE(v.Resize(2));
    EXPECT_TRUE(v.Resize(5));
    EXPECT_EQ(v.Elem(3), 0.0);
    EXPECT_EQ(changes, 4);
}

TEST(TMatrixTest, ResizeMultiplyAndOutsideAccess)
{
    TMatrix a, b, c;
    // Elements are addressed column first: a is the rows [1 2] and [3 4] and b the column [5 6],
    // so a times b is 1*5 + 2*6 = 17 and 3*5 + 4*6 = 39.
    a.Resize(2, 2);
    a.SetElem(1, 1, 1);
    a.SetElem(2, 1, 2);
    a.SetElem(1, 2, 3);
    a.SetElem(2, 2, 4);
    EXPECT_EQ(a.Elem(3, 1), 0.0);
    b.Resize(1, 2);
    b.SetElem(1, 1, 5);
    b.SetElem(1, 2, 6);
    // Multiply refuses until c has been sized to the product's one column and two rows.
    EXPECT_FALSE(a.Multiply(&b, &c));
    c.Resize(1, 2);
    ASSERT_TRUE(a.Multiply(&b, &c));
    EXPECT_EQ(c.Elem(1, 1), 17);
    EXPECT_EQ(c.Elem(1, 2), 39);
    // Resizing keeps the elements still in range: (2,1) stays 2, and the new (3,1) is 0.
    a.Resize(3, 1);
    EXPECT_EQ(a.Elem(2, 1), 2);
    EXPECT_EQ(a.Elem(3, 1), 0);
    EXPECT_FALSE(a.Resize(0, 2));
    // Zero rows is refused here too, so the row count stays 1.
    a.SetNrOfRows(0);
    EXPECT_EQ(a.NrOfRows(), 1);
}

TEST(TMatrixTest, InvertsAndRefusesSingularMatricesKeepingTheDecomposition)
{
    TMatrix m;
    m.Resize(2, 2);
    m.SetElem(1, 1, 2);
    m.SetElem(2, 2, 4);
    ASSERT_TRUE(m.Invert());
    EXPECT_EQ(m.Elem(1, 1), 0.5);
    EXPECT_EQ(m.Elem(2, 2), 0.25);
    EXPECT_EQ(m.Elem(2, 1), 0.0);

    // The second row is twice the first, so the matrix is singular; Invert fails and leaves the
    // partly decomposed matrix, with the multiplier 1/2 at (1,2).
    m.SetElem(1, 1, 1);
    m.SetElem(2, 1, 2);
    m.SetElem(1, 2, 2);
    m.SetElem(2, 2, 4);
    EXPECT_FALSE(m.Invert());
    EXPECT_EQ(m.Elem(1, 1), 2.0); // rows swapped by the pivot search
    EXPECT_EQ(m.Elem(1, 2), 0.5);

    TMatrix wide;
    wide.Resize(3, 2);
    EXPECT_FALSE(wide.Invert());
}

TEST(TMatrixTest, SmallButWellPosedMatrixInverts)
{
    // Seconds squared over a millisecond span: tiny entries, perfectly regular.
    TMatrix m;
    m.Resize(2, 2);
    m.SetElem(1, 1, 1e-12);
    m.SetElem(2, 1, 3e-13);
    m.SetElem(1, 2, 2e-13);
    m.SetElem(2, 2, 2e-12);
    ASSERT_TRUE(m.Invert());
    // det = 2e-24 - 6e-26 = 1.94e-24, so element (1,1) of the inverse is 2e-12 / det ≈ 1.03e12;
    // the matrix must not be refused for the small size of its entries.
    const double det = 1e-12 * 2e-12 - 3e-13 * 2e-13;
    EXPECT_NEAR(m.Elem(1, 1), 2e-12 / det, 1e-3);
    EXPECT_NEAR(m.Elem(2, 1), -3e-13 / det, 1e-3);
}

TEST(TCurveFitTest, PolynomialFitEdgeCases)
{
    TCurveFit fit;
    // Y = 1 + 2X through three points gives k0 = 1, k1 = 2 and r2 = 1.
    load(fit, {0, 1, 2}, {1, 3, 5});
    std::vector<double> k;
    double r2 = 0;
    ASSERT_TRUE(fit.PolynomialFit(1, k, r2));
    EXPECT_NEAR(k[0], 1, 1e-14);
    EXPECT_NEAR(k[1], 2, 1e-14);
    EXPECT_DOUBLE_EQ(r2, 1);

    load(fit, {0, 1}, {1, 3});
    std::vector<double> untouched{9, 9, 9};
    // Two points cannot fix three parameters; the fit fails and leaves k as it was.
    EXPECT_FALSE(fit.PolynomialFit(2, untouched, r2));
    EXPECT_EQ(untouched, (std::vector<double>{9, 9, 9}));

    load(fit, {0, 1, 2, 3}, {4, 4, 4, 4});
    // Constant Y leaves no variance to explain, and r2 is expected to be exactly 1.
    ASSERT_TRUE(fit.PolynomialFit(2, k, r2));
    EXPECT_EQ(r2, 1);

    // Two distinct x cannot carry a parabola however many points there are.
    load(fit, {1, 1, 2, 2}, {1, 2, 3, 4});
    EXPECT_FALSE(fit.PolynomialFit(2, k, r2));
    // This failure, unlike the one with too few points, leaves k as three zeros.
    EXPECT_EQ(k, (std::vector<double>{0, 0, 0}));

    load(fit, nist::range(0, 20), nist::range(0, 20));
    EXPECT_FALSE(fit.PolynomialFit(9, k, r2));
}

TEST(TCurveFitTest, CubicOverTenMillisecondsIsRecovered)
{
    TCurveFit fit;
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        // Over 0..0.01 the powers of t span from 1 down to 1e-6, yet each coefficient is expected
        // back within 1e-4 relative.
        const double t = i * 0.001;
        x.push_back(t);
        y.push_back(1 + 2 * t + 3 * t * t + 4 * t * t * t);
    }
    load(fit, x, y);
    std::vector<double> k;
    double r2 = 0;
    ASSERT_TRUE(fit.PolynomialFit(3, k, r2));
    const double want[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(nist::relErr(k[i], want[i]), 1e-4) << i;
}

class NistPolynomialTest : public ::testing::TestWithParam<nist::Dataset> { };

TEST_P(NistPolynomialTest, MatchesCertifiedValues)
{
    const nist::Dataset d = GetParam();
    TCurveFit fit;
    load(fit, d.x, d.y);
    std::vector<double> k;
    double r2 = 0;
    ASSERT_TRUE(fit.PolynomialFit(d.degree, k, r2));
    for (int i = 0; i <= d.degree; ++i)
        EXPECT_LT(nist::relErr(k[i], d.coefficients[i]), 1e-8) << d.name << " coefficient " << i;
    EXPECT_LT(nist::relErr(r2, d.r2), 1e-10) << d.name;
    const double ms = fit.ResidualMeanSquare([&](double x) {
        double f = 0;
        // The fitted polynomial is evaluated by Horner's rule, highest coefficient first.
        for (int i = d.degree; i >= 0; --i)
            f = f * x + k[i];
        return f;
    });
    const double n = double(d.x.size());
    // ms is a mean over n; multiplied by n / (n - degree - 1) it becomes the residual variance
    // with the certified degrees of freedom, and its root is compared with residualSd.
    EXPECT_NEAR(std::sqrt(ms * n / (n - d.degree - 1)), d.residualSd, 1e-6 * d.residualSd + 1e-9) << d.name;
}

INSTANTIATE_TEST_SUITE_P(Certified, NistPolynomialTest,
                         ::testing::Values(nist::Norris(), nist::Pontius(), nist::Wampler(1), nist::Wampler(2),
                                           nist::Wampler(3), nist::Wampler(4)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TCurveFitTest, GaussFitIgnoresReadingsAtOrBelowZero)
{
    TCurveFit fit;
    std::vector<double> x = {-1, 0, 1, 2, 3}, y;
    for (const double xi : x)
        y.push_back(2 * std::exp(-(xi - 1) * (xi - 1) / 4));
    double h, c, r2, w;
    load(fit, x, y);
    fit.GaussFit(h, c, r2, w);
    EXPECT_NEAR(h, 2, 1e-12);
    EXPECT_NEAR(c, 1, 1e-12);
    EXPECT_NEAR(w, 4, 1e-12);

    x.push_back(10);
    // A reading of 0 is left out of the fit, so the parameters do not move.
    y.push_back(0);
    load(fit, x, y);
    fit.GaussFit(h, c, r2, w);
    EXPECT_NEAR(h, 2, 1e-12);
    EXPECT_NEAR(c, 1, 1e-12);
    EXPECT_NEAR(w, 4, 1e-12);
}

TEST(TCurveFitTest, ReciprocalAndHyperbolicFitsLeaveOutPointsAtZero)
{
    TCurveFit fit;
    double k0, k1, r2;
    load(fit, {0, 1, 2}, {1, 1.0 / 3, 1.0 / 5});
    // 1/Y = 1, 3, 5 at X = 0, 1, 2, so 1/Y = 1 + 2X.
    fit.ReciprocalYFit(k0, k1, r2);
    EXPECT_NEAR(k0, 1, 1e-12);
    EXPECT_NEAR(k1, 2, 1e-12);

    // The point (7, 0) has no reciprocal and is left out, so the fit stays exact with r2 = 1.
    load(fit, {0, 1, 2, 7}, {1, 1.0 / 3, 1.0 / 5, 0});
    fit.ReciprocalYFit(k0, k1, r2);
    EXPECT_NEAR(k0, 1, 1e-12);
    EXPECT_NEAR(k1, 2, 1e-12);
    EXPECT_NEAR(r2, 1, 1e-12);

    // Y = 3 + 2/X holds at the first four points; the point at X = 0 is left out.
    load(fit, {0.5, 1, 2, 4, 0}, {7, 5, 4, 3.5, 123});
    fit.HyperbolicFit(k0, k1, r2);
    EXPECT_NEAR(k0, 3, 1e-12);
    EXPECT_NEAR(k1, 2, 1e-12);

    // Y = 1 + 3 ln X at X = 1, e and e²; the points at -1 and 0 have no logarithm and are left
    // out.
    load(fit, {1, std::exp(1.0), std::exp(2.0), -1, 0}, {1, 4, 7, 50, 60});
    fit.LogarithmicFit(k0, k1, r2);
    EXPECT_NEAR(k0, 1, 1e-12);
    EXPECT_NEAR(k1, 3, 1e-12);

    // With every X equal no slope can be found, and k0 and r2 come back 0.
    load(fit, {1, 1, 1}, {1, 2, 3});
    fit.ReciprocalYFit(k0, k1, r2);
    EXPECT_EQ(k0, 0);
    EXPECT_EQ(r2, 0);
}

TEST(TCurveFitTest, PointsDiffStdDevAndResidualQuality)
{
    TCurveFit fit;
    load(fit, {1, 2, 3}, {0, 0, 0});
    EXPECT_DOUBLE_EQ(fit.DiffStdDev(), 1.0);
    // Points are numbered from 1, so PointX(0) and PointX(4) fall outside the three points and
    // read 0.
    EXPECT_EQ(fit.PointX(0), 0);
    EXPECT_EQ(fit.PointX(4), 0);
    EXPECT_EQ(fit.PointX(3), 3);

    // Residuals 1, -1, 2 against y = x: mean square 2.
    load(fit, {0, 1, 2}, {1, 0, 4});
    EXPECT_DOUBLE_EQ(fit.ResidualMeanSquare([](double x) { return x; }), 2.0);

    // The point table grows past its first 1000 rows.
    fit.ClearData();
    for (int i = 0; i < 2500; ++i)
        fit.AddPoint(i, 2 * i);
    EXPECT_EQ(fit.NumberOfPoints(), 2500);
    // PointY(2500) is the last point, 2 * 2499.
    EXPECT_EQ(fit.PointY(2500), 2 * 2499);
}

} // namespace
