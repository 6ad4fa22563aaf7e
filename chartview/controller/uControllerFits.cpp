// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uControllerFits.h"

#include "base/ShownNumber.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/math/RtPolynomialSolve.h"
#include "chart/math/TRtLiveVector.h"
#include "chartview/frame/TSerieManager.h"
#include "chartview/math/SineFitStart.h"
#include "chartview/math/TCurveFit.h"
#include "chartview/math/TUserModel.h"
#include "chartview/math/uAmoeba.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uFormatFloat.h"
#include "uDerivedLines.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qlx {

namespace {

// Builds k0 + k1·x + … + k_order·x^order, keeping a running power of x and using at most 8 terms.
// For example, order 2 with k = {1, 2, 3} at x = 2 gives 1 + 4 + 12 = 17.
double PolyValue(const TFitParams& k, int order, double x)
{
    double y = 0, power = 1;
    for (int i = 0; i <= order && i < 8; ++i) {
        y += k[static_cast<size_t>(i)] * power;
        power *= x;
    }
    return y;
}

// Pixels of a fitted curve's line.
constexpr int kFittedWidth = 2;

// Puts the mean square of the residuals into k[8] and its square root into k[9]; fabs keeps sqrt
// away from a negative argument. For the exponential kind the residuals are measured against the
// straight line k0 + k1·x. Points where the model is undefined are passed on as NaN.
void Quality(const TCurveFit& fit, int kind, int order, TFitParams& k)
{
    // Kind 7 is fitted on the logarithms, so its residuals are taken there too.
    const double ms = fit.ResidualMeanSquare([&](double x) {
        if (kind == fkExponential)
            return k[0] + k[1] * x;
        double y = 0;
        return FitModelValue(kind, k, order, x, y) ? y : std::numeric_limits<double>::quiet_NaN();
    });
    k[8] = ms;
    k[9] = std::sqrt(std::fabs(ms));
}

} // namespace

bool IsFitKind(int kind)
{
    // The range test depends on the enum order: it covers fkGaussian, fkLine and every kind
    // declared between them.
    return kind == fkSine || kind == fkCosine || kind == fkExponential || (kind >= fkGaussian && kind <= fkLine) ||
           kind == fkUserModel;
}

bool LeastSquaresFit(int kind, int order, const TCurveFit& constFit, TFitParams& k)
{
    // The fitting methods are called on a non-const object, hence the cast. k is zeroed first, so
    // a polynomial fit that fails leaves zeros, and Quality still fills k[8] and k[9]. The r2 each
    // method returns is not kept.
    auto& fit = const_cast<TCurveFit&>(constFit);
    k.fill(0);
    double r2 = 0;
    std::vector<double> c;
    auto poly = [&](int n) {
        if (fit.PolynomialFit(n, c, r2))
            for (size_t i = 0; i < c.size() && i < 8; ++i)
                k[i] = c[i];
    };
    switch (kind) {
    case fkExponential:
    case fkLine:
        // The exponential kind uses the straight-line fit. Its points are expected to be
        // logarithms already, as RefitOnRange supplies them.
        poly(1);
        break;
    case fkParabolic:
        poly(2);
        break;
    case fkPolynomial:
        // The order is clamped, so 9 becomes 7, and the 8 coefficients fill k0 to k7.
        poly(std::clamp(order, 1, 7));
        break;
    case fkGaussian:
        fit.GaussFit(k[0], k[1], r2, k[2]);
        break;
    case fkReciprocal:
        fit.ReciprocalYFit(k[0], k[1], r2);
        break;
    case fkHyperbolic:
        fit.HyperbolicFit(k[0], k[1], r2);
        break;
    case fkLogarithmic:
        fit.LogarithmicFit(k[0], k[1], r2);
        break;
    default:
        // Sine, cosine, the user model and unknown kinds are not fitted here. They return false
        // with k zeroed.
        return false;
    }
    Quality(fit, kind, order, k);
    return true;
}

