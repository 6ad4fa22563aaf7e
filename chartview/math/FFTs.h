// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Complexs.h"

#include <array>

namespace qlx {

// Enough factors for any 32-bit length.
inline constexpr int cMaxFactorCount = 20;

using TFFTFactors = std::array<int, cMaxFactorCount>;

// The factors of n in the order the passes use them: those found by trial
// division first (largest first), then the radix-table factors ascending.
// n = 1 gives the single factor 1.
void FFTFactorize(int n, int& count, TFFTFactors& factors);

// Forward DFT without scaling, X[k] = Σ x[m]·e^(-2πi·mk/n), of input[0..n-1]
// into output[0..n-1], for any length; input and output may be the same array.
// n = 0 does nothing. The first transform of a length works out its plan (see
// FFTPlan.h), which is kept for the lengths used last.
void FFTTransform(const TSingleComplex* input, TSingleComplex* output, int n);

} // namespace qlx
