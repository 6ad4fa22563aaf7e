// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Datasets of NIST's Statistical Reference Datasets for linear regression, with
// their certified values (parameter estimates, residual standard deviation, R²).

#include <cmath>
#include <vector>

namespace nist {

// One certified dataset: the points to fit plus the values a correct fit must reproduce, with
// degree + 1 coefficients when there is an intercept.
struct Dataset {
    const char* name;
    int degree;     // polynomial degree
    bool intercept; // false: the line passes through the origin
    std::vector<double> x, y;
    std::vector<double> coefficients; // ascending powers (NoInt: the slope alone)
    // Certified residual standard deviation; Wampler1 and Wampler2 keep the default zero here and
    // r2 one, since their y values lie exactly on the polynomial.
    double residualSd;
    double r2;
};

// Counts from first by step while x stays within last + step / 2, so last is still produced when
// repeated additions drift slightly past it; range(0, 20) yields the 21 values 0 to 20 and
// range(60, 70) the 11 values 60 to 70.
inline std::vector<double> range(double first, double last, double step = 1.0)
{
    std::vector<double> v;
    for (double x = first; x <= last + step / 2; x += step)
        v.push_back(x);
    return v;
}

inline Dataset Norris()
{
    // Aggregate order is name, degree, intercept, x, y, coefficients, residualSd, r2.
    return {"Norris",
            1,
            true,
            {0.2, 337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4,
             0.6, 775.5, 666.9, 338.0, 447.5, 11.6,  556.0, 228.1, 995.8, 887.6, 120.2, 0.3,
             0.3, 556.8, 339.1, 887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5},
            {0.1, 338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3,
             0.1, 778.1, 668.8, 339.3, 448.9, 10.8,  557.7, 228.3, 998.0, 888.8, 119.6, 0.3,
             0.6, 557.6, 339.3, 888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2},
            {-0.262323073774029, 1.00211681802045},
            0.884796396144373,
            0.999993745883712};
}

inline Dataset Pontius()
{
    // x and y start empty here and are filled below, x from a formula.
    Dataset d{"Pontius",
              2,
              true,
              {},
              {},
              {0.673565789473684E-03, 0.732059160401003E-06, -0.316081871345029E-14},
              0.205177424076185E-03,
              0.999999900178537};
    d.y = {.11019,  .21956,  .32949,  .43899,  .54803,  .65694,  .76562,  .87487,  .98292,  1.09146,
           1.20001, 1.30822, 1.41599, 1.52399, 1.63194, 1.73947, 1.84646, 1.95392, 2.06128, 2.16844,
           .11052,  .22018,  .32939,  .43886,  .54798,  .65739,  .76596,  .87474,  .98300,  1.09150,
           1.20004, 1.30818, 1.41613, 1.52408, 1.63159, 1.73965, 1.84696, 1.95445, 2.06177, 2.16829};
    // i % 20 + 1 runs 1 to 20 twice, so the 40 x values are two passes of 150000 up to 3000000,
    // one for each block of 20 y values; for example i = 20 gives 150000 again.
    for (int i = 0; i < 40; ++i)
        d.x.push_back(150000.0 * (i % 20 + 1));
    return d;
}

inline Dataset Wampler(int k)
{
    // Defaults for every Wampler case: degree 5, x from 0 to 20, all six coefficients one,
    // residualSd 0 and r2 1; each case overrides only what differs.
    Dataset d{"", 5, true, range(0, 20), {}, {1, 1, 1, 1, 1, 1}, 0, 1};
    switch (k) {
    case 1:
        d.name = "Wampler1";
        // y is computed from the certified polynomial itself, so the fit leaves no residual.
        for (const double x : d.x)
            d.y.push_back(1 + x + x * x + x * x * x + x * x * x * x + x * x * x * x * x);
        break;
    case 2:
        d.name = "Wampler2";
        d.coefficients = {1, 0.1, 0.01, 0.001, 0.0001, 0.00001};
        // Coefficients 1, 0.1, ..., 0.00001 replace the all-ones default and generate y in the
        // same way.
        for (const double x : d.x)
            d.y.push_back(1 + x / 10 + x * x / 100 + x * x * x / 1000 + x * x * x * x / 10000 +
                          x * x * x * x * x / 100000);
        break;
    case 3:
        d.name = "Wampler3";
        // Measured y values: the certified coefficients stay the all-ones default, while
        // residualSd and r2 take the values of this scatter.
        d.y = {760,    -2042,  2111,   -1684,  3888,   1858,    11379,   17560,   39287,   64382,  113159,
               175108, 273291, 400186, 581243, 811568, 1121004, 1506550, 2002767, 2611612, 3369180};
        d.residualSd = 2360.14502379268;
        d.r2 = 0.999995559025820;
        break;
    // Any k other than 1, 2 or 3 yields Wampler4.
    default:
        d.name = "Wampler4";
        d.y = {75901,  -204794, 204863, -204436, 253665, -200894, 214131,  -185192, 221249,  -138370, 315911,
               -27644, 455253,  197434, 783995,  608816, 1370781, 1303798, 2205519, 2408860, 3444321};
        d.residualSd = 236014.502379268;
        d.r2 = 0.957478440825662;
        break;
    }
    return d;
}

inline Dataset NoInt1()
{
    // x from 60 to 70 and y from 130 to 140 give 11 points, fitted through the origin, so only the
    // slope is certified.
    return {"NoInt1",         1, false, range(60, 70), range(130, 140), {2.07438016528926}, 3.56753034006338,
            0.999365492298663};
}

inline Dataset NoInt2()
{
    return {"NoInt2", 1, false, {4, 5, 6}, {3, 4, 4}, {0.727272727272727}, 0.369274472937998, 0.993348115299335};
}

// Largest relative difference, with tiny references compared in absolute terms.
inline double relErr(double got, double want)
{
    // A reference with magnitude above 1e-300 scales the difference, giving a relative error: got
    // 1.001 against want 1 yields 0.001. A zero or tinier reference divides by 1 instead, so got
    // 1e-9 against want 0 yields 1e-9 and no division by zero occurs.
    const double scale = std::fabs(want) > 1e-300 ? std::fabs(want) : 1.0;
    return std::fabs(got - want) / scale;
}

} // namespace nist