// Fits p0·sin(p1·x + p2) + p3, or its cosine form, by minimizing the sum of squared residuals with
// AmoebaMinimize. The simplex starts from SineFitStartSimplex, and fallbackPeriod is passed on to
// it. The points are copied out first, read with indexes from 1 to NumberOfPoints.
void SimplexSineFit(bool cosine, const TCurveFit& fit, double fallbackPeriod, TFitParams& k)
{
    std::vector<double> xs, ys;
    for (int i = 1; i <= fit.NumberOfPoints(); ++i) {
        xs.push_back(fit.PointX(i));
        ys.push_back(fit.PointY(i));
    }
    matrx2 simplex = SineFitStartSimplex(xs, ys, fallbackPeriod, cosine);
    auto objective = [&](const DoubleArr& p) -> long double {
        long double sum = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            const long double arg = p[1] * xs[i] + p[2];
            const long double r = ys[i] - p[0] * (cosine ? std::cos(arg) : std::sin(arg)) - p[3];
            sum += r * r;
        }
        return sum;
    };
    DoubleArr values(simplex.size());
    int iterations = 0;
    // A restart from the best vertex lets the simplex settle where one run stops
    // at its step limit.
    int best = 0;
    for (int round = 0; round < 4; ++round) {
        best = AmoebaMinimize(objective, simplex, values, 5, 4, 4, 1e-24L, iterations);
        if (round == 3)
            break;
        const DoubleArr centre = simplex[static_cast<size_t>(best)];
        // The simplex is rebuilt around the best vertex. Vertex v changes only parameter v−1, by
        // 0.1% of its value, or by 1e-4 when the value is near zero. For example, 2.0 becomes
        // 2.002 and 0 becomes 0.0001.
        for (size_t v = 0; v < simplex.size(); ++v) {
            simplex[v] = centre;
            if (v > 0) {
                long double& p = simplex[v][v - 1];
                p += (std::fabs(p) > 1e-6L ? p * 1e-3L : 1e-4L);
            }
        }
    }
    k.fill(0);
    for (int i = 0; i < 4; ++i)
        k[static_cast<size_t>(i)] = static_cast<double>(simplex[static_cast<size_t>(best)][static_cast<size_t>(i)]);
    Quality(fit, cosine ? fkCosine : fkSine, 0, k);
}

// Returns false where the model has no value: a Gaussian with k2 = 0, a reciprocal with a zero
// denominator, the hyperbola at x = 0, the logarithm at x ≤ 0, and kinds not listed, the user
// model among them.
bool FitModelValue(int kind, const TFitParams& k, int order, double x, double& y)
{
    switch (kind) {
    case fkSine:
        y = k[0] * std::sin(k[1] * x + k[2]) + k[3];
        return true;
    case fkCosine:
        y = k[0] * std::cos(k[1] * x + k[2]) + k[3];
        return true;
    case fkExponential:
        // k0 is held as the logarithm of the factor. For example, k0 = ln 3 with k1 = 0 gives y =
        // 3, and FitResultsLine shows exp(k0).
        y = std::exp(k[1] * x + k[0]);
        return true;
    case fkGaussian:
        if (k[2] == 0)
            return false;
        y = k[0] * std::exp(-(x - k[1]) * (x - k[1]) / k[2]);
        return true;
    case fkParabolic:
        y = k[0] + k[1] * x + k[2] * x * x;
        return true;
    case fkReciprocal:
        if (k[0] + k[1] * x == 0)
            return false;
        y = 1.0 / (k[0] + k[1] * x);
        return true;
    case fkHyperbolic:
        if (x == 0)
            return false;
        y = k[0] + k[1] / x;
        return true;
    case fkLogarithmic:
        if (x <= 0)
            return false;
        y = k[0] + k[1] * std::log(x);
        return true;
    case fkPolynomial:
        y = PolyValue(k, order, x);
        return true;
    case fkLine:
        y = k[0] + k[1] * x;
        return true;
    default:
        return false;
    }
}

