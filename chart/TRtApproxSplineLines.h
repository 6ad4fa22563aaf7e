// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtInterpolatedLines.h"
#include "chart/math/TRtApproxSpline.h"

namespace qlx {

// On the smoothing spline through the parent's points: WeightFactor balances
// closeness to the points against curvature.
class TRtApproxSplineFunction : public TRtInterpolatedFunction {
    Q_OBJECT
    Q_PROPERTY(double WeightFactor READ WeightFactor WRITE SetWeightFactor)
public:
    explicit TRtApproxSplineFunction(QObject* owner = nullptr);

    TRtApproxSpline& Spline() const { return static_cast<TRtApproxSpline&>(Interpolator()); }
    double WeightFactor() const { return Spline().WeightFactor(); }
    // 0, negative or NaN is stored as 1e-300.
    void SetWeightFactor(double value);

    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    void SetupSpline();
};

// The smoothing spline itself, sampled once per pixel.
class TRtApproxSplineLine : public TRtApproxSplineFunction {
    Q_OBJECT
public:
    using TRtApproxSplineFunction::TRtApproxSplineFunction;
    QString CalculationID() const override { return QStringLiteral("Approximative Spline"); }
    QString FormulaText() const override { return QStringLiteral("Interpolation"); }
    double FunctionValue(double x) override { return Interpolator().Value(x); }
    TRtRealPosArray GetPointListA() const override { return Interpolator().Minima; }
    TRtRealPosArray GetPointListB() const override { return Interpolator().Maxima; }

protected:
    void ComputeParameters() override;
};

// Drawn against a vertical axis of its own, which ranges over the curve.
class TRtApproxSplineSecondary : public TRtApproxSplineFunction {
    Q_OBJECT
public:
    using TRtApproxSplineFunction::TRtApproxSplineFunction;
    ~TRtApproxSplineSecondary() override;
    bool OnSecondaryAxis() const override { return true; }

    void SetParentSeries(TRtNotCalculatedSeries* parent) override;
    void UpdateRanges(int first, int last) override;

private:
    bool m_wasSlave = false;
};

// The slope of the smoothing spline.
class TRtASplineDifferential : public TRtApproxSplineSecondary {
    Q_OBJECT
public:
    using TRtApproxSplineSecondary::TRtApproxSplineSecondary;
    QString CalculationID() const override { return QStringLiteral("Approximative Spline Differentiation"); }
    QString FormulaText() const override { return QStringLiteral("Differentiation"); }
    double FunctionValue(double x) override { return Interpolator().Derivative(x); }
    TRtRealPosArray GetPointListA() const override { return Interpolator().SlopeMinima; }
    TRtRealPosArray GetPointListB() const override { return Interpolator().SlopeMaxima; }

protected:
    void ComputeParameters() override;
};

// The running integral of the smoothing spline from the display start.
class TRtASplineIntegral : public TRtApproxSplineSecondary {
    Q_OBJECT
public:
    using TRtApproxSplineSecondary::TRtApproxSplineSecondary;
    QString CalculationID() const override { return QStringLiteral("Approximative Spline Integral"); }
    QString FormulaText() const override { return QStringLiteral("Integration"); }
    TRtRealPosArray GetPointListA() const override { return Interpolator().IntegralMinima; }
    TRtRealPosArray GetPointListB() const override { return Interpolator().IntegralMaxima; }

protected:
    void ComputeParameters() override;
    void ComputeCurve() override;
    void RecomputeCurve() override { }
};

} // namespace qlx
