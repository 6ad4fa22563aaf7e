// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtPolynomialSolve.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {
// A column whose remainder after the earlier ones is this small (relative to its
// own length) adds nothing new: the x values cannot carry that power.
constexpr double kRankThreshold = 1e-10;
} // namespace

bool SolvePolynomialLeastSquares(const TRtRealArray& x, const TRtRealArray& y, const TRtRealArray* w, int order,
                                 TRtRealArray& coefficients, TRtRealArray* uncertainties)
{
    const int n = int(x.size());
    const int m = order + 1;
    if (order < 0 || n < m)
        return false;
    double lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < n; ++i) {
        if (!w || (*w)[i] > 0) {
            lo = std::min(lo, x[i]);
            hi = std::max(hi, x[i]);
        }
    }
    if (!(lo <= hi))
        return false;
    const double centre = 0.5 * (lo + hi);
    const double half = hi > lo ? 0.5 * (hi - lo) : 1.0;

    Eigen::MatrixXd V(n, m);
    Eigen::VectorXd b(n);
    for (int i = 0; i < n; ++i) {
        const double s = w ? std::sqrt((*w)[i]) : 1.0;
        V(i, 0) = s;
        b(i) = s * y[i];
    }
    Eigen::VectorXd t(n);
    for (int i = 0; i < n; ++i)
        t(i) = (x[i] - centre) / half;
    for (int k = 1; k < m; ++k)
        V.col(k) = V.col(k - 1).cwiseProduct(t);
    Eigen::VectorXd norms(m);
    for (int k = 0; k < m; ++k)
        norms(k) = V.col(k).norm();

    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(V);
    const auto R = qr.matrixQR().topLeftCorner(m, m).triangularView<Eigen::Upper>();
    for (int k = 0; k < m; ++k)
        if (!(std::fabs(qr.matrixQR()(k, k)) > kRankThreshold * norms(k)))
            return false;
    const Eigen::VectorXd qtb = (qr.householderQ().transpose() * b).head(m);
    const Eigen::VectorXd u = R.solve(qtb);

    // Back to powers of x by Horner's rule on polynomials in t = a·x + c.
    const double a = 1.0 / half, c = -centre / half;
    const auto toPowersOfX = [&](const Eigen::VectorXd& v) {
        TRtRealArray p(std::size_t(m), 0.0);
        p[0] = v(m - 1);
        for (int k = m - 2; k >= 0; --k) {
            for (int j = m - 1; j >= 1; --j)
                p[j] = p[j] * c + p[j - 1] * a;
            p[0] = p[0] * c + v(k);
        }
        return p;
    };
    const TRtRealArray p = toPowersOfX(u);
    if (!std::all_of(p.begin(), p.end(), [](double v) { return std::isfinite(v); }))
        return false;
    coefficients = p;
    if (uncertainties) {
        // The covariance in powers of x is T·R⁻¹·R⁻ᵀ·Tᵀ with p = T·u; its diagonal
        // from the rows of T·R⁻¹, so the squared condition number of the normal
        // equations never enters.
        uncertainties->assign(std::size_t(m), NAN);
        int used = 0;
        for (int i = 0; i < n; ++i)
            used += (!w || (*w)[i] > 0) ? 1 : 0;
        if (used > m) {
            const double ssr = (b - V * u).squaredNorm();
            const double s = std::sqrt(ssr / (used - m));
            Eigen::MatrixXd T(m, m);
            for (int k = 0; k < m; ++k) {
                const TRtRealArray column = toPowersOfX(Eigen::VectorXd::Unit(m, k));
                for (int j = 0; j < m; ++j)
                    T(j, k) = column[std::size_t(j)];
            }
            const Eigen::MatrixXd Rinv = R.solve(Eigen::MatrixXd::Identity(m, m));
            const Eigen::MatrixXd G = T * Rinv;
            for (int j = 0; j < m; ++j)
                (*uncertainties)[std::size_t(j)] = s * G.row(j).norm();
        }
    }
    return true;
}

} // namespace qlx
