// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtHelpers.h"

#include <optional>

namespace qlx {

class TRtCustomRealVector;

// A piecewise cubic: on piece j the curve is c0[j] + c1[j]·d + c2[j]·d² + c3[j]·d³
// with d = X - x[j]. Values outside the knots use the first or the last piece.
// The interpolators and smoothers of the analysis lines fill it in Setup.
class TRtIntPolynom {
public:
    virtual ~TRtIntPolynom() = default;

    // Builds the pieces from the points of X/Y with Start <= X <= Stop; W may be
    // absent. Empty here.
    virtual void Setup(const TRtCustomRealVector& X, const TRtCustomRealVector& Y, double Start, double Stop,
                       const TRtCustomRealVector* W);

    int PieceIndex(double X) const;
    double Value(double X) const;
    double Derivative(double X) const;
    double SecondDerivative(double X) const;
    // Integral of piece j from x[j] to x[j] + t.
    double PieceIntegral(int j, double t) const;

    // Curve extrema (roots of the slope) and slope extrema (roots of the curvature)
    // of every real piece, into the lists below.
    void FindExtrema();
    void FindSlopeExtrema();
    // OutY[k] = integral from GridX[0] to GridX[k] (OutY[0] = 0), and the integral's
    // local extrema between grid points.
    void RunningIntegral(const TRtRealArray& GridX, TRtRealArray& OutY);

    int N = 0;
    TRtRealPosArray Minima, Maxima;
    TRtRealPosArray SlopeMinima, SlopeMaxima;
    TRtRealPosArray IntegralMinima, IntegralMaxima;
    TRtRealArray x, c0, c1, c2, c3;

protected:
    void ClearPointLists();

private:
    // Integral from a to b through the pieces, given cumulative piece integrals.
    double Antiderivative(double X, const TRtRealArray& cumulative) const;
    std::optional<QPointF> RefineIntegralExtremum(double a, double b, double aIntegral,
                                                  const TRtRealArray& cumulative) const;
};

} // namespace qlx