// Appends to the slot's vectors one sample for each pixel column of the primary x axis; it does
// not clear them first. With rangeLimited, a range lying wholly off the axis adds nothing, and a
// range that reaches past the axis ends is cut back to them. Without it, the whole axis is used.
// The comparisons are made in pixels.
void SampleFitCurve(TSerieManager& manager, int slot, int kind, const TFitParams& k, bool rangeLimited, double from,
                    double to, int order)
{
    TRtSeries* series = manager.SeriesOf(slot);
    TRtAxis* axis = manager.Graph()->PrimaryXAxis();
    if (!series || !axis || !series->XData() || !series->YData())
        return;
    const double s = axis->Start(), e = axis->Stop();
    if (rangeLimited) {
        if (axis->ValueToPixel(e) < axis->ValueToPixel(from) || axis->ValueToPixel(to) < axis->ValueToPixel(s))
            return;
        if (axis->ValueToPixel(from) < axis->ValueToPixel(s))
            from = s;
        if (axis->ValueToPixel(e) < axis->ValueToPixel(to))
            to = e;
    } else {
        from = s;
        to = e;
    }
    const int p0 = axis->ValueToPixel(from), p1 = axis->ValueToPixel(to);
    const int span = p1 - p0;
    if (span <= 0)
        return;
    TRtCustomRealVector& xs = *series->XData();
    TRtCustomRealVector& ys = *series->YData();
    TUserModel userModel;
    if (kind == fkUserModel) {
        std::string message;
        // A user model is compiled from the slot's FitModel text, and order must match its
        // parameter count, or nothing is drawn.
        if (!userModel.Compile(manager.Setting(slot).FitModel.toStdString(), message) ||
            userModel.ParameterCount() != order || order > kMaxUserModelParams)
            return;
        userModel.SetParameters(k.data());
    }
    for (int c = p0; c <= p1; ++c) {
        // Each column is mapped back to x linearly. For example, with p0 = 100, p1 = 300, from = 0
        // and to = 10, column 150 gives x = 2.5. Samples with no value are skipped.
        const double x = from + (to - from) * (c - p0) / span;
        double y = 0;
        if (kind == fkUserModel) {
            y = userModel.Value(x);
            if (!std::isfinite(y))
                continue;
        } else if (!FitModelValue(kind, k, order, x, y)) {
            continue;
        }
        xs.Add(x);
        ys.Add(y);
    }
    series->InvalidateData();
    manager.Graph()->update();
}

void RefitAll(TSerieManager& manager)
{
    // Each used slot holding a fitted series of a fit kind is cleared and sampled again from its
    // stored parameters over the current axis.
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        if (!manager.IsUsed(slot))
            continue;
        const TSerieSetting& record = manager.Setting(slot);
        TRtSeries* series = record.Series.data();
        if (!series || series->Tag() != TSerieManager::kFittedTag || !IsFitKind(record.FitKind))
            continue;
        manager.ClearSeriesData(slot, false);
        TFitParams k{};
        std::copy(record.Params.begin(), record.Params.end(), k.begin());
        SampleFitCurve(manager, slot, record.FitKind, k, record.RangeLimited, record.FitFrom, record.FitTo,
                       record.Order);
    }
}

