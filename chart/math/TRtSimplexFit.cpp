// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtSimplexFit.h"

#include "RtMessages.h"
#include "TRtAkima.h"

#include <cmath>

namespace qlx {

namespace {
constexpr double kStartFactor = 2.05;
}

TRtSimplexFit::TRtSimplexFit() = default;
TRtSimplexFit::~TRtSimplexFit() = default;

// A simplex over N coefficients has N + 1 vertices, so the vertex, value and centroid arrays are
// rebuilt at that size. The resize keeps the coefficients already there.
void TRtSimplexFit::SetOrder(int N)
{
    if (N < 0)
        N = 0;
    m_order = N;
    m_simplex.assign(std::size_t(N) + 1, TRtRealArray(std::size_t(N), 0.0));
    m_values.assign(std::size_t(N) + 1, 0.0);
    m_centroid.assign(std::size_t(N) + 1, 0.0);
    m_saved.assign(std::size_t(N), 0.0);
    m_variables.resize(std::size_t(N), 0.0);
}

void TRtSimplexFit::SetVariables(const TRtRealArray& coefs)
{
    // A different coefficient count changes the order first, so the simplex arrays always match
    // the coefficients.
    if (coefs.size() != m_variables.size())
        SetOrder(int(coefs.size()));
    m_variables = coefs;
}

// The objective is the sum over the stored points of (Y - F)², where F is the model at X. With
// DoCovariance it is |(X - G)(Y - F)|, where G is the X that the reciprocal spline gives for F.
// Each term is multiplied by the stored weight when weights were given.
double TRtSimplexFit::objective(const TRtRealArray& coefs)
{
    if (OnNewCorner)
        OnNewCorner(coefs);
    double sum = 0;
    for (int i = 0; i < m_points; ++i) {
        const double X = m_x.StoredValue(i), Y = m_y.StoredValue(i);
        const double F = FittingFunction(X, coefs);
        double term;
        if (DoCovariance) {
            const double G = m_reciprocal->Value(F);
            term = std::fabs((X - G) * (Y - F));
        } else {
            term = (Y - F) * (Y - F);
        }
        sum += m_hasWeights ? term * m_w.StoredValue(i) : term;
    }
    return sum;
}

// Ties go to the later vertex; the second worst is the largest value apart from
// the worst, starting from the best.
void TRtSimplexFit::rank()
{
    // Example values {3, 1, 3}: the worst becomes vertex 2 and the best vertex 1. The second scan,
    // starting from vertex 1, picks vertex 0 as the second worst.
    m_best = m_worst = 0;
    for (int i = 0; i <= m_order; ++i) {
        if (m_values[i] >= m_values[m_worst])
            m_worst = i;
        else if (m_values[i] <= m_values[m_best])
            m_best = i;
    }
    m_secondWorst = m_best;
    for (int i = 0; i <= m_order; ++i)
        if (i != m_worst && m_values[i] >= m_values[m_secondWorst])
            m_secondWorst = i;
}

void TRtSimplexFit::SimplexFit(const TRtCustomRealVector& X, const TRtCustomRealVector& Y, double Start, double Stop,
                               const TRtCustomRealVector* W)
{
    // Order, iteration count and model are all required before any point is read.
    if (m_order < 1)
        throw EMathError(RtMsg::SimplexNoOrder);
    if (Iterations < 1)
        throw EMathError(RtMsg::SimplexNoIterations);
    if (!FittingFunction)
        throw EMathError(RtMsg::FittedLineNoFunction);

    m_stop = false;
    m_hasWeights = W != nullptr;
    m_x.Clear();
    m_y.Clear();
    m_w.Clear();
    // Only indices present in every given vector are read.
    int usable = std::min(X.Count(), Y.Count());
    if (W)
        usable = std::min(usable, W->Count());
    for (int i = 0; i < usable; ++i) {
        const double x = X.GetValue(i), y = Y.GetValue(i);
        // An empty reading (NaN Y) would turn every objective value into NaN and
        // stall the search, so it stays out like a point outside the range.
        if (!(Start <= x && x <= Stop) || std::isnan(y))
            continue;
        m_x.Add(x);
        m_y.Add(y);
        // A missing weight counts as 0, as in the regression lines, instead of
        // turning the objective into NaN.
        const double w = W ? W->GetValue(i) : 1.0;
        m_w.Add(std::isnan(w) ? 0.0 : w);
    }
    m_points = m_x.Count();
    // As many points as coefficients is still accepted; fewer raises NotEnoughData.
    if (m_points < m_order)
        throw EMathError(RtMsg::NotEnoughData);

    if (DoCovariance) {
        try {
            if (!m_reciprocal)
                m_reciprocal = std::make_unique<TRtAkima>();
            m_reciprocal->DoSmoothing = false;
            // The spline is built with Y as its abscissa and X as its values, so it maps a model
            // value back to an X.
            m_reciprocal->Setup(m_y, m_x, -1.7e308, 1.7e308, nullptr);
        } catch (...) {
            // A spline that cannot be set up switches covariance off for later fits, then raises.
            DoCovariance = false;
            throw EMathError(RtMsg::ReciprocalIndefinite);
        }
    }

    SetOrder(m_order);
    // A zero or NaN start becomes 1, so the start factor can move it and the objective stays a
    // number.
    for (double& v : m_variables)
        if (v == 0 || std::isnan(v))
            v = 1;

    // The last vertex is the start point itself. For order 2 with start (1, 4) the vertices are
    // (2.05, 4), (1, 8.2) and (1, 4).
    for (int i = 0; i <= m_order; ++i) {
        m_simplex[i] = m_variables;
        if (i < m_order)
            m_simplex[i][i] *= kStartFactor;
        m_values[i] = objective(m_simplex[i]);
    }
    rank();

    const int n = m_order;
    // The counter is decremented after each step and tested with >= 0, which gives Iterations + 1
    // steps.
    m_allowed = Iterations;
    do {
        // The worst vertex is overwritten in place by every move below.
        TRtRealArray& v = m_simplex[m_worst];
        for (int j = 0; j < n; ++j) {
            double sum = 0;
            for (int i = 0; i <= n; ++i)
                if (i != m_worst)
                    sum += m_simplex[i][j];
            m_centroid[j] = sum / n;
        }
        for (int j = 0; j < n; ++j)
            v[j] = m_centroid[j] + (m_centroid[j] - v[j]);
        const double r = objective(v);
        m_values[m_worst] = r;
        // When the reflected point beats the best, an expansion to 3c - 2v_old is tried. The saved
        // reflected point comes back unless the expansion is lower still.
        if (r < m_values[m_best]) {
            m_saved = v;
            for (int j = 0; j < n; ++j)
                v[j] = m_centroid[j] - 2 * (m_centroid[j] - v[j]);
            const double e = objective(v);
            if (e < r) {
                m_values[m_worst] = e;
            } else {
                v = m_saved;
                m_values[m_worst] = r;
            }
        } else if (r > m_values[m_secondWorst]) {
            // Contraction lands halfway between the centroid and the reflected point. For c = 1
            // and a worst vertex at 0, the reflection is 2 and the contraction 1.5.
            for (int j = 0; j < n; ++j)
                v[j] = m_centroid[j] - 0.5 * (m_centroid[j] - v[j]);
            const double contracted = objective(v);
            m_values[m_worst] = contracted;
            // When the contracted value is at most the second worst, every vertex but the best
            // moves halfway toward the best and is evaluated again.
            if (m_values[m_secondWorst] >= contracted) {
                const TRtRealArray best = m_simplex[m_best];
                for (int i = 0; i <= n; ++i) {
                    if (i == m_best)
                        continue;
                    for (int j = 0; j < n; ++j)
                        m_simplex[i][j] = 0.5 * (m_simplex[i][j] + best[j]);
                    m_values[i] = objective(m_simplex[i]);
                }
            }
        }
        rank();
        // The best vertex is published after each step, so OnIteration sees the current chi-square
        // and coefficients.
        m_chiSquare = m_values[m_best];
        m_variables = m_simplex[m_best];
        if (OnIteration)
            OnIteration(this);
        --m_allowed;
    } while (!m_stop && m_allowed >= 0 && m_chiSquare != 0);

    fitStatistics();
}

void TRtSimplexFit::fitStatistics()
{
    double S = 0, sx = 0, sy = 0;
    for (int i = 0; i < m_points; ++i) {
        // Here the statistics use the absolute weight, while the objective uses the weight as
        // stored.
        const double w = m_hasWeights ? std::fabs(m_w.StoredValue(i)) : 1.0;
        S += w;
        sx += w * m_x.StoredValue(i);
        sy += w * m_y.StoredValue(i);
    }
    m_averageX = sx / S;
    m_averageY = sy / S;
    double Sxx = 0, Syy = 0;
    for (int i = 0; i < m_points; ++i) {
        const double w = m_hasWeights ? std::fabs(m_w.StoredValue(i)) : 1.0;
        Sxx += w * (m_x.StoredValue(i) - m_averageX) * (m_x.StoredValue(i) - m_averageX);
        Syy += w * (m_y.StoredValue(i) - m_averageY) * (m_y.StoredValue(i) - m_averageY);
    }
    // Level data (or a single point) leave the spread undefined; the fit itself is
    // still good, so r2 tells only whether it is exact instead of dividing by 0.
    const double spread = DoCovariance ? std::sqrt(Sxx * Syy) : Syy;
    // Example: chi-square 2 against Syy 10 gives r2 = 0.8.
    m_r2 = spread > 0 ? 1 - m_chiSquare / spread : (m_chiSquare == 0 ? 1.0 : 0.0);
    // The summed weight serves as the point count. A sum of 1 or less gives variance 0.
    m_varianceX = S > 1 ? Sxx / (S - 1) : 0.0;
    m_varianceY = S > 1 ? Syy / (S - 1) : 0.0;
}

} // namespace qlx
