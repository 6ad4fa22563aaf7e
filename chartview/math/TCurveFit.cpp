// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCurveFit.h"

#include "chart/math/RtPolynomialSolve.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

// Least squares v = k0 + k1·u from the sums of u, u², v, v² and u·v over n points,
// with r2 the share of v's variance the line explains. Fewer than two points, or
// all u alike, leave all three 0.
void fitStraight(double n, double su, double suu, double sv, double svv, double suv, double& k0, double& k1, double& r2)
{
    k0 = k1 = r2 = 0;
    if (n <= 1)
        return;
    // d = n·Σu² − (Σu)², n² times the variance of u, is 0 exactly when every u is alike.
    const double d = n * suu - su * su;
    if (d == 0)
        return;
    k0 = (suu * sv - su * suv) / d;
    k1 = (n * suv - su * sv) / d;
    const double den = svv - sv * sv / n;
    // r2 is the explained over the total sum of squares of v, and 1 when v does not vary. Example:
    // (u, v) = (0, 1) and (1, 3) give d = 1, k0 = 1, k1 = 2 and r2 = (4 + 6 − 8)/2 = 1.
    r2 = den != 0 ? (k0 * sv + k1 * suv - sv * sv / n) / den : 1.0;
}
// Σx^k for k = 0..17 and Σy·x^k for k = 0..8.
constexpr int kPowerSums = 18;
constexpr int kMomentSums = 9;
} // namespace

void TCurveFit::Subset::add(double x, double y)
{
    n += 1;
    sx += x;
    sxx += x * x;
    sx3 += x * x * x;
    sx4 += x * x * x * x;
    sy += y;
    syy += y * y;
}

TCurveFit::TCurveFit(QObject* owner)
    : QObject(owner)
    , m_table(new TMatrix(this))
    , m_p(new TVector(this))
    , m_m(new TVector(this))
{
    // The sums are sized before ClearData, which empties them and zeroes the table but keeps its
    // size.
    m_p->Resize(kPowerSums);
    m_m->Resize(kMomentSums);
    m_table->Resize(2, kTableStep);
    ClearData();
}

void TCurveFit::ClearData()
{
    m_n = 0;
    m_fitted = false;
    m_sx = m_sy = m_sxx = m_syy = m_sd = m_sdd = m_sxy = m_sxxy = m_sx3 = m_sx4 = 0;
    m_r1 = m_r2 = m_r3 = m_q1 = m_q2 = m_q3 = 0;
    m_l1 = m_l2 = m_l3 = m_g1 = m_g2 = m_g3 = m_g4 = 0;
    m_recip = m_hyper = m_log = m_gauss = Subset{};
    m_p->Clear();
    m_m->Clear();
    m_table->Fill(0.0);
}

void TCurveFit::AddPoint(double x, double y)
{
    m_sx += x;
    m_sy += y;
    m_sxx += x * x;
    m_syy += y * y;
    m_sd += x - y;
    m_sdd += (x - y) * (x - y);
    m_sxy += x * y;
    m_sxxy += x * x * y;
    m_sx3 += x * x * x;
    m_sx4 += x * x * x * x;

    // Points on which a transformed fit is undefined stay out of that fit's sums
    // altogether; a stand-in such as 1.7e38 for 1/0 would swamp every other point.
    if (std::fabs(y) > 1e-30) {
        m_r1 += 1.0 / y;
        m_r2 += 1.0 / (y * y);
        m_r3 += x / y;
        m_recip.add(x, y);
    }
    if (std::fabs(x) > 1e-30) {
        m_q1 += 1.0 / x;
        m_q2 += 1.0 / (x * x);
        m_q3 += y / x;
        m_hyper.add(x, y);
    }
    if (x > 0) {
        const double lx = std::log(x);
        m_l1 += lx;
        m_l2 += lx * lx;
        m_l3 += y * lx;
        m_log.add(x, y);
    }
    if (y > 0) {
        const double ly = std::log(y);
        m_g1 += ly;
        m_g2 += ly * ly;
        m_g3 += x * ly;
        m_g4 += x * x * ly;
        m_gauss.add(x, y);
    }

    // xk runs through x^0, x^1, ...; TVector elements count from 1, so element k + 1 holds the sum
    // for power k.
    double xk = 1.0;
    for (int k = 0; k < kPowerSums; ++k) {
        m_p->SetElem(k + 1, m_p->Elem(k + 1) + xk);
        if (k < kMomentSums)
            m_m->SetElem(k + 1, m_m->Elem(k + 1) + y * xk);
        xk *= x;
    }

    ++m_n;
    // Once the point count passes the table's size it grows by kTableStep; point i is stored at
    // index i, x at 1 and y at 2.
    if (m_table->NrOfRows() < m_n)
        m_table->Resize(2, m_table->NrOfRows() + kTableStep);
    m_table->SetElem(1, m_n, x);
    m_table->SetElem(2, m_n, y);
    m_fitted = false;
}

double TCurveFit::PointX(int i) const
{
    return (i >= 1 && i <= m_n) ? m_table->Elem(1, i) : 0.0;
}

double TCurveFit::PointY(int i) const
{
    return (i >= 1 && i <= m_n) ? m_table->Elem(2, i) : 0.0;
}

