// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtIntPolynom.h"

namespace qlx {

// Akima spline through the points: slopes from the four secants around each
// knot, two extra knots at each end so that the end pieces follow the data's
// trend. Equal X are merged by a running mean; smoothing is optional.
class TRtAkima : public TRtIntPolynom {
public:
    // Takes the points whose X and Y are not NaN, Start <= X <= Stop and (with W)
    // whose weight is neither 0 nor NaN. Fewer than three distinct X raise
    // "Not enough data!".
    void Setup(const TRtCustomRealVector& X, const TRtCustomRealVector& Y, double Start, double Stop,
               const TRtCustomRealVector* W) override;

    bool DoSmoothing = false;
    bool LogSmoothing = false;
    double SmoothRange = 0;
    TRtRealArray m; // secant slopes m(-2) .. m(N+1), stored from index 0
};

} // namespace qlx
