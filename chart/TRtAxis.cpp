// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtAxis.h"

#include "IRtAxisHost.h"
#include "IRtAxisSeries.h"
#include "RtDrawing.h"
#include "TRtLabel.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/TRtRealVector.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

// Left, right and free-floating positions count as vertical. SetPosition copies this into
// m_scale.Vertical, so a free-floating axis is always laid out along y.
bool IsVerticalPosition(TRtAxisPos position)
{
    return position == AxLeftPos || position == AxRightPos || position == AxFreeFloating;
}

// Wide strokes end where they are told to; thin ones cover their last pixel,
// which DrawLine leaves out.
QPen AxisPen(TRtColor color, int width)
{
    QPen pen(ShownColor(color, TRtShownPart::Ink), width);
    if (width > 1)
        pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A moving slit never needs more jumps than this to pass the data; beyond it the
// jumps are counted at once.
constexpr double kMaxSlitSteps = 1e6;

} // namespace

// The axis starts at 400 by 50 pixels, so the initial scale length is 400 - 60 = 340 pixels. The
// caption label stays hidden until PlaceAxisCaption shows it.
TRtAxis::TRtAxis(QWidget* parent)
    : QWidget(parent)
    , m_zoomStarts(std::make_unique<TRtRealVector>())
    , m_zoomStops(std::make_unique<TRtRealVector>())
{
    resize(400, 50);
    m_scale.PixelLength = width() - 60;
    m_captionFont = font();
    // The caption label is a child of the axis's parent, not of the axis, so it can sit outside
    // the axis's own rectangle. changeEvent moves it along when the axis is reparented.
    m_captionLabel = new TRtLabel(parent);
    m_captionLabel->SetTransparent(true);
    m_captionLabel->SetAlignment(TRtLabel::taCenter);
    m_captionLabel->setFont(m_captionFont);
    m_captionLabel->hide();
}

// The undo record is taken first, while the axis is still complete. The caption label belongs to
// the parent widget, so deleting the axis would not take it along; it is deleted here by hand. The
// host then relays out without this axis.
TRtAxis::~TRtAxis()
{
    if (m_undoStack)
        m_undoStack->RecordControl(parentWidget(), this);
    delete m_captionLabel.data();
    if (IRtAxisHost* host = Host())
        host->Relayout();
}

// This differs from isVisible(): an axis that was never explicitly hidden counts as visible even
// while its parent is not shown. Only an explicit hide makes this false.
bool TRtAxis::Visible() const
{
    return !(testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden));
}

// This is null when the parent does not implement IRtAxisHost. Many methods then fall back to
// standalone behaviour: no host relayout, no series invalidation, and paintEvent does its own
// layout.
IRtAxisHost* TRtAxis::Host() const
{
    return dynamic_cast<IRtAxisHost*>(parentWidget());
}

TRtLabel* TRtAxis::CaptionLabel() const
{
    return m_captionLabel.data();
}

void TRtAxis::SaveUndoState()
{
    if (m_undoStack)
        m_undoStack->RecordComponent(this);
}

// This only marks layout and scale as stale and schedules a repaint. The real work happens in
// paintEvent, so several setters called in a row cost one layout.
void TRtAxis::Relayout()
{
    m_relayoutPending = true;
    m_scaleStale = true;
    update();
}

void TRtAxis::InvalidateSeries()
{
    if (IRtAxisHost* host = Host())
        host->InvalidateSeries();
}

// ---------------------------------------------------------------- setters

void TRtAxis::SetExtraDigits(int digits)
{
    // Negative digit counts are clamped to 0.
    digits = std::max(digits, 0);
    if (!SetWithUndo(m_scale.ExtraDigits, digits, [this] { SaveUndoState(); }))
        return;
    Relayout();
}

// Unlike most setters, this records no undo state and has no equality check, so every call
// schedules a layout.
void TRtAxis::SetRubrics(const QStringList& rubrics)
{
    m_rubrics = rubrics;
    Relayout();
}

void TRtAxis::SetVerticalRubrics(bool on)
{
    if (!SetWithUndo(m_verticalRubrics, on, [this] { SaveUndoState(); }))
        return;
    Relayout();
}

void TRtAxis::SetHorizontalCaptionOnVerticalAxis(bool on)
{
    if (!SetWithUndo(m_horizontalCaption, on, [this] { SaveUndoState(); }))
        return;
    Relayout();
}

// The alignment only moves the caption, which PlaceAxisCaption sets inside BuildTicks. Marking the
// ticks stale is enough, and the scale is not recomputed.
void TRtAxis::SetCaptionAlignment(TRtLabel::TAlignment alignment)
{
    if (!SetWithUndo(m_captionAlignment, alignment, [this] { SaveUndoState(); }))
        return;
    m_ticksStale = true;
    update();
}

// Undo state is recorded even when the font is the same. setFont also raises a FontChange that
// reaches changeEvent, which calls Relayout again; both just set flags.
void TRtAxis::SetFont(const QFont& font)
{
    SaveUndoState();
    setFont(font);
    InvalidateSeries();
    Relayout();
}

