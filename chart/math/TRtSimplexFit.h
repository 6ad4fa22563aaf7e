// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtHelpers.h"
#include "TRtRealVector.h"

#include <QString>

#include <functional>
#include <memory>

namespace qlx {

class TRtAkima;
class TRtSimplexFit;

// The host's model: its value at X for the coefficients.
using TRtFittingFkt = std::function<double(double X, const TRtRealArray& Coefs)>;
// Called before every evaluation of the objective with the coefficients tried.
using TRtNewCorner = std::function<void(const TRtRealArray& Coefs)>;
using TRtIterationEvent = std::function<void(TRtSimplexFit* sender)>;

// Fits the host's model to points by a downhill simplex on the sum of squared
// (optionally weighted) residuals. Each fit starts from the coefficients the last
// one ended with. Runs Iterations + 1 steps unless the fit becomes exact or Stop
// is called from an event.
class TRtSimplexFit {
public:
    TRtSimplexFit();
    ~TRtSimplexFit();

    int Order() const { return m_order; }
    // Negative becomes 0; coefficients kept, new ones 0.
    void SetOrder(int N);
    // The coefficient array itself: a host writes its start values into it.
    TRtRealArray& Variables() { return m_variables; }
    void SetVariables(const TRtRealArray& coefs);

    // The whole fit over the points with Start <= X <= Stop. W may be absent.
    void SimplexFit(const TRtCustomRealVector& X, const TRtCustomRealVector& Y, double Start, double Stop,
                    const TRtCustomRealVector* W);
    // Ends the running fit after the current step.
    void Stop() { m_stop = true; }

    double ChiSquare() const { return m_chiSquare; }
    double AverageX() const { return m_averageX; }
    double AverageY() const { return m_averageY; }
    double VarianceX() const { return m_varianceX; }
    double VarianceY() const { return m_varianceY; }
    double r2() const { return m_r2; }

    int Iterations = 300;
    bool DoCovariance = false;
    QString Expression;
    TRtFittingFkt FittingFunction;
    TRtNewCorner OnNewCorner;
    TRtIterationEvent OnIteration;

private:
    double objective(const TRtRealArray& coefs);
    void rank();
    void fitStatistics();

    TRtRealVector m_x, m_y, m_w;
    bool m_hasWeights = false;
    bool m_stop = false;
    int m_points = 0;
    int m_best = 0, m_worst = 0, m_secondWorst = 0;
    int m_allowed = 0;
    int m_order = -1;
    TRtRealMatrix m_simplex;
    TRtRealArray m_values;
    TRtRealArray m_centroid;
    TRtRealArray m_saved;
    std::unique_ptr<TRtAkima> m_reciprocal;
    double m_averageX = 0, m_averageY = 0, m_varianceX = 0, m_varianceY = 0, m_r2 = 0;
    double m_chiSquare = 0;
    TRtRealArray m_variables;
};

} // namespace qlx