bool TCurveFit::PolynomialFit(int order, std::vector<double>& coefficients, double& r2, int /*capacity*/)
{
    // order + 1 coefficients need at least that many points.
    if (order < 0 || order >= m_n || order > kMaxPolynomialOrder)
        return false;
    const int m = order + 1;

    TRtRealArray xs(static_cast<std::size_t>(m_n)), ys(static_cast<std::size_t>(m_n));
    for (int i = 0; i < m_n; ++i) {
        xs[std::size_t(i)] = PointX(i + 1);
        ys[std::size_t(i)] = PointY(i + 1);
    }
    const bool ok = SolvePolynomialLeastSquares(xs, ys, nullptr, order, coefficients);
    // On failure the zero polynomial is scored below, so r2 describes the zeros returned.
    if (!ok)
        coefficients.assign(std::size_t(m), 0.0);

    const double mean = m_sy / m_n;
    double sst = 0.0, sse = 0.0;
    for (int i = 1; i <= m_n; ++i) {
        const double x = PointX(i), y = PointY(i);
        double f = 0.0;
        // Horner's rule, with the coefficients stored from the constant term up.
        for (int k = m - 1; k >= 0; --k)
            f = f * x + coefficients[std::size_t(k)];
        sse += (y - f) * (y - f);
        sst += (y - mean) * (y - mean);
    }
    r2 = sst > 0.0 ? 1.0 - sse / sst : 1.0;
    m_fitted = ok;
    return ok;
}

void TCurveFit::GaussFit(double& height, double& centre, double& r2, double& width)
{
    height = 0;
    centre = 0;
    r2 = 0;
    width = 1.7e38;
    const Subset& s = m_gauss;
    // ln y = a0 + a1·x + a2·x² needs at least three points with y > 0; the m_g sums cover the same
    // points as m_gauss.
    if (s.n <= 2)
        return;
    const double n = s.n;
    // Eliminating a0 from the three normal equations leaves l·a1 + o·a2 = h and o·a1 + q·a2 =
    // n·Σx²·ln y − Σx²·Σln y, with q = n·Σx⁴ − (Σx²)²; m = l·q, and a2 follows by Cramer's rule.
    const double l = n * s.sxx - s.sx * s.sx;
    const double m = l * (n * s.sx4 - s.sxx * s.sxx);
    const double o = n * s.sx3 - s.sxx * s.sx;
    const double h = n * m_g3 - s.sx * m_g1;
    const double a2 = (m != o * o) ? (l * (n * m_g4 - s.sxx * m_g1) - o * h) / (m - o * o) : 1.7e38;
    const double a1 = (l != 0) ? (h - o * a2) / l : 1.7e38;
    const double a0 = (m_g1 - a1 * s.sx - a2 * s.sxx) / n;
    const double den = m_g2 - m_g1 * m_g1 / n;
    r2 = den != 0 ? (m_g1 * a0 + a1 * m_g3 + a2 * m_g4 - m_g1 * m_g1 / n) / den : 1.0;
    // Completing the square, a2·x² + a1·x + a0 = a2·(x − centre)² + a0 − a1²/(4·a2), so its
    // exponential is height·exp(−(x − centre)²/width) with width = −1/a2, positive only for a peak
    // (a2 < 0).
    if (a2 != 0) {
        height = std::exp(a0 - a1 * a1 / (4 * a2));
        centre = -a1 / (2 * a2);
        width = -1.0 / a2;
    } else {
        width = -1.7e38;
        centre = 0;
        height = 0;
    }
}

void TCurveFit::ReciprocalYFit(double& k0, double& k1, double& r2)
{
    // 1/Y on X.
    const Subset& s = m_recip;
    // u = x and v = 1/y, every sum taken over the points whose y is not 0.
    fitStraight(s.n, s.sx, s.sxx, m_r1, m_r2, m_r3, k0, k1, r2);
}

void TCurveFit::HyperbolicFit(double& k0, double& k1, double& r2)
{
    // Y on 1/X.
    const Subset& s = m_hyper;
    // u = 1/x and v = y, over the points whose x is not 0.
    fitStraight(s.n, m_q1, m_q2, s.sy, s.syy, m_q3, k0, k1, r2);
}

void TCurveFit::LogarithmicFit(double& k0, double& k1, double& r2)
{
    // Y on ln X.
    const Subset& s = m_log;
    // u = ln x and v = y, over the points x > 0.
    fitStraight(s.n, m_l1, m_l2, s.sy, s.syy, m_l3, k0, k1, r2);
}

double TCurveFit::DiffStdDev() const
{
    if (m_n < 3)
        return 0.0;
    // Sample standard deviation, (Σd² − (Σd)²/n)/(n − 1); fabs keeps a slightly negative rounded
    // value out of the root. Differences 1, 2 and 3 give (14 − 12)/2 = 1.
    const double sq = m_sd * m_sd / m_n;
    return std::sqrt(std::fabs((m_sdd - sq) / (m_n - 1)));
}

double TCurveFit::ResidualMeanSquare(const std::function<double(double)>& model) const
{
    if (m_n == 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 1; i <= m_n; ++i) {
        const double r = PointY(i) - model(PointX(i));
        sum += r * r;
    }
    // Divided by n, not by the degrees of freedom the model leaves.
    return sum / m_n;
}

} // namespace qlx