// Offset and slope are only read by CoupleToMaster, so a relayout is needed only while this axis
// is a slave.
void TRtAxis::SetSlaveOffset(double offset)
{
    if (!SetWithUndo(m_slaveOffset, offset, [this] { SaveUndoState(); }))
        return;
    if (m_isSlaveAxis)
        Relayout();
}

void TRtAxis::SetSlaveSlope(double slope)
{
    // A slope of 0 would map every master value to the offset and collapse the slave range to a
    // point, so it is replaced by 1.
    if (slope == 0)
        slope = 1;
    if (!SetWithUndo(m_slaveSlope, slope, [this] { SaveUndoState(); }))
        return;
    if (m_isSlaveAxis)
        Relayout();
}

void TRtAxis::SetEndRounding(TRtAxEndRounding rounding)
{
    if (!SetWithUndo(m_scale.EndRounding, rounding, [this] { SaveUndoState(); }))
        return;
    Relayout();
}

void TRtAxis::SetShowCaption(bool on)
{
    if (!SetWithUndo(m_showCaption, on, [this] { SaveUndoState(); }))
        return;
    ApplyCaptionText();
    InvalidateSeries();
    Relayout();
}

void TRtAxis::SetShowScaleLabels(bool on)
{
    if (!SetWithUndo(m_showScaleLabels, on, [this] { SaveUndoState(); }))
        return;
    InvalidateSeries();
    Relayout();
}

// The auto-size flag is not recorded for undo.
void TRtAxis::SetAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    Relayout();
}

void TRtAxis::SetAutoTicks(bool on)
{
    if (!SetWithUndo(m_scale.AutoTicks, on, [this] { SaveUndoState(); }))
        return;
    Relayout();
}

// The scale's orientation is derived from the position here. It must stay in step because ticks,
// labels and the caption all branch on Vertical().
void TRtAxis::SetPosition(TRtAxisPos position)
{
    if (!SetWithUndo(m_position, position, [this] { SaveUndoState(); }))
        return;
    m_scale.Vertical = IsVerticalPosition(position);
    Relayout();
}

// Date-time and rubric scalings cannot be twisted, so the flag is cleared here and refused in
// SetTwisted. The host restores the zoom because a zoomed range in the old scaling no longer fits.
void TRtAxis::SetScaling(TRtAxScaling scaling)
{
    if (!SetWithUndo(m_scale.Scaling, scaling, [this] { SaveUndoState(); }))
        return;
    if (scaling == AxDateTime || scaling == AxRubrics)
        m_scale.Twisted = false;
    if (IRtAxisHost* host = Host())
        host->RestoreZoom();
    Relayout();
}

void TRtAxis::SetTwisted(bool on)
{
    if (m_scale.Scaling == AxDateTime || m_scale.Scaling == AxRubrics)
        on = false;
    if (!SetWithUndo(m_scale.Twisted, on, [this] { SaveUndoState(); }))
        return;
    Relayout();
}

// A hidden axis builds no ticks or caption, so the request goes to the host's primary x axis
// instead. Its paint pass arranges the whole graph.
void TRtAxis::SetBorderCaptionGap(int gap)
{
    if (!SetWithUndo(m_borderCaptionGap, gap, [this] { SaveUndoState(); }))
        return;
    IRtAxisHost* host = Host();
    if (!Visible() && host && host->PrimaryXAxis())
        host->PrimaryXAxis()->Relayout();
    else
        Relayout();
}

// Each integer setter records undo state and relays out only when the value really changes.
#define QLX_AXIS_INT_SETTER(Name, field)                                                                               \
    void TRtAxis::Set##Name(int value)                                                                                 \
    {                                                                                                                  \
        if (value == (field))                                                                                          \
            return;                                                                                                    \
        SaveUndoState();                                                                                               \
        (field) = value;                                                                                               \
        Relayout();                                                                                                    \
    }

QLX_AXIS_INT_SETTER(CaptionScalingsGap, m_captionScalingsGap)
QLX_AXIS_INT_SETTER(ScalingsTicksGap, m_scalingsTicksGap)
QLX_AXIS_INT_SETTER(ExponentScalingsGap, m_exponentScalingsGap)
QLX_AXIS_INT_SETTER(ValuesTicksGap, m_valuesTicksGap)
QLX_AXIS_INT_SETTER(MajorTickLength, m_majorTickLength)
QLX_AXIS_INT_SETTER(TickLength, m_tickLength)
QLX_AXIS_INT_SETTER(MaxExpForScaleExp, m_scale.MaxExpForScaleExp)
QLX_AXIS_INT_SETTER(MinExpForScaleExp, m_scale.MinExpForScaleExp)

#undef QLX_AXIS_INT_SETTER

// Settings that only change the look repaint without a new layout.
#define QLX_AXIS_PAINT_SETTER(Name, Type, field)                                                                       \
    void TRtAxis::Set##Name(Type value)                                                                                \
    {                                                                                                                  \
        if (value == (field))                                                                                          \
            return;                                                                                                    \
        SaveUndoState();                                                                                               \
        (field) = value;                                                                                               \
        update();                                                                                                      \
    }

