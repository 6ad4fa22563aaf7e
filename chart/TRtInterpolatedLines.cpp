#include "TRtInterpolatedLines.h"

#include "RtSecondaryAxis.h"
#include "TRtAxis.h"

#include <cmath>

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
    WriteExtremumKeys(list, section, GetPointListA(), GetPointListB());
}

void TRtInterpolatedFunction::ComputeRunningIntegral()
{
    const TRtRealArray xs = DisplayGrid();
    TRtRealArray ys;
    Interpolator().RunningIntegral(xs, ys);
    SetCurve(xs, ys);
}

// ---------------------------------------------------------------- Akima function

TRtAkimaFunction::TRtAkimaFunction(QObject* owner)
    : TRtInterpolatedFunction(std::make_unique<TRtAkima>(), owner)
{ }

void TRtAkimaFunction::SetDoSmoothing(bool on)
{
    if (on == Akima().DoSmoothing)
        return;
    SaveUndo();
    Akima().DoSmoothing = on;
    if (Akima().SmoothRange != 0)
        BindParentData();
}

void TRtAkimaFunction::SetSmoothRange(double range)
{
    if (range == Akima().SmoothRange)
        return;
    SaveUndo();
    Akima().DoSmoothing = true;
    Akima().SmoothRange = range;
    BindParentData();
}

void TRtAkimaFunction::SetupAkima()
{
    Akima().LogSmoothing = XAxisLog();
    if (!XSource() || !YSource())
        return;
    Akima().Setup(*XSource(), *YSource(), CalculationStart(), CalculationStop(), GetWeight());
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
    SaveUndo();
    const bool enabled = recorder && recorder->Enabled();
    if (recorder)
        recorder->SetEnabled(false);
    LeaveParent();
    StoreParent(parent);
    if (parent) {
        BindOutputVectors();
        SetXAxis(parent->XAxis());
        if (recorder)
            recorder->SetEnabled(enabled);
        if (!IsComponentLoading(this) && !YAxis()) {
            bool wasSlave = false;
            if (AssignSecondaryAxis(this, XAxis() ? ComponentOwner(XAxis()) : nullptr, true, wasSlave))
                m_wasSlave = wasSlave;
        }
        JoinParentChildren();
        BindParentData();
    }
    if (recorder) {
        recorder->SetEnabled(enabled);
        recorder->EndGroup();
    }
}

void TRtInterpolatedSecondary::UpdateRanges(int first, int last)
{
    TRtCalculatedSeries::UpdateRanges(first, last);
    WidenYRange(*this, first, last, YRange());
}

// ---------------------------------------------------------------- derivative and integral

void TRtDifferential::ComputeParameters()
{
    SetupAkima();
    Interpolator().FindSlopeExtrema();
}

void TRtIntegral::ComputeParameters()
{
    SetupAkima();
}

void TRtIntegral::ComputeCurve()
{
    ComputeRunningIntegral();
}

} // namespace qlx