int AddFitSeries(TSerieManager& manager, int kind, int order, bool rangeLimited, const TFitParams& k, double from,
                 double to, const QString& name)
{
    TRt2DGraph* graph = manager.Graph();
    TSerieSetting record;
    record.Removable = true;
    record.Parent = -99;
    // The name gets the first free suffix. For example, "Fit" is taken, then "Fit_1", then
    // "Fit_2".
    QString unique = name;
    for (int n = 1; manager.NameExists(unique); ++n)
        unique = name + QLatin1Char('_') + QString::number(n);
    record.Name = unique;
    std::copy(k.begin(), k.end(), record.Params.begin());
    record.FitKind = static_cast<std::uint8_t>(kind);
    record.Order = order;
    record.FitFrom = from;
    record.FitTo = to;
    record.TableAllowed = false;
    record.RangeLimited = rangeLimited;
    record.SetAllRights(false);
    record.RightRemove = true;
    // A fitted curve stands out from the data it fits: a colour no line has, two
    // pixels wide.
    record.LineColor = DistinctLineColor(manager);
    record.PointColor = record.LineColor;
    record.LineWidth = kFittedWidth;
    record.PointVisible = false;
    record.PointSize = 1;
    // The style is set both on the record and on the made series so that the two agree. The fitted
    // tag set at the end is what RefitAll and CanRefit look for. No points are added here.
    const TNewDataSeries made = manager.AddDataSeries(record, true);
    if (!made.Made())
        return -1;
    TRtDataSeries* series = made.Series;
    series->SetCaption(unique);
    series->LineStyle()->SetColor(record.LineColor);
    series->LineStyle()->SetVisible(true);
    series->LineStyle()->SetStyle(TRtLineStyle::psSolid);
    series->LineStyle()->SetWidth(kFittedWidth);
    series->PointStyle()->SetColor(record.PointColor);
    series->PointStyle()->SetVisible(false);
    series->PointStyle()->SetSize(1);
    series->SetXAxis(graph->PrimaryXAxis());
    series->SetYAxis(graph->PrimaryYAxis());
    series->SetXData(made.X);
    series->SetYData(made.Y);
    series->SetTag(TSerieManager::kFittedTag);
    return made.Slot;
}

bool CanRefit(const TSerieManager& manager, int slot)
{
    if (!manager.IsUsed(slot))
        return false;
    const TSerieSetting& record = manager.Setting(slot);
    const TRtSeries* series = record.Series.data();
    if (!series || series->Tag() != TSerieManager::kFittedTag || !IsFitKind(record.FitKind))
        return false;
    // The source is the record's Parent slot. It must be a used slot other than the fit itself,
    // and its series must have both X and Y data.
    const int source = record.Parent;
    return source >= 0 && source < TSerieManager::kSlots && source != slot && manager.IsUsed(source) &&
           manager.SeriesOf(source) && manager.SeriesOf(source)->XData() && manager.SeriesOf(source)->YData();
}

bool RefitOnRange(TSerieManager& manager, int slot, double from, double to)
{
    if (!CanRefit(manager, slot))
        return false;
    // A reversed range is swapped, and only finite source points strictly between the ends are
    // fitted; at least 2 must remain.
    if (to < from)
        std::swap(from, to);
    TSerieSetting& record = manager.Setting(slot);
    const int kind = record.FitKind;
    TRtSeries* source = manager.SeriesOf(record.Parent);
    std::vector<double> xs, ys;
    const int n = std::min(source->XData()->Count(), source->YData()->Count());
    for (int i = 0; i < n; ++i) {
        const double x = source->XData()->GetValue(i), y = source->YData()->GetValue(i);
        if (!(from < x && x < to) || !std::isfinite(x) || !std::isfinite(y))
            continue;
        if (kind == fkExponential) {
            // Fitted on the logarithms, as when it was made.
            if (y > 0) {
                xs.push_back(x);
                ys.push_back(std::log(y));
            }
            continue;
        }
        xs.push_back(x);
        ys.push_back(y);
    }
    if (xs.size() < 2)
        return false;
    TFitParams k{};
    std::vector<double> uncertainties;
    if (kind == fkUserModel) {
        TUserModel model;
        std::string message;
        if (!model.Compile(record.FitModel.toStdString(), message) || model.ParameterCount() != record.Order ||
            record.Order > kMaxUserModelParams)
            return false;
        // The user model starts from its stored parameters and must converge. k[8] receives rmse
        // squared, as Quality would have put there.
        const std::vector<double> start(record.Params.begin(), record.Params.begin() + record.Order);
        TFitResult result;
        if (FitUserModel(model, xs, ys, start, result) != TModelFitStatus::Converged)
            return false;
        std::copy(result.values.begin(), result.values.end(), k.begin());
        k[8] = result.rmse * result.rmse;
        k[9] = result.rmse;
        uncertainties = result.uncertainties;
    } else {
        TCurveFit fit;
        for (std::size_t i = 0; i < xs.size(); ++i)
            fit.AddPoint(xs[i], ys[i]);
        if (kind == fkSine || kind == fkCosine) {
            // The period the fit had is the best guess for the next range.
            const double w = record.Params[1];
            // The stored angular frequency gives the starting period. For example, w = 0.5 gives
            // 2π/0.5 ≈ 12.57; when w is 0, the width of the range is used instead.
            SimplexSineFit(kind == fkCosine, fit, w != 0 ? 2 * M_PI / std::fabs(w) : to - from, k);
        } else if (!LeastSquaresFit(kind, record.Order, fit, k)) {
            return false;
        }
        // Only the line, parabola and polynomial get uncertainties, from a separate polynomial
        // solve. Every other kind keeps an empty list, and a failed solve clears it.
        const int degree = kind == fkLine ? 1 : kind == fkParabolic ? 2 : kind == fkPolynomial ? record.Order : 0;
        TRtRealArray coefficients;
        if (degree > 0 && !SolvePolynomialLeastSquares(xs, ys, nullptr, degree, coefficients, &uncertainties))
            uncertainties.clear();
    }
    // Any non-finite value among k0 to k7 rejects the refit and leaves the record and its curve
    // unchanged.
    if (!std::all_of(k.begin(), k.begin() + 8, [](double v) { return std::isfinite(v); }))
        return false;
    std::copy(k.begin(), k.end(), record.Params.begin());
    record.FitFrom = from;
    record.FitTo = to;
    record.RangeLimited = true;
    record.FitUncertainties = uncertainties;
    manager.ClearSeriesData(slot, false);
    SampleFitCurve(manager, slot, kind, k, true, from, to, record.Order);
    return true;
}

