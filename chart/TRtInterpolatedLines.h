// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtCalculatedSeries.h"
#include "chart/math/TRtAkima.h"

#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TRtAxis;

// A calculated series built on a piecewise-cubic interpolator, with two lists of
// special points of its curve (minima and maxima of what it draws).
class TRtInterpolatedFunction : public TRtCalculatedSeries {
    Q_OBJECT
public:
    TRtInterpolatedFunction(std::unique_ptr<TRtIntPolynom> interpolator, QObject* owner);
    ~TRtInterpolatedFunction() override;

    TRtIntPolynom& Interpolator() const { return *m_interpolator; }
    virtual TRtRealPosArray GetPointListA() const { return {}; }
    virtual TRtRealPosArray GetPointListB() const { return {}; }
    // The base keys, then the extremum keys of lists A and B.
    void WriteResults(TRtIniList& list, const QString& section) override;

protected:
    // The running integral of the interpolator from the display start, per pixel.
    void ComputeRunningIntegral();

private:
    std::unique_ptr<TRtIntPolynom> m_interpolator;
};

// On the Akima spline through the parent's points, optionally smoothed.
class TRtAkimaFunction : public TRtInterpolatedFunction {
    Q_OBJECT
    Q_PROPERTY(bool DoSmoothing READ DoSmoothing WRITE SetDoSmoothing)
    Q_PROPERTY(double SmoothRange READ SmoothRange WRITE SetSmoothRange)
public:
    explicit TRtAkimaFunction(QObject* owner = nullptr);

    TRtAkima& Akima() const { return static_cast<TRtAkima&>(Interpolator()); }
    bool DoSmoothing() const { return Akima().DoSmoothing; }
    void SetDoSmoothing(bool on);
    double SmoothRange() const { return Akima().SmoothRange; }
    void SetSmoothRange(double range);

    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    // Smoothing over lg X on a logarithmic X axis, then the spline over the range.
    void SetupAkima();
    // A parent line broken where a run was paused: one spline per unbroken stretch,
    // so that no value is drawn from points either side of a gap. Empty when the
    // parent has no break.
    struct TStretch {
        double From = 0, To = 0;
        std::unique_ptr<TRtAkima> Spline;
    };
    void SetupStretches();
    const std::vector<TStretch>& Stretches() const { return m_stretches; }
    // The display grid cut into the stretches: the points inside each, and this
    // curve broken between them. `sample` fills the values of one stretch's points.
    void SampleStretches(const std::function<void(const TStretch&, const TRtRealArray&, TRtRealArray&)>& sample);

private:
    std::vector<TStretch> m_stretches;
};

// The Akima spline itself, sampled once per pixel.
class TRtInterpolatedLine : public TRtAkimaFunction {
    Q_OBJECT
public:
    using TRtAkimaFunction::TRtAkimaFunction;
    QString CalculationID() const override { return QStringLiteral("Interpolation"); }
    QString FormulaText() const override { return QStringLiteral("Interpolation"); }
    double FunctionValue(double x) override { return Interpolator().Value(x); }
    TRtRealPosArray GetPointListA() const override { return Interpolator().Minima; }
    TRtRealPosArray GetPointListB() const override { return Interpolator().Maxima; }

protected:
    void ComputeParameters() override;
};

// Drawn against a vertical axis of its own, which ranges over the curve.
class TRtInterpolatedSecondary : public TRtAkimaFunction {
    Q_OBJECT
public:
    using TRtAkimaFunction::TRtAkimaFunction;
    ~TRtInterpolatedSecondary() override;
    bool OnSecondaryAxis() const override { return true; }

    void SetParentSeries(TRtNotCalculatedSeries* parent) override;
    void UpdateRanges(int first, int last) override;

private:
    bool m_wasSlave = false;
};

// The slope of the Akima spline, analytically, once per pixel.
class TRtDifferential : public TRtInterpolatedSecondary {
    Q_OBJECT
public:
    using TRtInterpolatedSecondary::TRtInterpolatedSecondary;
    QString CalculationID() const override { return QStringLiteral("Differentiation"); }
    QString FormulaText() const override { return QStringLiteral("Differentiation"); }
    double FunctionValue(double x) override { return Interpolator().Derivative(x); }
    TRtRealPosArray GetPointListA() const override { return Interpolator().SlopeMinima; }
    TRtRealPosArray GetPointListB() const override { return Interpolator().SlopeMaxima; }

protected:
    void ComputeParameters() override;
    void ComputeCurve() override;
};

// The exact running integral of the Akima spline from the display start.
class TRtIntegral : public TRtInterpolatedSecondary {
    Q_OBJECT
public:
    using TRtInterpolatedSecondary::TRtInterpolatedSecondary;
    QString CalculationID() const override { return QStringLiteral("Integration"); }
    QString FormulaText() const override { return QStringLiteral("Integration"); }
    TRtRealPosArray GetPointListA() const override { return Interpolator().IntegralMinima; }
    TRtRealPosArray GetPointListB() const override { return Interpolator().IntegralMaxima; }

protected:
    void ComputeParameters() override;
    void ComputeCurve() override;
    // A zoom does not move where the integral starts: no re-sampling.
    void RecomputeCurve() override { }
};

} // namespace qlx
