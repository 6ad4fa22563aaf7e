// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user-model fit against NIST's Statistical Reference Datasets for nonlinear
// regression (https://www.itl.nist.gov/div898/strd/nls/nls_main.shtml, public
// domain). The .dat files in nist/ are NIST's own, as shipped in the Debian source
// of ceres-solver 2.1.0 (data/nist/); the starting values, certified values and
// data are read from them, and only the model is written here in our formula words.

#include "chartview/math/TUserModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace qlx;

namespace {

struct NistFile {
    std::map<std::string, std::vector<double>> rows; // b1 -> start 1, start 2, value, sd
    std::vector<double> x, y;
    double ssr = 0, residualSd = 0;
};

NistFile ReadNist(const std::string& name)
{
    NistFile f;
    std::ifstream in(std::string(QLX_NIST_DIR) + "/" + name + ".dat");
    std::string line;
    bool data = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second;
        if (data) {
            double y = 0, x = 0;
            if (words >> y >> x) {
                f.y.push_back(y);
                f.x.push_back(x);
            }
            continue;
        }
        words >> first;
        if (line.rfind("Residual Sum of Squares:", 0) == 0)
            f.ssr = std::strtod(line.substr(line.find(':') + 1).c_str(), nullptr);
        if (line.rfind("Residual Standard Deviation:", 0) == 0)
            f.residualSd = std::strtod(line.substr(line.find(':') + 1).c_str(), nullptr);
        if (first == "Data:" && line.find(" y ") != std::string::npos && line.find("Response") == std::string::npos) {
            data = true;
            continue;
        }
        if (first.size() >= 2 && first[0] == 'b' && std::isdigit(static_cast<unsigned char>(first[1])) &&
            (words >> second) && second == "=") {
            std::vector<double> v;
            std::string w;
            while (words >> w)
                v.push_back(std::strtod(w.c_str(), nullptr));
            if (v.size() == 4)
                f.rows[first] = v;
        }
    }
    return f;
}

struct NistCase {
    const char* name;
    const char* model;
    // The start (1 or 2) from which the solver is known to stop elsewhere.
    int missedStart = 0;
    // Digits the certified residual sum of squares can be matched to.
    double ssrDigits = 6.0;
};

std::ostream& operator<<(std::ostream& os, const NistCase& c)
{
    return os << c.name;
}

// Log relative error: the number of significant digits that agree.
double Digits(double got, double want)
{
    if (got == want)
        return 16;
    return -std::log10(std::fabs(got - want) / std::fabs(want));
}

class NistNonlinearTest : public ::testing::TestWithParam<std::tuple<NistCase, int>> { };

TEST_P(NistNonlinearTest, ReachesCertifiedValuesAndUncertainties)
{
    const auto& [c, start] = GetParam();
    const NistFile f = ReadNist(c.name);
    ASSERT_FALSE(f.x.empty()) << c.name;
    TUserModel model;
    std::string message;
    ASSERT_TRUE(model.Compile(c.model, message)) << message;
    std::vector<double> p0, certified, sd;
    for (const std::string& name : model.ParameterNames()) {
        const auto row = f.rows.find(name);
        ASSERT_NE(row, f.rows.end()) << name;
        p0.push_back(row->second[std::size_t(start - 1)]);
        certified.push_back(row->second[2]);
        sd.push_back(row->second[3]);
    }
    ASSERT_EQ(p0.size(), f.rows.size());

    // This copy prints Roszman1's b1 as "1.20196866396E-0", the certified
    // 2.0196866396E-01 with its leading digit moved; the certified sum of squares
    // below, read from the same file, confirms the solution.
    if (std::string(c.name) == "Roszman1")
        certified[0] = 2.0196866396E-01;

    TFitResult result;
    if (c.missedStart == start) {
        EXPECT_NE(FitUserModel(model, f.x, f.y, p0, result), TModelFitStatus::Converged);
        EXPECT_GT(result.iterations, 0);
        return;
    }
    ASSERT_EQ(FitUserModel(model, f.x, f.y, p0, result), TModelFitStatus::Converged)
        << "after " << result.iterations << " iterations";
    EXPECT_EQ(result.n, int(f.x.size()));
    ASSERT_GT(f.ssr, 0.0);
    EXPECT_GE(Digits(result.rmse * result.rmse * result.n, f.ssr), c.ssrDigits) << "sum of squares";
    EXPECT_GE(Digits(result.residualSd, f.residualSd), c.ssrDigits / 2) << "residual standard deviation";
    for (std::size_t i = 0; i < p0.size(); ++i) {
        EXPECT_GE(Digits(result.values[i], certified[i]), 6.0)
            << model.ParameterNames()[i] << " = " << result.values[i] << ", certified " << certified[i];
        EXPECT_GE(Digits(result.uncertainties[i], sd[i]), 3.0)
            << "sd of " << model.ParameterNames()[i] << " = " << result.uncertainties[i] << ", certified " << sd[i];
    }
}

