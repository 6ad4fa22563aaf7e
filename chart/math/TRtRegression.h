// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtHelpers.h"

namespace qlx {

class TRtCustomRealVector;

// Results of a straight-line regression; on logarithmic axes the X or Y values
// are lg X or lg Y.
struct TRtLinearRegressionRecord {
    double Slope = 0, DeltaSlope = 0, Offset = 0, DeltaOffset = 0;
    double AverageX = 0, AverageY = 0, VarianceX = 0, VarianceY = 0;
    double r2 = 0, R = 0, ChiSquare = 0;
    // False when too few points leave the standard errors undefined (two points
    // on a free line, one with a fixed offset): their keys are not written.
    bool HasDeltas = true;
};

struct TRtPolynomialRegressionRecord {
    int Order = 2;
    TRtRealArray Coefficients; // coefficient k multiplies X^k
    double AverageX = 0, AverageY = 0, VarianceX = 0, VarianceY = 0;
    double r2 = 0;
    double RelativeResidual = 0; // residual standard deviation (the name is historic)
    double ChiSquare = 0;
};

// Where the data come from and which of them count.
struct TRtRegressionInput {
    const TRtCustomRealVector* X = nullptr;
    const TRtCustomRealVector* Y = nullptr;
    const TRtCustomRealVector* W = nullptr; // none: every weight 1; NaN weight: 0
    double Start = 0, Stop = 0;             // calculation range
};

// Weighted least-squares line Y = Offset + Slope·X over the points in range,
// free or through the given rec.Offset. Skips NaN and, on a logarithmic axis,
// non-positive values. With one point or none taken (or no weight at all),
// nothing is computed, rec is left alone and the result is false.
bool LinearRegression(const TRtRegressionInput& in, bool logX, bool logY, bool fixedOffset,
                      TRtLinearRegressionRecord& rec);

// Weighted least-squares polynomial of rec.Order over the points in range, solved
// by Householder QR on centred and scaled X. Raises "Not enough data!" when the
// summed weight is below Order + 1, and the Cholesky "not positive definite" text
// when the X values cannot carry the order.
void PolynomialRegression(const TRtRegressionInput& in, TRtPolynomialRegressionRecord& rec);

} // namespace qlx