QLX_AXIS_PAINT_SETTER(Transparent, bool, m_transparent)
QLX_AXIS_PAINT_SETTER(AxisColor, TRtColor, m_axisColor)
QLX_AXIS_PAINT_SETTER(TickColor, TRtColor, m_tickColor)
QLX_AXIS_PAINT_SETTER(MajorTickColor, TRtColor, m_majorTickColor)
QLX_AXIS_PAINT_SETTER(AxisThicknes, int, m_axisThicknes)
QLX_AXIS_PAINT_SETTER(TickThicknes, int, m_tickThicknes)
QLX_AXIS_PAINT_SETTER(MajorTickThicknes, int, m_majorTickThicknes)
QLX_AXIS_PAINT_SETTER(Color, TRtColor, m_color)

#undef QLX_AXIS_PAINT_SETTER

void TRtAxis::SetCaptionFont(const QFont& font)
{
    // Undo state is recorded on every call, even when the font is unchanged.
    SaveUndoState();
    m_captionFont = font;
    if (m_captionLabel)
        m_captionLabel->setFont(font);
    Relayout();
}

// This sets both fonts at once without recording undo state. The series are invalidated because
// label sizes change.
void TRtAxis::ShowFonts(const QFont& labels, const QFont& caption)
{
    setFont(labels);
    m_captionFont = caption;
    if (m_captionLabel)
        m_captionLabel->setFont(caption);
    InvalidateSeries();
    Relayout();
}

void TRtAxis::SetStartEnd(TRtAxEnd end)
{
    // The slit belongs to the stop end; its start end is fixed.
    if (end == AxMovingSlit)
        end = AxFixed;
    if (!SetWithUndo(m_scale.StartEnd, end, [this] { SaveUndoState(); }))
        return;
    // A moving slit on the stop end needs a fixed start end. Any other start end drops the stop
    // end back to an automatic range. Here `end` can never be AxMovingSlit, since that case was
    // mapped to AxFixed above.
    if (m_scale.StopEnd == AxMovingSlit && end != AxFixed)
        m_scale.StopEnd = AxAutoRange;
    // An automatic range needs freshly collected data. RestoreZoom resets the collected range and
    // marks it stale before it relays out.
    if (end == AxAutoRange)
        RestoreZoom();
    else
        Relayout();
}

void TRtAxis::SetStopEnd(TRtAxEnd end)
{
    if (!SetWithUndo(m_scale.StopEnd, end, [this] { SaveUndoState(); }))
        return;
    // The stop end is stored before SetStartEnd runs. Its check then sees StopEnd as a slit with a
    // fixed start and keeps the slit.
    if (end == AxMovingSlit)
        SetStartEnd(AxFixed);
    if (end == AxAutoRange)
        RestoreZoom();
    else
        Relayout();
}

void TRtAxis::SetLabelPart(double part)
{
    // While ticks are automatic, manual tick fractions are ignored. The same holds for the tick
    // and major-tick setters.
    if (m_scale.AutoTicks)
        return;
    SaveUndoState();
    m_scale.LabelPart = part;
    Relayout();
}

void TRtAxis::SetTickPart(double part)
{
    if (m_scale.AutoTicks)
        return;
    // A non-positive tick fraction is replaced by 0.02.
    if (part <= 0)
        part = 0.02;
    if (!SetWithUndo(m_scale.TickPart, part, [this] { SaveUndoState(); }))
        return;
    m_ticksStale = true;
    update();
}

void TRtAxis::SetMajorTickPart(double part)
{
    if (m_scale.AutoTicks || part == m_scale.MajorTickPart)
        return;
    SaveUndoState();
    m_scale.MajorTickPart = part;
    m_ticksStale = true;
    update();
}

// m_startAsSet keeps the value the user chose. m_scale.Start is overwritten by automatic ranges
// and zooming, while RestoreZoom and the moving slit go back to the kept value. SetStop does the
// same for the stop end.
void TRtAxis::SetStart(double start)
{
    if (!SetWithUndo(m_scale.Start, start, [this] { SaveUndoState(); }))
        return;
    m_startAsSet = start;
    Relayout();
}

void TRtAxis::SetStop(double stop)
{
    if (!SetWithUndo(m_scale.Stop, stop, [this] { SaveUndoState(); }))
        return;
    m_stopAsSet = stop;
    Relayout();
}

void TRtAxis::SetIsSlaveAxis(bool on)
{
    if (!SetWithUndo(m_isSlaveAxis, on, [this] { SaveUndoState(); }))
        return;
    Relayout();
    if (IRtAxisHost* host = Host())
        host->Relayout();
}

// Undo state is recorded before the checks below, so a refused master still leaves an undo record.
// A null master just ends the slave role, and a repaint is enough.
void TRtAxis::SetMasterAxis(TRtAxis* master)
{
    SaveUndoState();
    if (!master) {
        m_masterAxis = nullptr;
        m_isSlaveAxis = false;
        update();
    } else {
        // Refused silently: itself, another orientation, or a slave (no chains).
        if (master == this || master->Vertical() != Vertical() || master->IsSlaveAxis())
            return;
        m_masterAxis = master;
        m_isSlaveAxis = true;
        Relayout();
    }
    if (IRtAxisHost* host = Host())
        host->Relayout();
}

// RestoreZoom resets m_slitStop to 0, so the next UpdateAutoRange rebuilds the window from
// m_startAsSet using the new width. SetMovingSlitIncrement below works the same way.
void TRtAxis::SetMovingSlitWidth(double width)
{
    if (!SetWithUndo(m_movingSlitWidth, width, [this] { SaveUndoState(); }))
        return;
    RestoreZoom();
}

