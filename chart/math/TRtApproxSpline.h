// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtIntPolynom.h"

namespace qlx {

// Solves M·z = B in place in B for an N x N band matrix with Lower diagonals below
// and Upper above the main one, stored by rows: row i holds at position Lower + c
// the element of column i + c. Gaussian elimination without pivoting; a diagonal
// element below 2^-52 leaves the rows beneath it as they are.
void SolveBand(int N, int Lower, int Upper, TRtRealArray& B, TRtRealMatrix& M);

// Cubic smoothing spline with natural ends: minimises Σ w·(y - f(x))² + ∫ f''²,
// w being each point's |weight| times WeightFactor. A large factor interpolates,
// a tiny one gives the least-squares line.
class TRtApproxSpline : public TRtIntPolynom {
public:
    // Needs six distinct X in the range; "Not enough data!" otherwise.
    void Setup(const TRtCustomRealVector& X, const TRtCustomRealVector& Y, double Start, double Stop,
               const TRtCustomRealVector* W) override;

    double WeightFactor() const { return m_weightFactor; }
    // <= 0 or NaN becomes 1e-300. True when the stored value changed.
    bool SetWeightFactor(double value);

    TRtRealArray w; // per-knot weights

private:
    double m_weightFactor = 1.0;
};

} // namespace qlx
