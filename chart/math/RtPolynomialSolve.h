// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtHelpers.h"

namespace qlx {

// Weighted least-squares polynomial of the given order through (x, y) with weights
// w (none: all 1), coefficients in ascending powers of x. Solved by Householder
// QR on the Vandermonde matrix of x centred and scaled to [-1, 1]: the normal
// equations square its condition number and lose every digit of a cubic over a
// few milliseconds or a quintic over 0..20. False (coefficients untouched) when
// the points with weight cannot carry the order (too few distinct x).
// With `uncertainties`, also each coefficient's standard uncertainty, s·√((VᵀWV)⁻¹)ᵢᵢ
// with s² the weighted residual sum of squares over (points − order − 1); NaN
// when there are no more points than coefficients.
bool SolvePolynomialLeastSquares(const TRtRealArray& x, const TRtRealArray& y, const TRtRealArray* w, int order,
                                 TRtRealArray& coefficients, TRtRealArray* uncertainties = nullptr);

} // namespace qlx