void TRtAxis::SetMovingSlitIncrement(double increment)
{
    if (!SetWithUndo(m_movingSlitIncrement, increment, [this] { SaveUndoState(); }))
        return;
    RestoreZoom();
}

void TRtAxis::SetCaption(const QString& caption)
{
    if (!SetWithUndo(m_caption, caption, [this] { SaveUndoState(); }))
        return;
    ApplyCaptionText();
    Relayout();
}

// The label text is emptied while the caption is off or the axis is hidden. The label itself is
// hidden only when the caption is off.
void TRtAxis::ApplyCaptionText()
{
    if (!m_captionLabel)
        return;
    m_captionLabel->SetCaption(m_showCaption && Visible() ? m_caption : QString());
    if (!m_showCaption)
        m_captionLabel->hide();
}

// ---------------------------------------------------------------- ranges

void TRtAxis::SetRangeDirectly(double start, double stop)
{
    m_scale.Start = start;
    m_scale.Stop = stop;
}

void TRtAxis::SetDataRange(double dataMin, double dataMax)
{
    m_dataMin = dataMin;
    m_dataMax = dataMax;
}

// The first zoom also pushes the unzoomed range, so entry 0 of the history always holds the range
// from before zooming. For example, a range of 0..100 zoomed to 20..40 and then 25..30 leaves
// starts [0, 20, 25].
void TRtAxis::SetZoomRange(double start, double stop)
{
    if (!IsZoomed()) {
        m_zoomStarts->Add(m_scale.Start);
        m_zoomStops->Add(m_scale.Stop);
    }
    SetRangeDirectly(start, stop);
    m_zoomStarts->Add(start);
    m_zoomStops->Add(stop);
    if (IRtAxisHost* host = Host())
        host->NoteZoomHistory();
    InvalidateSeries();
    Relayout();
}

bool TRtAxis::IsZoomed() const
{
    return m_zoomStarts->Count() > 0;
}

void TRtAxis::ClearZoomHistory()
{
    m_zoomStarts->Clear();
    m_zoomStops->Clear();
}

// Ends that are not automatic go back to entry 0 through SetStart and SetStop, which also record
// undo state and update the kept values. Without series the method stops there and keeps the
// history.
void TRtAxis::RestoreZoom()
{
    if (IsZoomed()) {
        if (m_scale.StartEnd != AxAutoRange)
            SetStart(m_zoomStarts->GetValue(0));
        if (m_scale.StopEnd != AxAutoRange)
            SetStop(m_zoomStops->GetValue(0));
    }
    if (m_seriesList.isEmpty())
        return;
    // The data range is reset to the empty sentinel (min above max) and the last automatic range
    // to its opposite sentinel. The next CollectDataRange then reports a change, and
    // UpdateAutoRange always applies its result. A slit stop of 0 restarts the moving window.
    m_dataMin = kRtMaxFloat;
    m_dataMax = -kRtMaxFloat;
    SetRangeDirectly(m_startAsSet, m_stopAsSet);
    m_slitStop = 0;
    m_lastAutoStart = kRtMaxFloat;
    m_lastAutoStop = -kRtMaxFloat;
    m_rangeStale = true;
    ClearZoomHistory();
    Relayout();
}

void TRtAxis::AddSeries(IRtAxisSeries* series)
{
    // Null pointers and duplicates are ignored.
    if (series && !m_seriesList.contains(series))
        m_seriesList.append(series);
}

void TRtAxis::RemoveSeries(IRtAxisSeries* series)
{
    m_seriesList.removeAll(series);
}

// The result is the union of the ranges of drawable series on this axis's orientation. For
// example, series spanning 0..5 and 3..9 give 0..9. With no usable series, min stays above max. It
// returns true when the union changed, and always while zoomed.
bool TRtAxis::CollectDataRange()
{
    const double oldMin = m_dataMin;
    const double oldMax = m_dataMax;
    m_dataMin = kRtMaxFloat;
    m_dataMax = -kRtMaxFloat;
    for (IRtAxisSeries* series : m_seriesList) {
        if (!series->IsDrawable())
            continue;
        series->UpdateStaleRanges();
        const TRange& range = Vertical() ? series->YRange() : series->XRange();
        if (range.IsEmpty())
            continue;
        m_dataMin = std::min(m_dataMin, range.Start());
        m_dataMax = std::max(m_dataMax, range.Stop());
    }
    return m_dataMin != oldMin || m_dataMax != oldMax || IsZoomed();
}

