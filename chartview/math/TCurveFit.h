// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TMatrix.h"
#include "TVector.h"

#include <QObject>

#include <functional>
#include <vector>

namespace qlx {

// Collects (x, y) points with running sums and solves the least-squares fits the
// chart controller offers. The point table grows in steps of 1000 rows.
class TCurveFit : public QObject {
public:
    static constexpr int kMaxPolynomialOrder = 8;
    static constexpr int kTableStep = 1000;

    explicit TCurveFit(QObject* owner = nullptr);

    void ClearData();
    void AddPoint(double x, double y);
    int NumberOfPoints() const { return m_n; }
    // x or y of point i (from 1), 0 outside 1..n.
    double PointX(int i) const;
    double PointY(int i) const;

    // y = Σ k_i·x^i, i = 0..order. False (nothing written) unless order < n and
    // order <= 8; false with zero coefficients when the x values cannot carry the
    // order (too few distinct x). r2 from the residuals of the fit.
    bool PolynomialFit(int order, std::vector<double>& coefficients, double& r2, int capacity = 0);
    // y = height·exp(-(x - centre)²/width), a parabola in ln y over the points y > 0.
    void GaussFit(double& height, double& centre, double& r2, double& width);
    // 1/y = k0 + k1·x over the points whose y is not 0.
    void ReciprocalYFit(double& k0, double& k1, double& r2);
    // y = k0 + k1/x over the points whose x is not 0.
    void HyperbolicFit(double& k0, double& k1, double& r2);
    // y = k0 + k1·ln x over the points x > 0.
    void LogarithmicFit(double& k0, double& k1, double& r2);
    // Standard deviation of x - y over the points (0 for n < 3).
    double DiffStdDev() const;
    // The mean of (y - model(x))² over all points: the fit's quality as shown to
    // the user, with its root alongside.
    double ResidualMeanSquare(const std::function<double(double)>& model) const;

    // The power sums P[k] = Σx^k (k = 0..17) and M[k] = Σy·x^k (k = 0..8).
    const TVector& PowerSums() const { return *m_p; }
    const TVector& MomentSums() const { return *m_m; }

private:
    // Sums of one subset of the points (those a transformed fit can use).
    struct Subset {
        double n = 0, sx = 0, sxx = 0, sx3 = 0, sx4 = 0, sy = 0, syy = 0;
        void add(double x, double y);
    };

    int m_n = 0;
    bool m_fitted = false;
    TMatrix* m_table;
    TVector* m_p;
    TVector* m_m;
    double m_sx = 0, m_sy = 0, m_sxx = 0, m_syy = 0, m_sd = 0, m_sdd = 0, m_sxy = 0, m_sxxy = 0, m_sx3 = 0, m_sx4 = 0;
    double m_r1 = 0, m_r2 = 0, m_r3 = 0, m_q1 = 0, m_q2 = 0, m_q3 = 0;
    double m_l1 = 0, m_l2 = 0, m_l3 = 0, m_g1 = 0, m_g2 = 0, m_g3 = 0, m_g4 = 0;
    Subset m_recip, m_hyper, m_log, m_gauss;
};

} // namespace qlx
