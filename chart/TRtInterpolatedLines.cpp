// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtInterpolatedLines.h"

#include "RtSecondaryAxis.h"
#include "TRtAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qlx {

// ---------------------------------------------------------------- interpolated function

TRtInterpolatedFunction::TRtInterpolatedFunction(std::unique_ptr<TRtIntPolynom> interpolator, QObject* owner)
    : TRtCalculatedSeries(owner)
    , m_interpolator(std::move(interpolator))
{ }

TRtInterpolatedFunction::~TRtInterpolatedFunction() = default;

void TRtInterpolatedFunction::WriteResults(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::WriteResults(list, section);
    // Lists A and B come from subclass overrides; the base class returns two empty lists.
    WriteExtremumKeys(list, section, GetPointListA(), GetPointListB());
}

void TRtInterpolatedFunction::ComputeRunningIntegral()
{
    const TRtRealArray xs = DisplayGrid();
    TRtRealArray ys;
    // The xs are the display grid points, and ys receives one integral value per grid point.
    Interpolator().RunningIntegral(xs, ys);
    SetCurve(xs, ys);
}

// ---------------------------------------------------------------- Akima function

TRtAkimaFunction::TRtAkimaFunction(QObject* owner)
    : TRtInterpolatedFunction(std::make_unique<TRtAkima>(), owner)
{ }

void TRtAkimaFunction::SetDoSmoothing(bool on)
{
    // An unchanged flag returns early, with no undo step and no rebinding.
    if (on == Akima().DoSmoothing)
        return;
    SaveUndo();
    Akima().DoSmoothing = on;
    // While SmoothRange is 0, switching the flag does not rebind the parent data.
    if (Akima().SmoothRange != 0)
        BindParentData();
}

void TRtAkimaFunction::SetSmoothRange(double range)
{
    if (range == Akima().SmoothRange)
        return;
    SaveUndo();
    // Setting a range also turns smoothing on, so for example SetSmoothRange(2) on an unsmoothed
    // line enables smoothing.
    Akima().DoSmoothing = true;
    Akima().SmoothRange = range;
    BindParentData();
}

void TRtAkimaFunction::SetupAkima()
{
    // Set before the source check, so the log setting follows the axis even when there is no data
    // yet.
    Akima().LogSmoothing = XAxisLog();
    if (!XSource() || !YSource())
        return;
    Akima().Setup(*XSource(), *YSource(), CalculationStart(), CalculationStop(), GetWeight());
}

void TRtAkimaFunction::SetupStretches()
{
    // Cleared first, so that a parent with no breaks leaves the list empty and the unbroken path
    // is taken.
    m_stretches.clear();
    const TRtNotCalculatedSeries* parent = ParentSeries();
    const TRtCustomRealVector* x = XSource();
    if (!parent || !x || !YSource() || parent->Breaks().empty())
        return;
    std::vector<int> bounds = {0};
    // Only breaks that rise strictly and lie inside the data are kept. With Breaks {3, 3, 10} and
    // 8 points, bounds become {0, 3, 8}, giving stretches over points 0–2 and 3–7.
    for (const int b : parent->Breaks())
        if (b > bounds.back() && b < x->Count())
            bounds.push_back(b);
    bounds.push_back(x->Count());
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        TStretch stretch;
        // Each stretch runs from its first to its last X, cut to the calculation range.
        stretch.From = std::max(x->GetValue(bounds[k]), CalculationStart());
        stretch.To = std::min(x->GetValue(bounds[k + 1] - 1), CalculationStop());
        // A stretch left empty or reduced to a single X by the cut, or one with a NaN end, is
        // dropped.
        if (!(stretch.From < stretch.To))
            continue;
        // Each spline copies the main spline's smoothing settings so that every stretch is
        // smoothed alike.
        stretch.Spline = std::make_unique<TRtAkima>();
        stretch.Spline->LogSmoothing = Akima().LogSmoothing;
        stretch.Spline->DoSmoothing = Akima().DoSmoothing;
        stretch.Spline->SmoothRange = Akima().SmoothRange;
        try {
            stretch.Spline->Setup(*x, *YSource(), stretch.From, stretch.To, GetWeight());
        } catch (const std::exception&) {
            // Too few points between two pauses for a spline: nothing drawn there.
            continue;
        }
        m_stretches.push_back(std::move(stretch));
    }
    // A break that leaves no stretch keeps the curve empty rather than joined.
    if (m_stretches.empty())
        m_stretches.push_back(TStretch{});
}

void TRtAkimaFunction::SampleStretches(
    const std::function<void(const TStretch&, const TRtRealArray&, TRtRealArray&)>& sample)
{
    const TRtRealArray grid = DisplayGrid();
    TRtRealArray xs, ys;
    std::vector<int> breaks;
    for (const TStretch& stretch : m_stretches) {
        if (!stretch.Spline)
            continue;
        TRtRealArray part;
        // Grid points on either end of a stretch are included.
        for (const double x : grid)
            if (stretch.From <= x && x <= stretch.To)
                part.push_back(x);
        if (part.empty())
            continue;
        TRtRealArray values;
        sample(stretch, part, values);
        // Each later stretch begins a break at its first index. Stretches yielding 4 and 3 points
        // give xs of size 7 and breaks {4}.
        if (!xs.empty())
            breaks.push_back(static_cast<int>(xs.size()));
        xs.insert(xs.end(), part.begin(), part.end());
        // A short values array is padded with NaN and a long one is cut, so xs and ys stay the
        // same length.
        values.resize(part.size(), std::numeric_limits<double>::quiet_NaN());
        ys.insert(ys.end(), values.begin(), values.end());
    }
    SetCurve(xs, ys);
    SetBreaks(std::move(breaks));
}

