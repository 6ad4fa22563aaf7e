// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The fit models of the chart controller: the parameters from the points of a
// curve-fit component, the model's value, the sampled curve kept across the view,
// and the texts of the parameter page. Main thread only.

#include <QString>

#include <array>
#include <vector>

namespace qlx {

class TCurveFit;
class TSerieManager;
struct TSerieSetting;

enum TFitKind : int {
    fkSine = 3,
    fkCosine = 4,
    fkExponential = 7,
    fkGaussian = 10,
    fkParabolic = 11,
    fkReciprocal = 12,
    fkHyperbolic = 13,
    fkLogarithmic = 14,
    fkPolynomial = 15,
    fkLine = 16,
    // A model the user wrote; its text is the record's FitModel, Order its
    // number of coefficients.
    fkUserModel = 17,
};

using TFitParams = std::array<double, 10>;

bool IsFitKind(int kind);
// The linear-algebra models: k0..kn from the points of `fit`, k8 the mean square of
// the residuals and k9 its root. False for the simplex kinds.
bool LeastSquaresFit(int kind, int order, const TCurveFit& fit, TFitParams& k);
// The simplex models y = k0·sin(k1·x + k2) + k3 (cosine likewise), started from the
// data with fallbackPeriod when the data show no period. k8 and k9 as above.
void SimplexSineFit(bool cosine, const TCurveFit& fit, double fallbackPeriod, TFitParams& k);
// The most coefficients a user model may have: k8 and k9 hold its quality.
constexpr int kMaxUserModelParams = 8;
// The model's value at x; false where it is undefined (and for user models,
// whose text is needed: see SampleFitCurve).
bool FitModelValue(int kind, const TFitParams& k, int order, double x, double& y);

// One point per pixel column of the visible part of [from, to] (or of the whole
// visible range when not range limited), appended to the curve in `slot`.
void SampleFitCurve(TSerieManager& manager, int slot, int kind, const TFitParams& k, bool rangeLimited, double from,
                    double to, int order);
// Resamples every fitted curve the manager holds.
void RefitAll(TSerieManager& manager);
// A new fitted curve in a slot of its own; -1 when none is free.
int AddFitSeries(TSerieManager& manager, int kind, int order, bool rangeLimited, const TFitParams& k, double from,
                 double to, const QString& name);

// The fit in `slot` made again on the points of the line it was made from (its
// Parent) with from < x < to, drawn over that range: the same model, started where
// the fit stood. False, and the fit left as it was, when it has no such line or
// the new range gives no fit.
bool RefitOnRange(TSerieManager& manager, int slot, double from, double to);
// Whether the fit in `slot` can follow a new range (it knows its line).
bool CanRefit(const TSerieManager& manager, int slot);
// The value of the fit in `slot` at each x (NaN where it has none).
std::vector<double> FitCurveValues(const TSerieManager& manager, int slot, const std::vector<double>& xs);

// The fit's results on one line, "k1 = 2.013 ± 0.004, …, RMSE = 0.02", for the
// legend.
QString FitResultsLine(const TSerieSetting& record);
// A value with its standard uncertainty as a lab report writes it: the
// uncertainty to two significant digits, the value to the same decimal place
// ("9.791 ± 0.041"); the value alone (six digits) without an uncertainty.
QString ValueWithUncertainty(double value, double uncertainty);

QString FitCurveName(int kind, int order);
QString FitFormula(int kind, int order);
// How many parameters the parameter page lists.
int FitParamCount(int kind, int order);
// A parameter or quality value as the parameter page writes it.
QString FitValueText(double value);

} // namespace qlx
