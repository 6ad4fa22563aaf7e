// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtApproxSplineLines.h"

#include "RtSecondaryAxis.h"
#include "TRtAxis.h"

namespace qlx {

// ---------------------------------------------------------------- spline function

TRtApproxSplineFunction::TRtApproxSplineFunction(QObject* owner)
    : TRtInterpolatedFunction(std::make_unique<TRtApproxSpline>(), owner)
{ }

void TRtApproxSplineFunction::SetWeightFactor(double value)
{
    const double stored = (std::isnan(value) || value <= 0) ? 1e-300 : value;
    // An unchanged value returns before SaveUndo, so setting the same factor records no undo step
    // and does not rebind the parent data.
    if (stored == Spline().WeightFactor())
        return;
    SaveUndo();
    Spline().SetWeightFactor(stored);
    // Called after the spline holds the new factor, so the rebinding works with it.
    BindParentData();
}

void TRtApproxSplineFunction::SetupSpline()
{
    // Without both sources there is nothing to fit, and the spline keeps its previous setup.
    if (!XSource() || !YSource())
        return;
    Spline().Setup(*XSource(), *YSource(), CalculationStart(), CalculationStop(), GetWeight());
}

void TRtApproxSplineFunction::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::SaveToIni(list, section);
    list.WriteFloat(section, QStringLiteral("WeightFactor"), Spline().WeightFactor());
}

void TRtApproxSplineFunction::LoadFromIni(const QStringList& strings, const QString& section)
{
    // Grouping makes the base load and the weight change a single undo step. A missing
    // WeightFactor key reads as 1.
    IRtUndoRecorder* recorder = UndoStack();
    if (recorder)
        recorder->BeginGroup();
    TRtCalculatedSeries::LoadFromIni(strings, section);
    SetWeightFactor(IniReadFloat(strings, section, QStringLiteral("WeightFactor"), 1));
    if (recorder)
        recorder->EndGroup();
}

// ---------------------------------------------------------------- line

void TRtApproxSplineLine::ComputeParameters()
{
    SetupSpline();
    Interpolator().FindExtrema();
}

// ---------------------------------------------------------------- on a secondary axis

TRtApproxSplineSecondary::~TRtApproxSplineSecondary()
{
    // Gives the Y axis back the slave flag that it had when AssignSecondaryAxis assigned it to
    // this series.
    if (m_wasSlave && YAxis())
        YAxis()->SetIsSlaveAxis(true);
}

void TRtApproxSplineSecondary::SetParentSeries(TRtNotCalculatedSeries* parent)
{
    if (parent == ParentSeries())
        return;
    // Detaches from the old parent's Children first, so no parent lists this series after it
    // moves.
    if (ParentSeries())
        ParentSeries()->Children().removeAll(this);
    StoreParent(parent);
    if (!parent)
        return;
    SetXAxis(parent->XAxis());
    // An axis is assigned only outside component loading and only when no Y axis is set yet.
    if (!IsComponentLoading(this) && XAxis() && !YAxis()) {
        bool wasSlave = false;
        if (AssignSecondaryAxis(this, ComponentOwner(this), false, wasSlave))
            m_wasSlave = wasSlave;
    }
    BindOutputVectors();
    // The contains check keeps this series from appearing twice in the parent's Children.
    if (!parent->Children().contains(this))
        parent->Children().append(this);
    BindParentData();
}

void TRtApproxSplineSecondary::UpdateRanges(int first, int last)
{
    TRtCalculatedSeries::UpdateRanges(first, last);
    // The Y range is widened after the base update, so the own axis covers the computed values.
    WidenYRange(*this, first, last, YRange());
}

// ---------------------------------------------------------------- derivative and integral

void TRtASplineDifferential::ComputeParameters()
{
    SetupSpline();
    // The derivative uses the slope extrema as its point lists.
    Interpolator().FindSlopeExtrema();
}

void TRtASplineIntegral::ComputeParameters()
{
    SetupSpline();
}

void TRtASplineIntegral::ComputeCurve()
{
    // The curve is the running integral rather than per-x FunctionValue samples.
    ComputeRunningIntegral();
}

} // namespace qlx