void TRtAxis::UpdateAutoRange()
{
    // The flag is cleared first, so the early returns below also count as done.
    m_rangeStale = false;
    if (!CollectDataRange() || m_dataMin > m_dataMax)
        return;
    double start = m_scale.Start;
    double stop = m_scale.Stop;
    if (m_scale.StopEnd != AxMovingSlit) {
        // AxFirstSet only widens the set end to take in the data and never shrinks it. With a
        // start of 10 and data from 4 the start becomes 4; with data from 12 it stays 10.
        if (m_scale.StartEnd == AxAutoRange)
            start = m_dataMin;
        else if (m_scale.StartEnd == AxFirstSet)
            start = std::min(m_scale.Start, m_dataMin);
        if (m_scale.StopEnd == AxAutoRange)
            stop = m_dataMax;
        else if (m_scale.StopEnd == AxFirstSet)
            stop = std::max(m_scale.Stop, m_dataMax);
    } else {
        // A window of fixed width that jumps forward as data arrives.
        if (m_movingSlitWidth <= 0)
            m_movingSlitWidth = m_stopAsSet - m_startAsSet;
        if (m_movingSlitIncrement > m_movingSlitWidth || m_movingSlitIncrement <= 0)
            m_movingSlitIncrement = m_movingSlitWidth / 3;
        if (m_slitStop <= 0)
            m_slitStop = m_startAsSet + m_movingSlitWidth;
        // For example, a set range of 0..30 gives a width of 30, an increment of 10 and a slit
        // stop of 30. With data up to 47, the loop steps to 40 and then 50, so the window becomes
        // 20..50 when 20 is above the data minimum; otherwise the current start is kept.
        if (m_movingSlitIncrement > 0 && m_slitStop < m_dataMax) {
            const double jumps = std::ceil((m_dataMax - m_slitStop) / m_movingSlitIncrement);
            // When the gap is huge, all but the last jump are added at once, and the loop below
            // adds the final one. For example, a gap of 1e9 with an increment of 1 adds 1e9 - 1
            // and then one step.
            if (jumps > kMaxSlitSteps)
                m_slitStop += (jumps - 1) * m_movingSlitIncrement;
            while (m_slitStop < m_dataMax)
                m_slitStop += m_movingSlitIncrement;
        }
        stop = m_slitStop;
        start = m_slitStop - m_movingSlitWidth > m_dataMin ? m_slitStop - m_movingSlitWidth : m_scale.Start;
    }
    // PrepareScale may adjust start and stop through their references. The comparison uses the
    // prepared values, so an unchanged result costs no new layout.
    PrepareScale(start, stop);
    if (start == m_lastAutoStart && stop == m_lastAutoStop)
        return;
    m_relayoutPending = true;
    SetRangeDirectly(start, stop);
    m_lastAutoStart = start;
    m_lastAutoStop = stop;
    update();
}

bool TRtAxis::HasHiddenData() const
{
    // This is true when the shown range cuts off part of the data, and false with no series. With
    // the empty sentinel range, min is above every start, so it returns false.
    return !m_seriesList.isEmpty() && (m_scale.Start > m_dataMin || m_scale.Stop < m_dataMax);
}

void TRtAxis::PrepareScale(double& start, double& stop)
{
    m_scale.PrepareScale(start, stop, IsZoomed());
}

// The standalone path uses this, as does CoupleToMaster when the master's scale is stale. It fixes
// the ends and clears m_scaleStale.
void TRtAxis::PrepareOwnScale()
{
    double start = m_scale.Start;
    double stop = m_scale.Stop;
    PrepareScale(start, stop);
    SetRangeDirectly(start, stop);
    m_scaleStale = false;
}

void TRtAxis::CoupleToMaster()
{
    TRtAxis* master = m_masterAxis.data();
    if (!m_isSlaveAxis || !master || master->m_dataMin > master->m_dataMax)
        return;
    // The slave maps values linearly as value * slope + offset. With slope 1.8 and offset 32, a
    // master range of 0..100 becomes 32..212. The master's scale is prepared first so its Start
    // and Stop are final before they are converted.
    m_scale.Scaling = master->Scaling();
    m_dataMin = master->m_dataMin * m_slaveSlope + m_slaveOffset;
    m_dataMax = master->m_dataMax * m_slaveSlope + m_slaveOffset;
    if (master->m_scaleStale)
        master->PrepareOwnScale();
    const double start = master->Start() * m_slaveSlope + m_slaveOffset;
    const double stop = master->Stop() * m_slaveSlope + m_slaveOffset;
    double preparedStart = start;
    double preparedStop = stop;
    PrepareScale(preparedStart, preparedStop);
    // The slave shows exactly the master's range converted; only its tick
    // steps are its own, so its ends are not rounded again.
    SetRangeDirectly(start, stop);
    m_scaleStale = false;
}

// ---------------------------------------------------------------- ticks and labels

QPoint TRtAxis::LabelAnchor(int pixel, int h) const
{
    switch (m_position) {
    case AxBottomPos:
        return {pixel, OriginY() + m_scalingsTicksGap + std::max(m_majorTickLength, 0)};
    case AxTopPos:
        return {pixel, OriginY() - m_scalingsTicksGap - h + std::min(m_majorTickLength, 0)};
    case AxLeftPos:
        return {OriginX() - m_scalingsTicksGap + 1 + std::min(m_majorTickLength, 0), pixel - h / 2};
    case AxRightPos:
        return {OriginX() + m_scalingsTicksGap + std::max(m_majorTickLength, 0), pixel - h / 2};
    case AxFreeFloating:
        break;
    }
    return {OriginX(), pixel};
}

