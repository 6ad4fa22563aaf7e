// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The standard uncertainties of the polynomial least-squares coefficients against
// the certified standard deviations of NIST's linear regression datasets. The
// certified values and Filip's data come from nist/LinearCertified.txt (see its
// header for their source); Norris and Pontius data from NistData.h.

#include "chart/math/RtPolynomialSolve.h"

#include "tests/chart/NistData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace qlx;

namespace {

// "sd Norris 0.23 ..." -> table["sd Norris"] = {0.23, ...}
std::map<std::string, std::vector<double>> ReadCertified()
{
    // Each kept line is a kind word, a dataset name, then numbers, filed under "kind name". A file
    // that fails to open yields an empty table, so the later table.at calls throw. Repeated keys
    // append to the same vector, and a word strtod cannot parse becomes 0.
    std::map<std::string, std::vector<double>> table;
    std::ifstream in(std::string(QLX_NIST_DIR) + "/LinearCertified.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' carry no data.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind, name, w;
        words >> kind >> name;
        std::vector<double>& v = table[kind + " " + name];
        while (words >> w)
            v.push_back(std::strtod(w.c_str(), nullptr));
    }
    return table;
}

// Agreeing significant digits, -log10 of the relative error: got 1.000001 against want 1 gives 6.
// Exact equality returns 16, since log10(0) would be infinite; a nonzero difference from a zero
// want gives minus infinity, which fails any threshold.
double Digits(double got, double want)
{
    if (got == want)
        return 16;
    return -std::log10(std::fabs(got - want) / std::fabs(want));
}

// order is the degree fitted to the dataset, so its certified sd line must hold order + 1 values.
struct LinearCase {
    const char* name;
    int order;
};

// Lets GoogleTest print the parameter by its dataset name in failure messages.
std::ostream& operator<<(std::ostream& os, const LinearCase& c)
{
    return os << c.name;
}

class CertifiedUncertaintyTest : public ::testing::TestWithParam<LinearCase> { };

TEST_P(CertifiedUncertaintyTest, MatchesTheCertifiedStandardDeviations)
{
    const LinearCase c = GetParam();
    const auto table = ReadCertified();
    std::vector<double> x, y, certified;
    // For Norris and Pontius the points and coefficients come from NistData.h and only the
    // standard deviations from the file; any other name, such as Filip, takes all three from the
    // file.
    if (std::string(c.name) == "Norris" || std::string(c.name) == "Pontius") {
        // The first letter is enough to tell the two names apart.
        const nist::Dataset d = c.name[0] == 'N' ? nist::Norris() : nist::Pontius();
        x = d.x;
        y = d.y;
        certified = d.coefficients;
    } else {
        x = table.at(std::string("x ") + c.name);
        y = table.at(std::string("y ") + c.name);
        certified = table.at(std::string("coefficients ") + c.name);
    }
    const std::vector<double>& sd = table.at(std::string("sd ") + c.name);
    // Checked first so that sd[k] below stays in range for every fitted coefficient.
    ASSERT_EQ(sd.size(), std::size_t(c.order + 1));

    TRtRealArray coefficients, uncertainties;
    // No weights; passing &uncertainties asks the solver for the standard deviations as well.
    ASSERT_TRUE(SolvePolynomialLeastSquares(x, y, nullptr, c.order, coefficients, &uncertainties));
    for (int k = 0; k <= c.order; ++k) {
        // Both the coefficients and their uncertainties must agree to at least six significant
        // digits.
        EXPECT_GE(Digits(coefficients[std::size_t(k)], certified[std::size_t(k)]), 6.0) << "coefficient " << k;
        EXPECT_GE(Digits(uncertainties[std::size_t(k)], sd[std::size_t(k)]), 6.0)
            << "sd " << k << " = " << uncertainties[std::size_t(k)] << ", certified " << sd[std::size_t(k)];
    }
}

// The name generator makes each instance end in its dataset name, for example .../Filip.
INSTANTIATE_TEST_SUITE_P(Nist, CertifiedUncertaintyTest,
                         ::testing::Values(LinearCase{"Norris", 1}, LinearCase{"Pontius", 2}, LinearCase{"Filip", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Exact polynomial data (Wampler 1 and 2) leave no residual: every uncertainty is
// zero, not the rounding noise of a solve scaled up.
TEST(PolynomialUncertaintyTest, ExactDataHaveNoUncertainty)
{
    for (const int k : {1, 2}) {
        const nist::Dataset d = nist::Wampler(k);
        TRtRealArray coefficients, uncertainties;
        ASSERT_TRUE(SolvePolynomialLeastSquares(d.x, d.y, nullptr, d.degree, coefficients, &uncertainties));
        // The bound scales with each certified coefficient, so for Wampler2 the fifth-power term
        // of 0.00001 allows an uncertainty below 1e-11.
        for (std::size_t j = 0; j < uncertainties.size(); ++j)
            EXPECT_LT(uncertainties[j], 1e-6 * std::fabs(d.coefficients[j])) << d.name << " sd " << j;
    }
}

TEST(PolynomialUncertaintyTest, NoMorePointsThanCoefficientsGivesNoUncertainty)
{
    TRtRealArray coefficients, uncertainties;
    // 1 + x + x² passes through all three points (0, 1), (1, 3), (2, 7), leaving no degrees of
    // freedom, so the solver still succeeds but every uncertainty is NaN.
    ASSERT_TRUE(SolvePolynomialLeastSquares({0, 1, 2}, {1, 3, 7}, nullptr, 2, coefficients, &uncertainties));
    ASSERT_EQ(uncertainties.size(), 3u);
    for (const double u : uncertainties)
        EXPECT_TRUE(std::isnan(u));
}

} // namespace