std::vector<double> FitCurveValues(const TSerieManager& manager, int slot, const std::vector<double>& xs)
{
    // One value is returned for each x. Where the slot is unused, the user model fails to compile,
    // or the model has no value, the value is NaN.
    std::vector<double> ys(xs.size(), std::numeric_limits<double>::quiet_NaN());
    if (!manager.IsUsed(slot))
        return ys;
    const TSerieSetting& record = manager.Setting(slot);
    TFitParams k{};
    std::copy(record.Params.begin(), record.Params.end(), k.begin());
    if (record.FitKind == fkUserModel) {
        TUserModel model;
        std::string message;
        if (!model.Compile(record.FitModel.toStdString(), message) || model.ParameterCount() != record.Order ||
            record.Order > kMaxUserModelParams)
            return ys;
        model.SetParameters(k.data());
        for (std::size_t i = 0; i < xs.size(); ++i)
            ys[i] = model.Value(xs[i]);
        return ys;
    }
    for (std::size_t i = 0; i < xs.size(); ++i) {
        double y = 0;
        if (FitModelValue(record.FitKind, k, record.Order, xs[i], y))
            ys[i] = y;
    }
    return ys;
}

QString FitResultsLine(const TSerieSetting& record)
{
    std::vector<std::string> names;
    if (record.FitKind == fkUserModel) {
        TUserModel model;
        std::string message;
        if (model.Compile(record.FitModel.toStdString(), message))
            names = model.ParameterNames();
    }
    QStringList parts;
    const int count = FitParamCount(record.FitKind, record.Order);
    for (int i = 0; i < count && i < 8; ++i) {
        const std::size_t at = std::size_t(i);
        double v = record.Params[at];
        // The exponential's k0 is shown as exp(k0) and always without an uncertainty.
        const bool exponent = record.FitKind == fkExponential && i == 0;
        if (exponent)
            v = std::exp(v);
        const double u = at < record.FitUncertainties.size() ? record.FitUncertainties[at] : NAN;
        // As the parameter page: an uncertainty at the rounding level of the value is noise.
        const bool shown = std::isfinite(u) && u > 1e-12 * std::fabs(v) && !exponent;
        // Parameters are named by the user model when it compiles, otherwise k0, k1 and so on.
        // Params[9] holds the root mean square residual.
        parts << (at < names.size() ? QString::fromStdString(names[at]) : QStringLiteral("k%1").arg(i)) +
                     QStringLiteral(" = ") + ValueWithUncertainty(v, shown ? u : NAN);
    }
    if (std::isfinite(record.Params[9]))
        parts << QStringLiteral("RMSE = ") + ShownNumber(QString::number(record.Params[9], 'g', 3));
    return parts.join(QStringLiteral(", "));
}