void TRtAxis::AddScaleLabel(double value, QString text, QPoint anchor)
{
    // The callback gets the value and text before the text is measured.
    if (OnGetScaleLabel)
        OnGetScaleLabel(this, value, text);
    const QFontMetrics metrics(font());
    // With scale labels hidden the height is 0, but the width still counts.
    const int h = m_showScaleLabels ? metrics.height() : 0;
    const int w = m_labelMarkup.Width(text, font());
    const bool right = m_position == AxLeftPos;
    const bool centred = m_position == AxBottomPos || m_position == AxTopPos;

    TRtCaptionRec rec;
    rec.Text = text;
    rec.Font = font();
    rec.Width = w;
    rec.Draw = true;
    if (!m_verticalRubrics) {
        m_maxLabelHeight = std::max(m_maxLabelHeight, h);
        m_maxLabelWidth = std::max(m_maxLabelWidth, w);
        // Left-axis labels end at the anchor, top and bottom labels are centred on it, and the
        // others start at it.
        rec.X = anchor.x() - (right ? w : centred ? w / 2 : 0);
        rec.Y = anchor.y();
    } else {
        // Reading upwards: the text runs up from its origin.
        rec.Angle = 900;
        m_maxLabelWidth = std::max(m_maxLabelWidth, h);
        m_maxLabelHeight = std::max(m_maxLabelHeight, w);
        if (m_position == AxBottomPos)
            rec.Y = anchor.y() + w;
        else if (m_position == AxTopPos)
            rec.Y = OriginY() - m_scalingsTicksGap;
        else if (m_scale.Scaling == AxRubrics)
            rec.Y = anchor.y() - h / 2 + w / 2;
        else
            rec.Y = anchor.y() + h / 2 + w / 2;
        rec.X = anchor.x() - (right ? h : centred ? h / 2 : 0);
    }
    m_scaleLabels.push_back(rec);
    m_labelAnchors.push_back(anchor);
}

// This keeps every stride-th label, using the smallest stride whose kept spans are at least `gap`
// apart (half a space width, at least 2 pixels). For example, with 10 labels where stride 1
// overlaps and stride 2 fits, labels 0, 2, 4, 6 and 8 stay. A stride that reaches n keeps only the
// first label.
void TRtAxis::ThinOverlappingLabels(int lineHeight)
{
    const size_t n = m_scaleLabels.size();
    if (n < 2)
        return;
    // Each label's stretch along the axis.
    std::vector<std::pair<int, int>> spans;
    spans.reserve(n);
    for (const TRtCaptionRec& r : m_scaleLabels) {
        // Upright text spans its width along x or its line height along y. Rotated text swaps
        // these, and on vertical axes it runs upward from its Y.
        const bool upright = r.Angle == 0;
        if (!Vertical())
            spans.emplace_back(r.X, r.X + (upright ? r.Width : lineHeight));
        else
            spans.emplace_back(upright ? r.Y : r.Y - r.Width, upright ? r.Y + lineHeight : r.Y);
    }
    const int gap = std::max(2, QFontMetrics(font()).horizontalAdvance(QLatin1Char(' ')) / 2);
    const auto apart = [&](size_t stride) {
        std::vector<std::pair<int, int>> kept;
        for (size_t i = 0; i < n; i += stride)
            kept.push_back(spans[i]);
        std::sort(kept.begin(), kept.end());
        for (size_t i = 1; i < kept.size(); ++i)
            if (kept[i - 1].second + gap > kept[i].first)
                return false;
        return true;
    };
    size_t stride = 1;
    while (stride < n && !apart(stride))
        ++stride;
    if (stride == 1)
        return;
    std::vector<TRtCaptionRec> labels;
    std::vector<QPoint> anchors;
    for (size_t i = 0; i < n; i += stride) {
        labels.push_back(m_scaleLabels[i]);
        anchors.push_back(m_labelAnchors[i]);
    }
    m_scaleLabels = std::move(labels);
    m_labelAnchors = std::move(anchors);
}

void TRtAxis::AddExponentLabel(const TRtTickPlan& plan, int lineHeight)
{
    const size_t n = m_scaleLabels.size();
    // This records the width of the last scale label as it stands before the exponent label is
    // added.
    m_exponentLabelWidth = n > 0 ? m_scaleLabels.back().Width : 0;
    // Between the last label and the one before it (one label: beside it; none:
    // beside the axis end).
    const QPoint last = n > 0 ? m_labelAnchors.back() : LabelAnchor(ValueToPixel(Stop()), lineHeight);
    // `before` is the earlier label's drawn position rather than its anchor, so the exponent sits
    // roughly midway between the two along the axis.
    const QPoint before = n > 1 ? QPoint(m_scaleLabels[n - 2].X, m_scaleLabels[n - 2].Y) : last;
    QPoint anchor = last;
    switch (m_position) {
    case AxBottomPos:
        anchor = {(last.x() + before.x()) / 2, last.y() + m_exponentScalingsGap};
        break;
    case AxTopPos:
        anchor = {(last.x() + before.x()) / 2, last.y() - m_exponentScalingsGap};
        break;
    case AxLeftPos:
        anchor = {last.x() - m_exponentScalingsGap, (last.y() + before.y()) / 2};
        break;
    case AxRightPos:
    case AxFreeFloating:
        anchor = {last.x() + m_exponentScalingsGap, (last.y() + before.y()) / 2};
        break;
    }
    AddScaleLabel(m_scale.LabelExponent, plan.ExponentText, anchor);
    // Without a caption, a vertical axis reserves room for the exponent beside the labels.
    if (Vertical() && m_caption.isEmpty())
        m_maxLabelWidth = std::max(m_maxLabelWidth, m_exponentLabelWidth + m_exponentScalingsGap);
}