void TRtAkimaFunction::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::SaveToIni(list, section);
    list.WriteBool(section, QStringLiteral("DoSmoothing"), Akima().DoSmoothing);
    list.WriteFloat(section, QStringLiteral("SmoothM"), Akima().SmoothRange);
}

void TRtAkimaFunction::LoadFromIni(const QStringList& strings, const QString& section)
{
    IRtUndoRecorder* recorder = UndoStack();
    if (recorder)
        recorder->BeginGroup();
    TRtCalculatedSeries::LoadFromIni(strings, section);
    // The fields are set directly rather than through the setters, so loading records no undo step
    // and does not rebind the parent data.
    Akima().DoSmoothing = IniReadBool(strings, section, QStringLiteral("DoSmoothing"), false);
    Akima().SmoothRange = IniReadFloat(strings, section, QStringLiteral("SmoothM"), 0);
    if (recorder)
        recorder->EndGroup();
}

// ---------------------------------------------------------------- interpolated line

void TRtInterpolatedLine::ComputeParameters()
{
    SetupAkima();
    Interpolator().FindExtrema();
}

// ---------------------------------------------------------------- on a secondary axis

TRtInterpolatedSecondary::~TRtInterpolatedSecondary()
{
    // If assigning the secondary axis found it was a slave axis, that flag is given back when this
    // series goes away.
    if (m_wasSlave && YAxis())
        YAxis()->SetIsSlaveAxis(true);
}

void TRtInterpolatedSecondary::SetParentSeries(TRtNotCalculatedSeries* parent)
{
    if (parent == ParentSeries())
        return;
    IRtUndoRecorder* recorder = UndoStack();
    if (recorder)
        recorder->BeginGroup();
    // This undo step is taken while the recorder is still enabled. The recorder is then switched
    // off so that leaving and storing the parent are not recorded separately.
    SaveUndo();
    const bool enabled = recorder && recorder->Enabled();
    if (recorder)
        recorder->SetEnabled(false);
    LeaveParent();
    StoreParent(parent);
    if (parent) {
        BindOutputVectors();
        SetXAxis(parent->XAxis());
        // Recording is switched back on before the axis is assigned, so the axis change is part of
        // the undo group.
        if (recorder)
            recorder->SetEnabled(enabled);
        if (!IsComponentLoading(this) && !YAxis()) {
            bool wasSlave = false;
            // m_wasSlave changes only when the assignment succeeds.
            if (AssignSecondaryAxis(this, XAxis() ? ComponentOwner(XAxis()) : nullptr, true, wasSlave))
                m_wasSlave = wasSlave;
        }
        JoinParentChildren();
        BindParentData();
    }
    // Restored again here to cover the null-parent path, which skips the earlier restore.
    if (recorder) {
        recorder->SetEnabled(enabled);
        recorder->EndGroup();
    }
}

void TRtInterpolatedSecondary::UpdateRanges(int first, int last)
{
    TRtCalculatedSeries::UpdateRanges(first, last);
    // The base ranges are widened by this curve's Y range, which the secondary axis then spans.
    WidenYRange(*this, first, last, YRange());
}

// ---------------------------------------------------------------- derivative and integral

void TRtDifferential::ComputeParameters()
{
    SetupAkima();
    Interpolator().FindSlopeExtrema();
    SetupStretches();
}

void TRtDifferential::ComputeCurve()
{
    // Without stretches, breaks left over from an earlier broken parent are cleared and the whole
    // spline is sampled.
    if (Stretches().empty()) {
        ClearBreaks();
        TRtAkimaFunction::ComputeCurve();
        return;
    }
    SampleStretches([](const TStretch& stretch, const TRtRealArray& xs, TRtRealArray& ys) {
        ys.reserve(xs.size());
        for (const double x : xs)
            ys.push_back(stretch.Spline->Derivative(x));
    });
}

void TRtIntegral::ComputeParameters()
{
    SetupAkima();
    SetupStretches();
}

void TRtIntegral::ComputeCurve()
{
    if (Stretches().empty()) {
        ClearBreaks();
        ComputeRunningIntegral();
        return;
    }
    // The area of each stretch adds to the sum of those before it; a gap adds none.
    double carried = 0;
    SampleStretches([&carried](const TStretch& stretch, const TRtRealArray& xs, TRtRealArray& ys) {
        stretch.Spline->RunningIntegral(xs, ys);
        for (double& y : ys)
            y += carried;
        // A stretch with no values leaves the carried sum unchanged.
        if (!ys.empty())
            carried = ys.back();
    });
}

} // namespace qlx
