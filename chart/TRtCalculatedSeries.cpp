// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtCalculatedSeries.h"

#include "RtIniStyles.h"
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/RtCurveGrid.h"
#include "chart/math/RtMessages.h"
#include "chart/math/TRtIndexer.h"
#include "chart/math/TRtLiveVector.h"

#include <QGuiApplication>

#include <cmath>

namespace qlx {

// Listens to the parent's data and weight vectors on the series' behalf: the
// series' own output vectors report to the series itself, and a change of the
// parent's data must not be confused with the series writing its curve.
class TRtCalculatedSeries::ParentWatch : public IRtVectorUser {
public:
    explicit ParentWatch(TRtCalculatedSeries* series)
        : m_series(series)
    { }
    // Both a data change and a weight change of the parent rebind all the parent's data. The bool
    // argument is ignored.
    void MarkSeriesChanged(bool) override { m_series->BindParentData(); }
    void WeightChanged() override { m_series->BindParentData(); }

    // QPointers, so vectors destroyed while watched read as null and Unwatch skips them.
    QPointer<TRtCustomRealVector> X, Y, W;

private:
    // Raw back pointer. The watch is owned by the series through m_watch and does not outlive it.
    TRtCalculatedSeries* m_series;
};

namespace {

// The busy cursor for the length of a recalculation, restored on every way out.
class BusyCursor {
public:
    BusyCursor()
    {
        // In a bare QCoreApplication, m_on stays false and neither cursor call is made, so set and
        // restore always pair up.
        m_on = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    // Not copyable, so each override cursor is restored exactly once.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_on = false;
};

bool IsLogScaling(const TRtAxis* axis)
{
    // Both AxLog and AxLogEE count as logarithmic. A null axis counts as linear.
    return axis && (axis->Scaling() == AxLog || axis->Scaling() == AxLogEE);
}

} // namespace

TRtCalculatedSeries::TRtCalculatedSeries(QObject* owner)
    : TRtSeries(owner)
    , m_outX(new TRtLiveVector(this))
    , m_outY(new TRtLiveVector(this))
    , m_watch(std::make_unique<ParentWatch>(this))
{ }

TRtCalculatedSeries::~TRtCalculatedSeries()
{
    // Unwatch comes first so the parent's vectors stop calling back into a series being destroyed.
    Unwatch();
    if (m_parent) {
        m_parent->Children().removeAll(this);
        m_parent->RefreshLegends();
    }
    // The list is copied and then cleared before it is walked. A label that detaches itself during
    // SetResultSource finds an empty list rather than changing the one being iterated.
    const QList<QPointer<TRtResultLabel>> labels = m_labels;
    m_labels.clear();
    for (const QPointer<TRtResultLabel>& label : labels)
        if (label)
            label->SetResultSource(nullptr);
    QObject::disconnect(m_parentDestroyed);
}

// ---------------------------------------------------------------- parent

void TRtCalculatedSeries::LeaveParent()
{
    // Drops the destroyed-signal connection but leaves m_parent as it is. StoreParent, which
    // follows in SetParentSeries, replaces it.
    QObject::disconnect(m_parentDestroyed);
    if (m_parent) {
        m_parent->Children().removeAll(this);
        m_parent->RefreshLegends();
    }
}

void TRtCalculatedSeries::StoreParent(TRtNotCalculatedSeries* parent)
{
    // Unwatch runs while m_parent is still the old parent, because Watch and Unwatch follow the
    // parent's vectors.
    Unwatch();
    QObject::disconnect(m_parentDestroyed);
    m_parent = parent;
    if (parent)
        m_parentDestroyed = connect(parent, &QObject::destroyed, this, [this] { ParentDestroyed(); });
}

void TRtCalculatedSeries::BindOutputVectors()
{
    SetXData(m_outX);
    SetYData(m_outY);
}

void TRtCalculatedSeries::JoinParentChildren()
{
    if (!m_parent)
        return;
    // Adding is skipped when already present, so repeated joins leave one entry.
    if (!m_parent->Children().contains(this))
        m_parent->Children().append(this);
    m_parent->RefreshLegends();
}

void TRtCalculatedSeries::SetParentSeries(TRtNotCalculatedSeries* parent)
{
    // An unchanged parent records no undo step.
    if (parent == m_parent)
        return;
    // One undo step is saved, then the recorder is switched off so the axis, data and binding
    // changes below add no steps of their own. The earlier enabled state is restored afterwards,
    // not simply true. Passing nullptr leaves the old parent but keeps the current axes and output
    // vectors.
    SaveUndo();
    IRtUndoRecorder* recorder = UndoStack();
    const bool enabled = recorder && recorder->Enabled();
    if (recorder)
        recorder->SetEnabled(false);
    LeaveParent();
    StoreParent(parent);
    if (parent) {
        SetXAxis(parent->XAxis());
        SetYAxis(parent->YAxis());
        BindOutputVectors();
        JoinParentChildren();
        BindParentData();
    }
    if (recorder)
        recorder->SetEnabled(enabled);
}

// Runs from QObject::destroyed, emitted while the parent is being torn down. It neither rebinds
// nor redraws; it only clears the indexer, the sources and the bound-vector records.
void TRtCalculatedSeries::ParentDestroyed()
{
    // The parent is half gone: only let go of what referred to it.
    Unwatch();
    m_parent = nullptr;
    delete m_indexer;
    m_indexer = nullptr;
    m_xSource = m_ySource = nullptr;
    m_boundParentX = m_boundParentY = nullptr;
}

void TRtCalculatedSeries::Unwatch()
{
    ParentWatch& w = *m_watch;
    // Each removal goes through a QPointer, so a vector already gone is skipped.
    if (w.X)
        w.X->RemoveSeriesUser(&w);
    if (w.Y)
        w.Y->RemoveSeriesUser(&w);
    if (w.W)
        w.W->RemoveWeightUser(&w);
    w.X = w.Y = w.W = nullptr;
}

void TRtCalculatedSeries::Watch()
{
    Unwatch();
    if (!m_parent)
        return;
    ParentWatch& w = *m_watch;
    w.X = m_parent->XData();
    w.Y = m_parent->YData();
    if (w.X)
        w.X->AddSeriesUser(&w);
    // When the parent's X and Y are the same vector, it is registered once and w.Y stays null, so
    // Unwatch never removes the same user twice.
    if (w.Y && w.Y != w.X)
        w.Y->AddSeriesUser(&w);
    else
        w.Y = nullptr;
    // The own weight reports through WeightChanged; only the parent's is watched.
    if (m_parentWeight && m_parent->GetWeight()) {
        w.W = m_parent->GetWeight();
        w.W->AddWeightUser(&w);
    }
}

void TRtCalculatedSeries::BindParentData()
{
    // Everything is rebuilt from scratch on each call: the old indexer is deleted and a new one is
    // made only if needed.
    delete m_indexer;
    m_indexer = nullptr;
    m_xSource = m_ySource = nullptr;
    m_boundParentX = m_boundParentY = nullptr;
    if (m_parent) {
        TRtCustomRealVector* px = m_parent->XData();
        TRtCustomRealVector* py = m_parent->YData();
        m_boundParentX = px;
        // Recorded so SourcesOutdated can detect the parent swapping its vectors without
        // notifying.
        m_boundParentY = py;
        // Without one of the two vectors the point number stands in for it.
        if (!px || !py) {
            m_indexer = new TRtIndexer(this);
            m_indexer->SetIndexedVector(px ? px : py);
        }
        // With only Y present, the indexer over Y supplies x. With neither, both sources are an
        // indexer over no vector.
        m_xSource = px ? px : m_indexer;
        m_ySource = py ? py : m_indexer;
        Watch();
    }
    // These run even without a parent, so detaching also forces a fresh calculation and redraw.
    m_parametersStale = true;
    MarkRedraw();
    InvalidateWorld();
}

bool TRtCalculatedSeries::SourcesOutdated() const
{
    // Draw uses this to rebind lazily when the parent has replaced its X or Y vector since the
    // last binding.
    return m_parent && (m_parent->XData() != m_boundParentX || m_parent->YData() != m_boundParentY);
}

// ---------------------------------------------------------------- weight and ranges

TRtCustomRealVector* TRtCalculatedSeries::GetWeight() const
{
    // With ParentWeight on, the series' own weight is ignored: the result is the parent's, or null
    // without a parent.
    if (m_parentWeight)
        return m_parent ? m_parent->GetWeight() : nullptr;
    return TRtSeries::GetWeight();
}

void TRtCalculatedSeries::SetWeight(TRtCustomRealVector* vector)
{
    // Compared with the effective weight, so handing in the parent's current weight while
    // ParentWeight is on returns early.
    if (vector == GetWeight())
        return;
    TRtSeries::SetWeight(vector);
    // During component loading the flag is left for the stored ParentWeight value to decide.
    if (!IsComponentLoading(this))
        m_parentWeight = false;
    if (m_parent)
        BindParentData();
}

void TRtCalculatedSeries::SetParentWeight(bool on)
{
    // The rest runs only when SetWithUndo returns true.
    if (!SetWithUndo(m_parentWeight, on, [this] { SaveUndo(); }))
        return;
    // No rebind when both weights are the same vector, since switching between them changes
    // nothing.
    if (m_parent && m_parent->GetWeight() != TRtSeries::GetWeight())
        BindParentData();
}

void TRtCalculatedSeries::WeightChanged()
{
    BindParentData();
}

void TRtCalculatedSeries::SetCalculationStart(double value)
{
    // NaN and an unchanged value are ignored without an undo step. Outside loading, a hand-set end
    // switches that end's automatic mode off.
    if (value == m_calcStart || std::isnan(value))
        return;
    SaveUndo();
    if (!IsComponentLoading(this))
        m_autoStart = false;
    m_calcStart = value;
    if (m_parent)
        BindParentData();
}

void TRtCalculatedSeries::SetCalculationStop(double value)
{
    if (value == m_calcStop || std::isnan(value))
        return;
    SaveUndo();
    if (!IsComponentLoading(this))
        m_autoStop = false;
    m_calcStop = value;
    if (m_parent)
        BindParentData();
}

void TRtCalculatedSeries::SetAutoStart(bool on)
{
    if (!SetWithUndo(m_autoStart, on, [this] { SaveUndo(); }))
        return;
    if (on && m_parent)
        BindParentData();
}

void TRtCalculatedSeries::SetAutoStop(bool on)
{
    if (!SetWithUndo(m_autoStop, on, [this] { SaveUndo(); }))
        return;
    if (on && m_parent)
        BindParentData();
}

void TRtCalculatedSeries::SetDisplayStart(double value)
{
    if (value == m_displayStart || std::isnan(value))
        return;
    SaveUndo();
    // Outside loading, a hand-set display end also breaks the coupling of calculation and display.
    if (!IsComponentLoading(this)) {
        m_couple = false;
        m_displayAutoStart = false;
    }
    m_displayStart = value;
    // Marking the series changed makes the next Draw recalculate.
    SetChanged(true);
    if (m_parent)
        InvalidateWorld();
}

void TRtCalculatedSeries::SetDisplayStop(double value)
{
    if (value == m_displayStop || std::isnan(value))
        return;
    SaveUndo();
    if (!IsComponentLoading(this)) {
        m_couple = false;
        m_displayAutoStop = false;
    }
    m_displayStop = value;
    SetChanged(true);
    if (m_parent)
        InvalidateWorld();
}

void TRtCalculatedSeries::SetCoupleCalculationAndDisplay(bool on)
{
    if (!SetWithUndo(m_couple, on, [this] { SaveUndo(); }))
        return;
    SetChanged(true);
    if (m_parent)
        InvalidateWorld();
}

void TRtCalculatedSeries::UpdateRanges(int, int)
{
    // Clears the append mark and marks the series, and widens nothing: a
    // calculated curve never drives the axes' automatic ranges.
    TRtSeries::UpdateRanges(0, -1);
}

bool TRtCalculatedSeries::XAxisLog() const
{
    return IsLogScaling(XAxis());
}

bool TRtCalculatedSeries::YAxisLog() const
{
    return IsLogScaling(YAxis());
}

// ---------------------------------------------------------------- recalculation

void TRtCalculatedSeries::Draw(QPainter& canvas)
{
    // Order matters: rebind to fresh parent vectors first, then recalculate, then draw the output
    // vectors.
    if (SourcesOutdated())
        BindParentData();
    if (Changed() && IsDrawable())
        Recalculate();
    TRtSeries::Draw(canvas);
}

void TRtCalculatedSeries::UpdateBounds()
{
    // m_parent is dereferenced unchecked; Recalculate returns early without a parent before
    // calling this.
    const TRange& range = m_parent->XRange();
    if (m_autoStart)
        m_calcStart = range.Start();
    if (m_autoStop)
        m_calcStop = range.Stop();
    // When coupled, the display follows the calculation bounds and the display auto flags are not
    // consulted.
    if (m_couple) {
        m_displayStart = m_calcStart;
        m_displayStop = m_calcStop;
    } else {
        if (m_displayAutoStart)
            m_displayStart = range.Start();
        if (m_displayAutoStop)
            m_displayStop = range.Stop();
    }
    // Comparing with the previous bounds decides the work. With AutoStart on, a parent range
    // growing from 0..10 to 0..12 moves the calculation stop from 10 to 12, so the parameters go
    // stale. A change of display ends alone only redraws the curve.
    if (m_calcStart != m_lastCalcStart || m_calcStop != m_lastCalcStop)
        m_parametersStale = true;
    if (m_displayStart != m_lastDisplayStart || m_displayStop != m_lastDisplayStop)
        m_curveStale = true;
    m_lastCalcStart = m_calcStart;
    m_lastCalcStop = m_calcStop;
    m_lastDisplayStart = m_displayStart;
    m_lastDisplayStop = m_displayStop;
}

void TRtCalculatedSeries::Report(const std::exception& error)
{
    const QString text = Caption() + QStringLiteral(": ") + QString::fromUtf8(error.what());
    // The error is prefixed with the series caption. An EMathError stays an EMathError and
    // anything else becomes a std::runtime_error. Without an OnError handler the prefixed copy is
    // thrown.
    if (dynamic_cast<const EMathError*>(&error)) {
        const EMathError prefixed(text);
        if (!OnError)
            throw prefixed;
        OnError(this, prefixed);
    } else {
        const std::runtime_error prefixed(text.toStdString());
        if (!OnError)
            throw prefixed;
        OnError(this, prefixed);
    }
}

void TRtCalculatedSeries::Recalculate()
{
    if (!m_parent)
        return;
    BusyCursor busy;
    // The parent's ranges and the axes' automatic ranges are refreshed first, because UpdateBounds
    // reads the parent's XRange.
    m_parent->UpdateStaleRanges();
    for (TRtAxis* axis : {XAxis(), YAxis()})
        if (axis && axis->RangeStale())
            axis->UpdateAutoRange();
    UpdateBounds();
    const bool parentHasPoints = m_parent->PointCount() > 0;
    // Computed before the flags change. With nothing stale and a parent with points, only
    // RecomputeCurve runs at the end.
    const bool nothingStale = !m_parametersStale && !m_curveStale && parentHasPoints;

    if (m_parametersStale) {
        m_parametersStale = false;
        m_curveStale = true;
        if (parentHasPoints) {
            try {
                ComputeParameters();
            } catch (const std::exception& error) {
                // A parameter failure clears m_curveStale, so the curve block is skipped and the
                // previous curve stays.
                m_curveStale = false;
                Report(error);
            }
        }
    }
    if (m_curveStale) {
        // A parent without points still clears the curve and writes results, leaving an empty
        // curve.
        ClearCurve();
        if (parentHasPoints) {
            try {
                ComputeCurve();
            } catch (const std::exception& error) {
                Report(error);
            }
        }
        // Results go to the section named after the series' objectName.
        WriteResults(Results(), objectName());
        for (const QPointer<TRtResultLabel>& label : m_labels)
            if (label)
                label->UpdateResultCaption();
        if (OnCalculated)
            OnCalculated(this);
        m_curveStale = false;
        if (XAxis() && YAxis() && !XAxis()->HasHiddenData() && !YAxis()->HasHiddenData())
            RecomputeAll();
        RefreshCount();
    }
    if (nothingStale)
        RecomputeCurve();
}

QString TRtCalculatedSeries::FormulaText() const
{
    return QStringLiteral("no Function defined");
}

double TRtCalculatedSeries::FunctionValue(double x)
{
    return x;
}

void TRtCalculatedSeries::ComputeParameters()
{
    // This version always throws. Recalculating a series that does not override it reports
    // RtMsg::CalculateFunctionAbstract through Report.
    throw EMathError(RtMsg::CalculateFunctionAbstract);
}

void TRtCalculatedSeries::RecomputeCurve()
{
    ComputeCurve();
}

TRtRealArray TRtCalculatedSeries::DisplayGrid() const
{
    TRtAxis* axis = XAxis();
    if (!axis)
        return {};
    // A non-positive end on a logarithmic axis has no pixel: the grid refuses it.
    if (XAxisLog() && !(m_displayStart > 0 && m_displayStop > 0))
        return CurveGridX(m_displayStart, m_displayStop, 0, true);
    // The grid's density follows the pixel distance between the display ends. Ends mapping to
    // pixels 50 and 450 give a span of 400.
    const int span = std::abs(axis->ValueToPixel(m_displayStop) - axis->ValueToPixel(m_displayStart));
    return CurveGridX(m_displayStart, m_displayStop, span, XAxisLog());
}

void TRtCalculatedSeries::ClearCurve()
{
    m_outX->Clear();
    m_outY->Clear();
}

void TRtCalculatedSeries::SetCurve(const TRtRealArray& xs, const TRtRealArray& ys)
{
    ClearCurve();
    // Only the shorter array's length is used: 5 x values and 4 y values give 4 points.
    const int n = int(std::min(xs.size(), ys.size()));
    m_outX->SetCapacity(n + 1);
    m_outY->SetCapacity(n + 1);
    for (int i = 0; i < n; ++i) {
        m_outX->SetValue(i, xs[std::size_t(i)]);
        m_outY->SetValue(i, ys[std::size_t(i)]);
    }
}

void TRtCalculatedSeries::ComputeCurve()
{
    const TRtRealArray xs = DisplayGrid();
    TRtRealArray ys;
    ys.reserve(xs.size());
    for (double x : xs)
        ys.push_back(FunctionValue(x));
    SetCurve(xs, ys);
}

// ---------------------------------------------------------------- results

void TRtCalculatedSeries::WriteResults(TRtIniList& list, const QString& section)
{
    // The section is erased first, so keys from an earlier result with more entries do not linger.
    list.EraseSection(section);
    list.WriteString(section, QStringLiteral("Calculation"), CalculationID());
    list.WriteString(section, QStringLiteral("Caption"), Caption());
    list.WriteString(section, QStringLiteral("Formula"), FormulaText());
    list.WriteFloat(section, QStringLiteral("CalcStart"), m_calcStart);
    list.WriteFloat(section, QStringLiteral("CalcStop"), m_calcStop);
    list.WriteFloat(section, QStringLiteral("DisplayStart"), m_displayStart);
    list.WriteFloat(section, QStringLiteral("DisplayStop"), m_displayStop);
}

// Keys are numbered from 1. Two minima in a give X-Minima(1), Y-Minima(1), X-Minima(2) and
// Y-Minima(2). Maxima come from b.
void WriteExtremumKeys(TRtIniList& list, const QString& section, const TRtRealPosArray& a, const TRtRealPosArray& b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        list.WriteFloat(section, QStringLiteral("X-Minima(%1)").arg(i + 1), a[i].x());
        list.WriteFloat(section, QStringLiteral("Y-Minima(%1)").arg(i + 1), a[i].y());
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        list.WriteFloat(section, QStringLiteral("X-Maxima(%1)").arg(i + 1), b[i].x());
        list.WriteFloat(section, QStringLiteral("Y-Maxima(%1)").arg(i + 1), b[i].y());
    }
}

QStringList TRtCalculatedSeries::ResultLines() const
{
    // Results() is not const, hence the const_cast.
    return const_cast<TRtCalculatedSeries*>(this)->Results().Lines();
}

void TRtCalculatedSeries::AttachResultLabel(TRtResultLabel* label)
{
    // Null and already-attached labels are ignored.
    if (label && !m_labels.contains(label))
        m_labels.append(label);
}

void TRtCalculatedSeries::DetachResultLabel(TRtResultLabel* label)
{
    // Removes every occurrence; an absent label is a no-op.
    m_labels.removeAll(label);
}

// ---------------------------------------------------------------- ini

void TRtCalculatedSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    // The four ends are written whatever the auto flags say; loading reads each one only when its
    // automatic mode is off.
    TRtSeries::SaveToIni(list, section);
    list.WriteInteger(section, QStringLiteral("FromXRef"), m_fromXRef);
    list.WriteInteger(section, QStringLiteral("ToYRef"), m_toYRef);
    list.WriteComponent(section, QStringLiteral("ParentSeries"), m_parent.data());
    list.WriteBool(section, QStringLiteral("ParentWeight"), m_parentWeight);
    list.WriteBool(section, QStringLiteral("AutoStart"), m_autoStart);
    list.WriteBool(section, QStringLiteral("AutoStop"), m_autoStop);
    list.WriteBool(section, QStringLiteral("CoupleCalcAndDisplay"), m_couple);
    list.WriteBool(section, QStringLiteral("DisplayAutoStart"), m_displayAutoStart);
    list.WriteBool(section, QStringLiteral("DisplayAutoStop"), m_displayAutoStop);
    list.WriteString(section, QStringLiteral("Formula"), FormulaText());
    list.WriteFloat(section, QStringLiteral("CalcStart"), m_calcStart);
    list.WriteFloat(section, QStringLiteral("CalcStop"), m_calcStop);
    list.WriteFloat(section, QStringLiteral("DisplayStart"), m_displayStart);
    list.WriteFloat(section, QStringLiteral("DisplayStop"), m_displayStop);
}

void TRtCalculatedSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    IRtUndoRecorder* recorder = UndoStack();
    // The whole load forms one undo group.
    if (recorder)
        recorder->BeginGroup();
    TRtSeries::LoadFromIni(strings, section);
    m_fromXRef = IniReadInteger(strings, section, QStringLiteral("FromXRef"), 0);
    m_toYRef = IniReadInteger(strings, section, QStringLiteral("ToYRef"), 0);
    // The parent comes first, since SetParentSeries sets the axes and binds the data the later
    // setters rebind against. Each default is the current value, so a missing key leaves that
    // setting unchanged.
    SetParentSeries(qobject_cast<TRtNotCalculatedSeries*>(
        IniReadComponent(strings, section, QStringLiteral("ParentSeries"), m_parent.data())));
    SetParentWeight(IniReadBool(strings, section, QStringLiteral("ParentWeight"), m_parentWeight));
    SetAutoStart(IniReadBool(strings, section, QStringLiteral("AutoStart"), m_autoStart));
    SetAutoStop(IniReadBool(strings, section, QStringLiteral("AutoStop"), m_autoStop));
    // The auto flags are read before the ends. An end is loaded only when its auto mode is off,
    // because outside loading SetCalculationStart would otherwise switch auto off.
    if (!m_autoStart)
        SetCalculationStart(IniReadFloat(strings, section, QStringLiteral("CalcStart"), m_calcStart));
    if (!m_autoStop)
        SetCalculationStop(IniReadFloat(strings, section, QStringLiteral("CalcStop"), m_calcStop));
    SetCoupleCalculationAndDisplay(IniReadBool(strings, section, QStringLiteral("CoupleCalcAndDisplay"), m_couple));
    if (!m_couple) {
        // The display auto flags are assigned directly rather than through setters, and only when
        // calculation and display are not coupled.
        m_displayAutoStart = IniReadBool(strings, section, QStringLiteral("DisplayAutoStart"), m_displayAutoStart);
        m_displayAutoStop = IniReadBool(strings, section, QStringLiteral("DisplayAutoStop"), m_displayAutoStop);
        if (!m_displayAutoStart)
            SetDisplayStart(IniReadFloat(strings, section, QStringLiteral("DisplayStart"), m_displayStart));
        if (!m_displayAutoStop)
            SetDisplayStop(IniReadFloat(strings, section, QStringLiteral("DisplayStop"), m_displayStop));
    }
    if (recorder)
        recorder->EndGroup();
}

} // namespace qlx