void TRtAxis::BuildTicks()
{
    // A hidden axis builds nothing. Clearing the flag stops paintEvent from trying again until
    // something marks it stale.
    if (!Visible()) {
        if (m_captionLabel)
            m_captionLabel->hide();
        m_ticksStale = false;
        return;
    }
    if (OnGetTicks)
        OnGetTicks(this);
    m_maxLabelHeight = 0;
    m_maxLabelWidth = 0;
    m_scaleLabels.clear();
    m_labelAnchors.clear();
    const int lineHeight = m_showScaleLabels ? QFontMetrics(font()).height() : 0;

    TRtTickOptions options;
    options.ShowScaleLabels = m_showScaleLabels;
    const IRtAxisHost* host = Host();
    // The zero label is left out when the host draws a zero origin.
    options.SuppressZeroLabel = host && host->ZeroOrigin();
    options.Rubrics = m_rubrics;
    const double stopBefore = m_scale.Stop;
    const TRtTickPlan plan = BuildScaleTicks(m_scale, options);
    // The planner raised m_scale.Stop. The old value is put back so that SetStop sees a change,
    // records undo state, updates m_stopAsSet and schedules a layout.
    if (plan.StopRaised) {
        const double raised = m_scale.Stop;
        m_scale.Stop = stopBefore;
        SetStop(raised);
    }

    m_tickPixels.clear();
    m_tickIsMajor.clear();
    for (const TRtTick& tick : plan.Ticks) {
        m_tickPixels.push_back(tick.Pixel);
        m_tickIsMajor.push_back(tick.Major);
    }
    m_tickCount = plan.TickCount;
    m_exponentLabelWidth = 0;

    for (const TRtPlannedLabel& label : plan.Labels) {
        QPoint anchor = LabelAnchor(label.Pixel, lineHeight);
        if (Vertical())
            anchor.ry() -= plan.LabelShift;
        else
            anchor.rx() += plan.LabelShift;
        AddScaleLabel(label.Value, label.Text, anchor);
    }
    // Labels are thinned before the exponent label is added, so the exponent is never dropped.
    ThinOverlappingLabels(lineHeight);
    if (plan.HasExponentLabel)
        AddExponentLabel(plan, lineHeight);
    if (plan.LabelsCentred)
        m_maxLabelWidth = 0;
    // A horizontal rubric axis reserves one line height, which matches upright rotated rubrics.
    if (m_scale.Scaling == AxRubrics && !Vertical())
        m_maxLabelWidth = lineHeight;
    PlaceAxisCaption();
    m_ticksStale = false;
}

// The positions are in parent coordinates (x() and y() plus offsets) because the label is a
// sibling of the axis. A free-floating caption is only measured and not moved.
void TRtAxis::PlaceAxisCaption()
{
    TRtLabel* label = m_captionLabel.data();
    if (!m_showCaption || !label) {
        m_captionHeight = 0;
        m_captionWidth = 0;
        if (label)
            label->hide();
        return;
    }
    const bool horizontalText = !Vertical() || m_horizontalCaption;
    label->SetAngle(horizontalText ? 0 : 900);
    label->setFont(m_captionFont);
    label->SetTransparent(true);
    label->SetAlignment(TRtLabel::taCenter);
    label->SetCaption(m_caption);
    // On bottom, left and right axes the reserved caption size includes the caption-scalings gap;
    // on top it does not.
    m_captionHeight = label->height();
    m_captionWidth = label->width();
    if (m_position == AxFreeFloating)
        return;

    const int left = x();
    const int top = y();
    auto placeAlong = [&] {
        switch (m_captionAlignment) {
        case TRtLabel::taLeftJustify:
            label->SetAlignment(TRtLabel::taLeftJustify);
            label->SetXPosition(left + OriginX());
            break;
        case TRtLabel::taRightJustify:
            label->SetAlignment(TRtLabel::taRightJustify);
            label->SetXPosition(left + OriginX() + PixelLength());
            break;
        case TRtLabel::taCenter:
            label->SetXPosition(left + OriginX() + PixelLength() / 2);
            break;
        }
    };
    int labelTop = label->y();
    switch (m_position) {
    case AxBottomPos:
        m_captionHeight += m_captionScalingsGap;
        placeAlong();
        labelTop = top + OriginY() + m_scalingsTicksGap + m_maxLabelHeight + m_captionScalingsGap +
                   std::max(m_majorTickLength, 0);
        break;
    case AxTopPos:
        placeAlong();
        labelTop = top + m_borderCaptionGap;
        break;
    case AxLeftPos:
        m_captionWidth += m_captionScalingsGap;
        if (m_horizontalCaption)
            label->SetAlignment(TRtLabel::taLeftJustify);
        label->SetXPosition(left + m_borderCaptionGap);
        break;
    case AxRightPos:
        if (m_horizontalCaption)
            label->SetAlignment(TRtLabel::taLeftJustify);
        label->SetXPosition(left + width() - m_captionWidth - m_borderCaptionGap);
        m_captionWidth += m_captionScalingsGap;
        break;
    case AxFreeFloating:
        break;
    }
    // Vertical axes place the caption along y. Left-justified goes to the far end from the origin,
    // right-justified to the origin, and centred to the middle.
    if (Vertical()) {
        switch (m_captionAlignment) {
        case TRtLabel::taLeftJustify:
            labelTop = top + OriginY() + PixelLength() - m_captionHeight;
            break;
        case TRtLabel::taRightJustify:
            labelTop = top + OriginY();
            break;
        case TRtLabel::taCenter:
            labelTop = top + OriginY() + (PixelLength() - m_captionHeight) / 2;
            break;
        }
    }
    label->move(label->x(), labelTop);
    // A label needs a parent to stand beside the axis.
    if (label->parentWidget()) {
        label->show();
        label->raise();
    }
}