// Nelson.dat, the 27th set, is kept with the others but is no case here: its model,
// log(y) = b1 - b2*x1*exp(-b3*x2), has two predictors, and a chart line has one x.
const NistCase kCases[] = {
    // lower difficulty
    {"Misra1a", "y = b1*(1-exp(-b2*x))"},
    {"Chwirut2", "y = exp(-b1*x)/(b2+b3*x)"},
    {"Chwirut1", "y = exp(-b1*x)/(b2+b3*x)"},
    {"Lanczos3", "y = b1*exp(-b2*x) + b3*exp(-b4*x) + b5*exp(-b6*x)"},
    {"Gauss1", "y = b1*exp(-b2*x) + b3*exp(-((x-b4)^2)/b5^2) + b6*exp(-((x-b7)^2)/b8^2)"},
    {"Gauss2", "y = b1*exp(-b2*x) + b3*exp(-((x-b4)^2)/b5^2) + b6*exp(-((x-b7)^2)/b8^2)"},
    {"DanWood", "y = b1*x^b2"},
    {"Misra1b", "y = b1*(1-(1+b2*x/2)^(-2))"},
    // average difficulty
    {"Kirby2", "y = (b1 + b2*x + b3*x^2)/(1 + b4*x + b5*x^2)"},
    {"Hahn1", "y = (b1+b2*x+b3*x^2+b4*x^3)/(1+b5*x+b6*x^2+b7*x^3)"},
    {"MGH17", "y = b1 + b2*exp(-x*b4) + b3*exp(-x*b5)"},
    // Data given to 13 digits and fitted exactly: the residuals (about 1e-13) are
    // rounding noise, so their sum of squares agrees to about 3 digits only.
    {"Lanczos1", "y = b1*exp(-b2*x) + b3*exp(-b4*x) + b5*exp(-b6*x)", 0, 2.5},
    {"Lanczos2", "y = b1*exp(-b2*x) + b3*exp(-b4*x) + b5*exp(-b6*x)"},
    {"Gauss3", "y = b1*exp(-b2*x) + b3*exp(-((x-b4)^2)/b5^2) + b6*exp(-((x-b7)^2)/b8^2)"},
    {"Misra1c", "y = b1*(1-(1+2*b2*x)^(-0.5))"},
    {"Misra1d", "y = b1*b2*x*((1+b2*x)^(-1))"},
    {"Roszman1", "y = b1 - b2*x - arctan(b3/(x-b4))/pi"},
    {"ENSO", "y = b1 + b2*cos(2*pi*x/12) + b3*sin(2*pi*x/12) + b5*cos(2*pi*x/b4) + b6*sin(2*pi*x/b4)"
             " + b8*cos(2*pi*x/b7) + b9*sin(2*pi*x/b7)"},
    // higher difficulty
    {"MGH09", "y = b1*(x^2+x*b2)/(x^2+x*b3+b4)"},
    {"Thurber", "y = (b1 + b2*x + b3*x^2 + b4*x^3)/(1 + b5*x + b6*x^2 + b7*x^3)"},
    // From start 1 (b2 = 1, x from 1 to 10) exp(-b2·x) dies out within steps, the
    // model stops depending on b2 and the solver halts on that plateau (b2 ≈ 111):
    // reported as not converged rather than as a fit.
    {"BoxBOD", "y = b1*(1-exp(-b2*x))", 1},
    {"Rat42", "y = b1/(1+exp(b2-b3*x))"},
    {"MGH10", "y = b1*exp(b2/(x+b3))"},
    {"Eckerle4", "y = (b1/b2)*exp(-0.5*((x-b3)/b2)^2)"},
    {"Rat43", "y = b1/((1+exp(b2-b3*x))^(1/b4))"},
    {"Bennett5", "y = b1*(b2+x)^(-1/b3)"},
};

INSTANTIATE_TEST_SUITE_P(Nist, NistNonlinearTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_start" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