QString ValueWithUncertainty(double value, double uncertainty)
{
    if (!std::isfinite(uncertainty) || uncertainty <= 0)
        return ShownNumber(QString::number(value, 'g', 6));
    // The decimals follow the first significant digit of the uncertainty, so that it keeps two
    // digits. For example, u = 0.034 has log10 ≈ −1.47, floor −2, which gives 3 decimals, so
    // 1.234567 shows as "1.235 ± 0.034". For u = 25 the decimals clamp to 0, which gives "1 ± 25".
    const int decimals = std::clamp(1 - int(std::floor(std::log10(uncertainty))), 0, 15);
    return ShownNumber(QString::number(value, 'f', decimals)) + QStringLiteral(" ± ") +
           ShownNumber(QString::number(uncertainty, 'f', decimals));
}

QString FitCurveName(int kind, int order)
{
    const TLanguageTexts& t = LangTexts();
    switch (kind) {
    case fkSine:
        return QStringLiteral("sin");
    case fkCosine:
        return QStringLiteral("cos");
    case fkExponential:
        return t.cExp;
    case fkGaussian:
        return t.cGaussian;
    case fkParabolic:
        return t.cParabolic;
    case fkReciprocal:
        return t.cReciprocal;
    case fkHyperbolic:
        return t.cHyperbolic;
    case fkLogarithmic:
        return t.cLogarithmic;
    case fkPolynomial:
        // The polynomial's name carries its order. For example, order 3 appends "3".
        return t.cPolynomial + QString::number(order);
    case fkLine:
        return t.cLINE;
    case fkUserModel:
        return t.cUserModel;
    default:
        return {};
    }
}

QString FitFormula(int kind, int order)
{
    switch (kind) {
    case fkSine:
        return QStringLiteral("y=k0*sin(k1*x+k2)+k3");
    case fkCosine:
        return QStringLiteral("y=k0*cos(k1*x+k2)+k3");
    case fkExponential:
        return QStringLiteral("y=k0*Exp(k1*x)");
    case fkGaussian:
        return QStringLiteral("y = k0*exp(-sqr(x-k1)/k2)");
    case fkParabolic:
        return QStringLiteral("y = k0+k1*x+k2*x^2");
    case fkReciprocal:
        return QStringLiteral("y = 1/(k0 + k1*x)");
    case fkHyperbolic:
        return QStringLiteral("y = k0 + k1/x");
    case fkLogarithmic:
        return QStringLiteral("y = k0 + k1*ln(x)");
    // Both %1 markers take the index. For example, order 2 gives "y = k0*x^0 + k1*x^1 + k2*x^2".
    case fkPolynomial: {
        QStringList terms;
        for (int i = 0; i <= order; ++i)
            terms << QStringLiteral("k%1*x^%1").arg(i);
        return QStringLiteral("y = ") + terms.join(QStringLiteral(" + "));
    }
    case fkLine:
        return QStringLiteral("y = k0+k1*x");
    default:
        return {};
    }
}

int FitParamCount(int kind, int order)
{
    switch (kind) {
    case fkSine:
    case fkCosine:
        return 4;
    case fkGaussian:
    case fkParabolic:
        return 3;
    case fkPolynomial:
        // A polynomial has order + 1 parameters, capped at the 8 places that hold them.
        return std::min(order + 1, 8);
    case fkUserModel:
        return std::clamp(order, 0, kMaxUserModelParams);
    default:
        // The remaining fit kinds have two parameters, and anything that is not a fit kind has
        // none.
        return IsFitKind(kind) ? 2 : 0;
    }
}

QString FitValueText(double value)
{
    // The value is formatted as fixed through FloatToStrF and then passed through ShownNumber, as
    // the other numbers here are.
    return ShownNumber(FloatToStrF(value, TFloatFormat::ffFixed, 10, 4));
}

} // namespace qlx