// ---------------------------------------------------------------- painting

void TRtAxis::DrawTicks(QPainter& painter)
{
    // The flags skip the first or last tick. For example, with 2 ticks and LastTickDrawn off, last
    // is 0 and nothing is drawn.
    const int count = static_cast<int>(m_tickPixels.size());
    const int first = FirstTickDrawn ? 0 : 1;
    const int last = LastTickDrawn ? count - 1 : count - 2;
    if (last <= 0)
        return;
    // There are two passes, majors first, so each pen is set once.
    for (const bool major : {true, false}) {
        painter.setPen(AxisPen(major ? m_majorTickColor : m_tickColor, major ? m_majorTickThicknes : m_tickThicknes));
        FixPenWidth(painter);
        const int length = major ? m_majorTickLength : m_tickLength;
        for (int i = first; i <= last; ++i) {
            if (m_tickIsMajor[static_cast<size_t>(i)] != major)
                continue;
            const int p = m_tickPixels[static_cast<size_t>(i)];
            if (Vertical())
                DrawLine(painter, OriginX(), p, OriginX() + length, p);
            else
                DrawLine(painter, p, OriginY(), p, OriginY() + length);
        }
    }
}

void TRtAxis::paintEvent(QPaintEvent*)
{
    // Automatic ranges first: every stale axis beside this one, this one too.
    QList<TRtAxis*> axes{this};
    if (parentWidget())
        axes = parentWidget()->findChildren<TRtAxis*>(Qt::FindDirectChildrenOnly);
    for (TRtAxis* axis : axes)
        if (axis->m_rangeStale)
            axis->UpdateAutoRange();

    if (m_relayoutPending) {
        if (IRtAxisHost* host = Host()) {
            host->ArrangeGraph(this);
            InvalidateSeries();
        } else {
            // Alone, the axis is its own layout: its scale, then its ticks.
            if (m_scaleStale)
                PrepareOwnScale();
            BuildTicks();
        }
    }
    if (m_ticksStale)
        BuildTicks();
    // The pending flag is cleared only after the host or standalone layout has run.
    m_relayoutPending = false;

    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), ShownColor(m_color, TRtShownPart::Window));
    DrawTicks(painter);

    painter.setPen(AxisPen(m_axisColor, m_axisThicknes));
    FixPenWidth(painter);
    if (Vertical()) {
        // Odd widths and width 0 start at the origin, while even widths start one pixel higher.
        // The vertical line covers PixelLength + 1 pixels.
        const int y0 = (m_axisThicknes % 2 == 1 || m_axisThicknes == 0) ? OriginY() : OriginY() - 1;
        DrawLine(painter, OriginX(), y0, OriginX(), y0 + PixelLength() + 1);
    } else {
        DrawLine(painter, OriginX(), OriginY(), OriginX() + PixelLength(), OriginY());
    }

    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    for (const TRtCaptionRec& rec : m_scaleLabels)
        m_labelMarkup.Draw(painter, rec.Text, rec.X, rec.Y, rec.Angle);
}

void TRtAxis::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With a host, the host lays out the axes. Standalone, a new size or place needs a new scale
    // and new ticks.
    if (!Host())
        m_relayoutPending = true;
}

void TRtAxis::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!Host())
        m_relayoutPending = true;
}

void TRtAxis::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        Relayout();
        break;
    case QEvent::ParentChange:
        // The caption label follows the axis to its new parent so it can still be placed beside
        // it.
        if (m_captionLabel)
            m_captionLabel->setParent(parentWidget());
        break;
    default:
        break;
    }
}

void TRtAxis::setVisible(bool visible)
{
    const bool wasVisible = Visible();
    // The base call still runs when nothing changes, but no undo record or relayout is made.
    if (visible == wasVisible) {
        QWidget::setVisible(visible);
        return;
    }
    if (m_undoStack)
        m_undoStack->RecordVisibility(this, wasVisible);
    QWidget::setVisible(visible);
    if (m_captionLabel) {
        // ApplyCaptionText depends on Visible(), so it runs after the base call has changed the
        // state.
        ApplyCaptionText();
        if (!visible)
            m_captionLabel->hide();
    }
    IRtAxisHost* host = Host();
    // The graph is arranged only once the host has a primary x axis.
    if (host && host->PrimaryXAxis())
        host->ArrangeGraph(this);
    Relayout();
}

} // namespace qlx
