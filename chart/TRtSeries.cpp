// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtSeries.h"

#include "RtDrawing.h"
#include "RtIniStyles.h"
#include "RtRasterLine.h"
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "TRtCalculatedSeries.h"
#include "TRtLegend.h"
#include "TRtSymbolStamp.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/RtColumnReduction.h"
#include "chart/math/RtParallel.h"
#include "chart/math/RtPixelDecimation.h"
#include "chart/math/TRtLiveVector.h"
#include "chart/math/TRtPointMapping.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qlx {

namespace {
// A process-wide switch for all series, read by CalcPoints. With it off, neither column reduction
// nor symbol places are used and every point is mapped one by one.
bool g_decimation = true;
// Read by DrawSymbols for every series; off makes each symbol go through DrawPointSymbol.
bool g_symbolStamps = true;
// Only the first series destroyed while it has an undo stack records itself there; the flag then
// stays false for the rest of the process.
bool g_firstSeriesDestroyed = true;

// Yields null for vectors that are not TRtLiveVector, and BindVectorUser ignores those.
TRtLiveVector* AsLive(TRtCustomRealVector* v)
{
    return qobject_cast<TRtLiveVector*>(v);
}

// Walks the sorted breaks along the points of a drawing loop: Crossed(i) tells
// whether a break lies between the previous point it was asked about and i.
class TRtBreakCursor {
public:
    TRtBreakCursor(const std::vector<int>& breaks, int first)
        : m_at(std::upper_bound(breaks.begin(), breaks.end(), first))
        , m_end(breaks.end())
    { }
    bool Crossed(int i)
    {
        bool crossed = false;
        while (m_at != m_end && *m_at <= i) {
            crossed = true;
            ++m_at;
        }
        const bool result = crossed && m_seen;
        m_seen = true;
        return result;
    }

private:
    std::vector<int>::const_iterator m_at, m_end;
    bool m_seen = false;
};
} // namespace

// The setting takes effect for every series at its next CalcPoints.
void TRtSeries::SetDecimation(bool on)
{
    g_decimation = on;
}

bool TRtSeries::Decimation()
{
    return g_decimation;
}

void TRtSeries::SetSymbolStamps(bool on)
{
    g_symbolStamps = on;
}

// ---------------------------------------------------------------- integral area

void TRtIntegralArea::SetIndexRange(int a, int b)
{
    // The ends may come in either order, e.g. (8,3) gives First 3 and Last 8.
    First = std::min(a, b);
    Last = std::max(a, b);
}

// Sums signed trapezoids between neighbours, so decreasing X gives negative area. A segment is
// skipped when its right point is a break, and binary_search needs the breaks sorted. Example: x
// 0,1,2 and y 0,2,2 give 1+2 = 3, or 1 with a break at 2. An empty or reversed range gives 0.
double TrapezoidIntegral(const TRtCustomRealVector& x, const TRtCustomRealVector& y, int first, int last,
                         const std::vector<int>& breaks)
{
    if (last <= first)
        return 0;
    double sum = 0;
    for (int a = first; a < last; ++a) {
        // Nothing was measured across a pause: no area over it.
        if (std::binary_search(breaks.begin(), breaks.end(), a + 1))
            continue;
        sum += (x.GetValue(a + 1) - x.GetValue(a)) * (y.GetValue(a + 1) + y.GetValue(a)) / 2;
    }
    return sum;
}

// The caption is the prefix plus the value with three decimals (e.g. 3.000), then a space and Unit
// when one is set.
void TRtIntegralArea::DataChanged(TRtSeries* series)
{
    if (!series || !series->XData() || !series->YData())
        return;
    const double value = TrapezoidIntegral(*series->XData(), *series->YData(), First, Last, series->Breaks());
    Caption = IntegralCaptionPrefix() + QString::number(value, 'f', 3);
    if (!Unit.isEmpty())
        Caption += QLatin1Char(' ') + Unit;
}

// First and Last index into points. The polygon runs along First..min(Last,last) and closes down
// to the baseline at both ends. It is not drawn when that stretch is empty or its end lies past
// the points.
void TRtIntegralArea::FillArea(QPainter& canvas, const TRtPointVector& points, int baseline, int last) const
{
    if (First >= last)
        return;
    const int end = std::min(Last, last);
    if (First > end || end >= points.Count())
        return;
    QPolygon polygon;
    // The bounding box of the stretch is used only to place the caption.
    int minX = points.Items()[First].x(), maxX = minX, minY = points.Items()[First].y(), maxY = minY;
    for (int k = First; k <= end; ++k) {
        const QPoint& p = points.Items()[k];
        polygon << p;
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    polygon << QPoint(points.Items()[end].x(), baseline) << QPoint(points.Items()[First].x(), baseline);
    canvas.drawPolygon(polygon);
    if (!Caption.isEmpty()) {
        canvas.save();
        canvas.setPen(QColor(Qt::red));
        const QFontMetrics metrics(canvas.font());
        const int w = metrics.horizontalAdvance(Caption);
        const int h = metrics.height();
        // The caption is centred horizontally on the box. The text is drawn at y-h+ascent so that
        // its box's top lies h above y.
        const int x = (minX + maxX) / 2 - w / 2;
        const int y = baseline - (maxY - (minY + h)) / 2;
        canvas.drawText(QPoint(x, y - h + metrics.ascent()), Caption);
        canvas.restore();
    }
}

// ---------------------------------------------------------------- series

TRtSeries::TRtSeries(QObject* owner)
    : QObject(owner)
    , m_lineStyle(new TRtLineStyle(this))
    , m_areaStyle(new TRtAreaStyle(this))
    , m_xRange(new TRange(this))
    , m_yRange(new TRange(this))
{
    // The area starts hidden. Marking the series as loading around the change stops SaveUndo from
    // recording, because SaveUndo checks IsComponentLoading.
    m_areaStyle->blockSignals(true);
    SetComponentLoading(this, true);
    m_areaStyle->SetVisible(false);
    SetComponentLoading(this, false);
}

// m_destroying is set first, so the destroyed-signal handlers connected in SetXAxis, SetYAxis and
// ReplaceDataVector do nothing during teardown. After that the graph, the legends, the vectors'
// user lists and the axes let go of this series, and the axes restore their zoom.
TRtSeries::~TRtSeries()
{
    m_destroying = true;
    if (g_firstSeriesDestroyed && m_undoStack) {
        g_firstSeriesDestroyed = false;
        m_undoStack->RecordComponent(this);
    }
    if (m_graph)
        m_graph->RemoveSeries(this);
    RefreshLegends();
    for (TRtCustomRealVector* v : {m_xData.data(), m_yData.data()})
        if (v)
            v->RemoveSeriesUser(this);
    if (m_weight)
        m_weight->RemoveWeightUser(this);
    for (TRtAxis* axis : {m_xAxis.data(), m_yAxis.data()})
        if (axis) {
            axis->RemoveSeries(this);
            axis->RestoreZoom();
        }
}

TRtAxis* TRtSeries::XAxis() const
{
    return m_xAxis.data();
}

TRtAxis* TRtSeries::YAxis() const
{
    return m_yAxis.data();
}

TRt2DGraph* TRtSeries::Graph() const
{
    return m_graph.data();
}

double TRtSeries::XValue(int i) const
{
    return RtValueAt(m_xData.data(), i);
}

double TRtSeries::YValue(int i) const
{
    return RtValueAt(m_yData.data(), i);
}

// Nothing is recorded without an undo stack or while the series is marked as loading.
void TRtSeries::SaveUndo()
{
    if (m_undoStack && !IsComponentLoading(this))
        m_undoStack->RecordComponent(this);
}

// Legends are rebuilt and the drawing world is invalidated, so the next paint shows the new style.
void TRtSeries::RefreshAfterStyleChange()
{
    RefreshLegends();
    if (m_graph)
        m_graph->DrawingWorld()->Invalidate();
}

// ---------------------------------------------------------------- binding

void TRtSeries::DropAxis(TRtAxis* axis)
{
    if (axis)
        axis->RemoveSeries(this);
}

// The undo step is taken before the change. Children are moved to the same axis recursively. If
// the axis is destroyed, a full recompute is marked unless this series is itself being destroyed.
// BindToGraph then registers the series with the new axis.
void TRtSeries::SetXAxis(TRtAxis* axis)
{
    if (axis == m_xAxis)
        return;
    SaveUndo();
    DropAxis(m_xAxis);
    m_xAxis = axis;
    for (TRtSeries* child : m_children)
        child->SetXAxis(axis);
    if (axis)
        connect(axis, &QObject::destroyed, this, [this] {
            if (!m_destroying)
                InvalidateData();
        });
    BindToGraph();
}

// Mirrors SetXAxis for the Y axis.
void TRtSeries::SetYAxis(TRtAxis* axis)
{
    if (axis == m_yAxis)
        return;
    SaveUndo();
    DropAxis(m_yAxis);
    m_yAxis = axis;
    for (TRtSeries* child : m_children)
        child->SetYAxis(axis);
    if (axis)
        connect(axis, &QObject::destroyed, this, [this] {
            if (!m_destroying)
                InvalidateData();
        });
    BindToGraph();
}

// Only the X and Y vectors count; the weight does not, and null never does.
bool TRtSeries::BindsVector(const TRtCustomRealVector* vector) const
{
    return vector && (vector == m_xData || vector == m_yData);
}

// Only live vectors keep user lists here. On leaving, the series stays a user while the other
// coordinate still binds the vector, e.g. one vector used as both X and Y.
void TRtSeries::BindVectorUser(TRtCustomRealVector* vector, bool join)
{
    if (!vector || !AsLive(vector))
        return;
    if (join)
        vector->AddSeriesUser(this);
    else if (!BindsVector(vector))
        vector->RemoveSeriesUser(this);
}

// Swaps the vector behind one coordinate without recording undo steps: the old
// vector loses this series as a user and the axis drops the series until the
// graph binds it again.
void TRtSeries::ReplaceDataVector(QPointer<TRtCustomRealVector>& slot, TRtCustomRealVector* vector, TRtAxis* axis,
                                  bool xData)
{
    // Recording is switched off for the swap and then set back to its earlier state, not simply to
    // true.
    IRtUndoRecorder* recorder = m_undoStack.data();
    const bool enabled = recorder && recorder->Enabled();
    if (recorder)
        recorder->SetEnabled(false);
    TRtCustomRealVector* old = slot.data();
    slot = vector;
    // Example: with V as both X and Y, replacing X by W removes the series from V's users, but
    // BindsVector(V) is still true through Y, so the series is added to V again.
    if (old)
        old->RemoveSeriesUser(this), BindVectorUser(old, BindsVector(old));
    if (axis)
        axis->RemoveSeries(this);
    // A destroyed vector forces a full recompute and a relayout of the graph.
    if (vector)
        connect(vector, &QObject::destroyed, this, [this] {
            if (m_destroying)
                return;
            InvalidateData();
            if (m_graph)
                m_graph->Relayout();
        });
    // A new X vector restarts the ordering check from index 0.
    if (xData) {
        m_monotonicChecked = 0;
        m_xMonotonic = true;
    }
    BindToGraph();
    if (recorder)
        recorder->SetEnabled(enabled);
}

void TRtSeries::SetXData(TRtCustomRealVector* vector)
{
    if (vector != m_xData)
        ReplaceDataVector(m_xData, vector, m_xAxis, true);
}

void TRtSeries::SetYData(TRtCustomRealVector* vector)
{
    if (vector != m_yData)
        ReplaceDataVector(m_yData, vector, m_yAxis, false);
}

// Unlike the data vectors, a weight change records an undo step, and weight users are kept apart
// from series users.
void TRtSeries::SetWeight(TRtCustomRealVector* vector)
{
    if (vector == m_weight)
        return;
    SaveUndo();
    if (m_weight)
        m_weight->RemoveWeightUser(this);
    m_weight = vector;
    if (vector)
        vector->AddWeightUser(this);
}

// Binding needs both axes and at least one data vector. The graph is the parent widget of the X
// axis. Calculated series are not added to the graph's series list. The graph's data colour is
// copied here. Without a graph only the world is invalidated. Otherwise the series' point count is
// zeroed, the axes drop it, and the graph lays out again.
void TRtSeries::BindToGraph()
{
    if (m_xAxis && m_yAxis && (m_xData || m_yData)) {
        if (auto* graph = qobject_cast<TRt2DGraph*>(m_xAxis->parentWidget())) {
            m_graph = graph;
            if (!IsCalculated())
                graph->AddSeries(this);
            m_dataColor = graph->DataColor();
            InvalidateData();
        } else {
            InvalidateWorld();
        }
        if (m_xData) {
            BindVectorUser(m_xData, true);
            m_xAxis->AddSeries(this);
            // All earlier connections of the range are cut, so a former axis is no longer marked
            // stale by this series' range changes.
            disconnect(m_xRange, nullptr, nullptr, nullptr);
            TRtAxis* axis = m_xAxis.data();
            connect(m_xRange, &TRange::OnChange, axis, [axis] { axis->MarkRangeStale(); });
            m_xAxis->RestoreZoom();
        }
        if (m_yData) {
            BindVectorUser(m_yData, true);
            m_yAxis->AddSeries(this);
            disconnect(m_yRange, nullptr, nullptr, nullptr);
            TRtAxis* axis = m_yAxis.data();
            connect(m_yRange, &TRange::OnChange, axis, [axis] { axis->MarkRangeStale(); });
            m_yAxis->RestoreZoom();
        }
        // A series on Y data alone still drives its X axis by the index.
        if (!m_xData) {
            m_xAxis->AddSeries(this);
            disconnect(m_xRange, nullptr, nullptr, nullptr);
            TRtAxis* axis = m_xAxis.data();
            connect(m_xRange, &TRange::OnChange, axis, [axis] { axis->MarkRangeStale(); });
        }
        if (!m_yData) {
            m_yAxis->AddSeries(this);
            disconnect(m_yRange, nullptr, nullptr, nullptr);
            TRtAxis* axis = m_yAxis.data();
            connect(m_yRange, &TRange::OnChange, axis, [axis] { axis->MarkRangeStale(); });
        }
        RefreshLegends();
    } else {
        m_pointCount = 0;
        for (TRtAxis* axis : {m_xAxis.data(), m_yAxis.data()})
            if (axis) {
                axis->RemoveSeries(this);
                axis->RestoreZoom();
            }
        if (m_graph)
            m_graph->Relayout();
    }
}

// Both flags are needed: m_fullPending makes the ranges be recomputed from index 0, and m_changed
// makes the pixel points be rebuilt.
void TRtSeries::InvalidateData()
{
    m_fullPending = true;
    m_changed = true;
}

// Only the pixel points are rebuilt, for this series and each child; the ranges are left alone.
void TRtSeries::MarkRedraw()
{
    m_changed = true;
    for (TRtSeries* child : m_children)
        child->MarkRedraw();
}

void TRtSeries::InvalidateWorld()
{
    if (m_graph)
        m_graph->DrawingWorld()->Invalidate();
}

// A full change recomputes ranges from index 0, while an append recomputes them from the previous
// count. Zoom history is cleared only for series that are not calculated.
void TRtSeries::MarkSeriesChanged(bool full)
{
    if (full)
        m_fullPending = true;
    else
        m_appendPending = true;
    m_changed = true;
    if (OnDataChanged)
        OnDataChanged(this);
    if (!IsCalculated() && m_graph)
        m_graph->ClearZoomHistory();
}

void TRtSeries::WeightChanged() { }

// Every legend of the graph is rebuilt, whether or not it lists this series.
void TRtSeries::RefreshLegends()
{
    if (!m_graph)
        return;
    for (TRtLegend* legend : m_graph->Legends())
        legend->Rebuild();
}

// ---------------------------------------------------------------- captions

void TRtSeries::WriteResultCaption()
{
    // The shown caption is kept in the Results text under Datapoints/Caption, where result labels
    // can read it.
    m_results.WriteString(QStringLiteral("Datapoints"), QStringLiteral("Caption"), m_caption);
}

// The new caption is also stored as the user or automatic caption, according to the current mode,
// so switching modes later finds it. Example: in automatic mode, SetCaption("A") sets the
// automatic caption to "A".
void TRtSeries::SetCaption(const QString& caption)
{
    if (!SetWithUndo(m_caption, caption, [this] { SaveUndo(); }))
        return;
    if (m_doUserCaption)
        m_userCaption = caption;
    else
        m_autoCaption = caption;
    WriteResultCaption();
    RefreshLegends();
}

// The shown caption follows only in user mode; otherwise the text waits until
// SetDoUserCaption(true).
void TRtSeries::SetUserCaption(const QString& caption)
{
    if (!SetWithUndo(m_userCaption, caption, [this] { SaveUndo(); }))
        return;
    if (m_doUserCaption)
        m_caption = caption;
    WriteResultCaption();
    RefreshLegends();
}

void TRtSeries::SetAutoCaption(const QString& caption)
{
    if (!SetWithUndo(m_autoCaption, caption, [this] { SaveUndo(); }))
        return;
    if (!m_doUserCaption)
        m_caption = caption;
    WriteResultCaption();
    RefreshLegends();
}

// Switching modes shows the caption stored for the new mode.
void TRtSeries::SetDoUserCaption(bool on)
{
    if (!SetWithUndo(m_doUserCaption, on, [this] { SaveUndo(); }))
        return;
    m_caption = on ? m_userCaption : m_autoCaption;
    WriteResultCaption();
    RefreshLegends();
}

void TRtSeries::SetIncludeInLegend(bool on)
{
    if (!SetWithUndo(m_includeInLegend, on, [this] { SaveUndo(); }))
        return;
    RefreshLegends();
}

// ---------------------------------------------------------------- points and ranges

void TRtSeries::RefreshCount()
{
    // The old count is kept for RecomputeAppended. With both vectors the shorter wins, e.g. 100 X
    // and 80 Y values give 80.
    m_previousCount = m_pointCount;
    if (m_xData && m_yData)
        m_pointCount = std::min(m_xData->Count(), m_yData->Count());
    else if (m_xData)
        m_pointCount = m_xData->Count();
    else if (m_yData)
        m_pointCount = m_yData->Count();
    else
        m_pointCount = 0;
}

void TRtSeries::ClearPoints()
{
    m_pixelPoints.Clear();
    m_pointIndexes.Clear();
}

int TRtSeries::AddPoint(int i)
{
    // The pixel point and its data index are added together, so the two lists stay aligned entry
    // for entry; both axes must be set.
    const QPoint p(m_xAxis->ValueToPixel(XValue(i)), m_yAxis->ValueToPixel(YValue(i)));
    m_pixelPoints.Add(p);
    return m_pointIndexes.Add(i);
}

// Checks incrementally. Without X data the index is X, which is always ordered. A shrunk count
// restarts the check. Otherwise only the new points are checked, starting one before them so the
// pair across the old end is included: with 10 checked and n 15, indexes 9..14 are examined. Once
// false, it stays false until a restart.
void TRtSeries::UpdateMonotonic()
{
    if (!m_xData) {
        m_xMonotonic = true;
        m_monotonicChecked = m_pointCount;
        return;
    }
    const int n = std::min(m_pointCount, m_xData->Count());
    if (n < m_monotonicChecked) {
        m_monotonicChecked = 0;
        m_xMonotonic = true;
    }
    if (m_xMonotonic && n > m_monotonicChecked)
        m_xMonotonic = RtIsNonDecreasing(*m_xData, std::max(0, m_monotonicChecked - 1), n - 1);
    m_monotonicChecked = n;
}

// Searching needs X ordered on a linear axis; otherwise the whole index range is returned.
// Example: scale 0..10 with ValuePerPixel 0.1 searches -0.1..10.1. One more index on each side,
// clamped to the data, keeps lines to off-screen neighbours.
void TRtSeries::VisibleIndexRange(int& first, int& last) const
{
    first = 0;
    last = m_pointCount - 1;
    if (!m_xMonotonic || !m_xData || m_pointCount == 0 || m_xAxis->Scale().Scaling == AxLog ||
        m_xAxis->Scale().Scaling == AxLogEE)
        return;
    // One pixel of margin: a point rounding onto the edge column still shows.
    const TRtAxisScale& scale = m_xAxis->Scale();
    const double margin = std::abs(scale.ValuePerPixel);
    const double lo = std::min(scale.Start, scale.Stop) - margin;
    const double hi = std::max(scale.Start, scale.Stop) + margin;
    first = std::max(0, RtLowerBound(*m_xData, 0, last, lo) - 1);
    last = std::min(m_pointCount - 1, RtUpperBound(*m_xData, 0, last, hi) + 1);
}

// Three ways build the pixel points, tried in order: column reduction, mapping on threads, then
// one point at a time. Each way fills m_pixelPoints and m_pointIndexes from the visible index
// range, and the method ends by clearing m_changed.
void TRtSeries::CalcPoints()
{
    RefreshCount();
    UpdateMonotonic();
    ClearPoints();
    int first = 0, last = m_pointCount - 1;
    VisibleIndexRange(first, last);
    const TRtPixelMap mapX(m_xAxis->Scale());
    const TRtPixelMap mapY(m_yAxis->Scale());
    m_symbolPlaces.Valid = false;
    m_symbolPlaces.Points.clear();
    // Symbol places are gathered only with a graph, with visible symbols and no symbol style
    // callback, and with decimation on.
    const bool places = m_graph && CollectsSymbols() && g_decimation;
    const bool decimate = g_decimation && RasterLine();
    bool mapped = false;
    // Column reduction needs both vectors, so a series with only Y data takes the mapping path.
    if (decimate && !places && m_xMonotonic && m_xData && m_yData) {
        // Ordered X lets whole pixel columns be reduced from the envelopes.
        TRtPixelDecimator decimator(m_pixelPoints, m_pointIndexes);
        // Each stretch between breaks is reduced on its own: a column is not
        // carried over a break.
        mapped = mapX.Linear() && mapY.Linear();
        if (mapped) {
            // Example: with breaks {50}, first 0 and last 99, the pieces are 0..49 and 50..99.
            auto gap = std::upper_bound(m_breaks.begin(), m_breaks.end(), first);
            for (int from = first; from <= last;) {
                int to = last;
                if (gap != m_breaks.end() && *gap <= last)
                    to = *gap++ - 1;
                if (from > first)
                    decimator.Break();
                RtReduceByColumns(*m_xData, *m_yData, from, to, mapX, mapY, decimator);
                from = to + 1;
            }
        }
    }
    // Reached when columns could not be reduced (maps not linear, or X unordered) or when symbol
    // places are wanted.
    if (!mapped && (decimate || places)) {
        // Every point is mapped, on the mapping threads. The symbols' rule:
        // inside the data rectangle, a pixel once per run.
        TRtPointMapping mapping;
        mapping.X = m_xData.data();
        mapping.Y = m_yData.data();
        mapping.First = first;
        mapping.Last = last;
        mapping.MapX = &mapX;
        mapping.MapY = &mapY;
        mapping.OrderedX = m_xMonotonic;
        mapping.Decimate = RasterLine();
        mapping.Places = places;
        mapping.Breaks = &m_breaks;
        if (places)
            mapping.Rect = m_graph->DataRect;
        mapping.Run(m_pixelPoints, m_pointIndexes, m_symbolPlaces.Points);
        mapped = true;
        // The places are stored with their maps, rectangle and index range, so DrawSymbols can
        // reuse them while SymbolPlacesHold is true.
        if (places) {
            m_symbolPlaces.Valid = true;
            m_symbolPlaces.Rect = mapping.Rect;
            m_symbolPlaces.First = first;
            m_symbolPlaces.Last = last;
            m_placesMapX = std::make_unique<TRtPixelMap>(mapX);
            m_placesMapY = std::make_unique<TRtPixelMap>(mapY);
        }
    }
    if (!mapped) {
        // Every point, one by one: also the picture the reductions are held to.
        const TRtPointReader values(m_xData.data(), m_yData.data());
        for (int i = first; i <= last; ++i) {
            const double x = values.X(i);
            const double y = values.Y(i);
            if (std::isnan(x) || std::isnan(y))
                continue;
            m_pixelPoints.Add(QPoint(mapX(x), mapY(y)));
            m_pointIndexes.Add(i);
        }
    }
    // PointCount stays the count of data points: the kept pixel points are a
    // reduced list and PointIndexes maps them back.
    m_lastDrawnIndex = m_pointCount - 1;
    m_changed = false;
}

// The cached places hold only if nothing changed since CalcPoints and the linear maps, data
// rectangle and index range are all unchanged.
bool TRtSeries::SymbolPlacesHold(const TRtPixelMap& mapX, const TRtPixelMap& mapY, const QRect& rect, int first,
                                 int last) const
{
    return m_symbolPlaces.Valid && !m_changed && m_placesMapX && m_placesMapY && m_placesMapX->SameLinear(mapX) &&
           m_placesMapY->SameLinear(mapY) && m_symbolPlaces.Rect == rect && m_symbolPlaces.First == first &&
           m_symbolPlaces.Last == last;
}

// A point widens the X range only if it is not NaN and its Y lies within any fixed Y end. Example:
// with a fixed Y start of 0, a point at y -1 leaves the X range alone.
bool TRtSeries::CountsForXRange(int i) const
{
    const double x = XValue(i);
    const double y = YValue(i);
    if (std::isnan(x) || std::isnan(y))
        return false;
    if (m_yAxis) {
        if (m_yAxis->StartEnd() == AxFixed && y < m_yAxis->Start())
            return false;
        if (m_yAxis->StopEnd() == AxFixed && y > m_yAxis->Stop())
            return false;
    }
    return true;
}

// Mirrors CountsForXRange, with X tested against the X axis' fixed ends.
bool TRtSeries::CountsForYRange(int i) const
{
    const double x = XValue(i);
    const double y = YValue(i);
    if (std::isnan(x) || std::isnan(y))
        return false;
    if (m_xAxis) {
        if (m_xAxis->StartEnd() == AxFixed && x < m_xAxis->Start())
            return false;
        if (m_xAxis->StopEnd() == AxFixed && x > m_xAxis->Stop())
            return false;
    }
    return true;
}

namespace {

// The extremes of the points that count for each range, over a stretch.
struct TRangeExtremes {
    // The infinities make the first real value win, and an empty piece changes nothing when
    // joined.
    double XLo = std::numeric_limits<double>::infinity();
    double XHi = -std::numeric_limits<double>::infinity();
    double YLo = std::numeric_limits<double>::infinity();
    double YHi = -std::numeric_limits<double>::infinity();

    // In point order, and std::min / std::max keep the earlier of equal values,
    // as the point-by-point loop does.
    void Join(const TRangeExtremes& o)
    {
        XLo = std::min(XLo, o.XLo);
        XHi = std::max(XHi, o.XHi);
        YLo = std::min(YLo, o.YLo);
        YHi = std::max(YHi, o.YHi);
    }
};

// What CountsForXRange / CountsForYRange decide, with the axes' fixed ends read once.
struct TRangeRule {
    // The axis ends are read once before the threads start, so the scans touch only these fields
    // and the raw arrays.
    const double* Xs = nullptr; // null: X is the index
    const double* Ys = nullptr; // null: Y is the index
    bool YLowFixed = false, YHighFixed = false, XLowFixed = false, XHighFixed = false;
    double YStart = 0, YStop = 0, XStart = 0, XStop = 0;

    // Applies the same tests as CountsForXRange and CountsForYRange, but to the stored arrays; a
    // null array means the coordinate is the index.
    TRangeExtremes Scan(int first, int last) const
    {
        TRangeExtremes e;
        for (int i = first; i <= last; ++i) {
            const double x = Xs ? Xs[i] : static_cast<double>(i);
            const double y = Ys ? Ys[i] : static_cast<double>(i);
            if (std::isnan(x) || std::isnan(y))
                continue;
            if (!(YLowFixed && y < YStart) && !(YHighFixed && y > YStop)) {
                e.XLo = std::min(e.XLo, x);
                e.XHi = std::max(e.XHi, x);
            }
            if (!(XLowFixed && x < XStart) && !(XHighFixed && x > XStop)) {
                e.YLo = std::min(e.YLo, y);
                e.YHi = std::max(e.YHi, y);
            }
        }
        return e;
    }
};

} // namespace

// Returning false sends the caller to the point-by-point loop. This path is taken only when
// ExtentsAreValues() holds, because the scan reads raw values where the loop uses XLower/XUpper.
// It also requires at least 65536 points, a non-negative start and an end inside each vector.
bool TRtSeries::UpdateRangesFromValues(int first, int last, double& xlo, double& xhi, double& ylo, double& yhi)
{
    // Long stretches only: short ones (a poll's appends) are cheap either way.
    constexpr int kPiece = 65536;
    if (!ExtentsAreValues() || last - first + 1 < kPiece || first < 0)
        return false;
    if ((m_xData && last >= m_xData->Count()) || (m_yData && last >= m_yData->Count()))
        return false;
    TRangeRule rule;
    rule.Xs = m_xData ? m_xData->StoredValues() : nullptr;
    rule.Ys = m_yData ? m_yData->StoredValues() : nullptr;
    if (m_yAxis) {
        rule.YLowFixed = m_yAxis->StartEnd() == AxFixed;
        rule.YHighFixed = m_yAxis->StopEnd() == AxFixed;
        rule.YStart = m_yAxis->Start();
        rule.YStop = m_yAxis->Stop();
    }
    if (m_xAxis) {
        rule.XLowFixed = m_xAxis->StartEnd() == AxFixed;
        rule.XHighFixed = m_xAxis->StopEnd() == AxFixed;
        rule.XStart = m_xAxis->Start();
        rule.XStop = m_xAxis->Stop();
    }
    // Fixed pieces joined in order: the same ranges for any number of threads.
    const int pieces = (last - first) / kPiece + 1;
    std::vector<TRangeExtremes> found(static_cast<size_t>(pieces));
    RtParallelFor(pieces, [&](int p) {
        const int a = first + p * kPiece;
        found[static_cast<size_t>(p)] = rule.Scan(a, std::min(last, a + kPiece - 1));
    });
    // Starting from the caller's range means the pieces can only widen it.
    TRangeExtremes all;
    all.XLo = xlo;
    all.XHi = xhi;
    all.YLo = ylo;
    all.YHi = yhi;
    for (const TRangeExtremes& piece : found)
        all.Join(piece);
    xlo = all.XLo;
    xhi = all.XHi;
    ylo = all.YLo;
    yhi = all.YHi;
    return true;
}

// Ranges grow from their current ends, so after an append only the new points need scanning;
// RecomputeAll clears them first.
void TRtSeries::UpdateRanges(int first, int last)
{
    m_appendPending = false;
    m_changed = true;
    double xlo = m_xRange->Start(), xhi = m_xRange->Stop();
    double ylo = m_yRange->Start(), yhi = m_yRange->Stop();
    if (UpdateRangesFromValues(first, last, xlo, xhi, ylo, yhi)) {
        m_xRange->SetRange(xlo, xhi);
        m_yRange->SetRange(ylo, yhi);
        return;
    }
    for (int i = first; i <= last; ++i) {
        if (CountsForXRange(i)) {
            xlo = std::min(xlo, XLower(i));
            xhi = std::max(xhi, XUpper(i));
        }
        if (CountsForYRange(i)) {
            ylo = std::min(ylo, YLower(i));
            yhi = std::max(yhi, YUpper(i));
        }
    }
    m_xRange->SetRange(xlo, xhi);
    m_yRange->SetRange(ylo, yhi);
}

void TRtSeries::RecomputeAll()
{
    m_fullPending = false;
    RefreshCount();
    m_xRange->Clear();
    m_yRange->Clear();
    UpdateRanges(0, m_pointCount - 1);
}

// Only the points added since the last count are scanned, e.g. a previous count of 100 and a new
// one of 120 give 100..119.
void TRtSeries::RecomputeAppended()
{
    RefreshCount();
    UpdateRanges(m_previousCount, m_pointCount - 1);
}

void TRtSeries::UpdateStaleRanges()
{
    // A pending full recompute covers any pending append.
    if (m_fullPending)
        RecomputeAll();
    else if (m_appendPending)
        RecomputeAppended();
}

bool TRtSeries::IsDrawable() const
{
    return m_lineStyle->Visible() || m_areaStyle->Visible();
}

// Runs on each poll. It recomputes whatever ranges are pending, then either draws the new points
// straight into the world image or invalidates the whole world. A full recompute, an axis needing
// relayout, XOR areas, a stale world, or DrawAppended refusing all lead to the whole world.
void TRtSeries::UpdateFromPoll()
{
    if (!IsDrawable() || !m_xAxis || !m_yAxis)
        return;
    bool whole = false;
    if (m_fullPending) {
        RecomputeAll();
        whole = true;
    } else if (m_appendPending) {
        RecomputeAppended();
    } else if (!m_changed) {
        return;
    }
    TRt2DGraph* graph = m_graph.data();
    if (!graph)
        return;
    // With a relayout pending or no points, a changed series is simply redrawn whole.
    if (!graph->RelayoutPending() && m_changed && m_pointCount > 0) {
        for (TRtAxis* axis : {m_xAxis.data(), m_yAxis.data()})
            if (axis->RangeStale())
                axis->UpdateAutoRange();
        // A new range moves every point: the whole world is drawn again.
        if (m_xAxis->RelayoutPending() || m_yAxis->RelayoutPending() || graph->HasXorAreas())
            whole = true;
        // Incremental drawing updates only the data rectangle of the world.
        if (!whole && !graph->DrawingWorld()->Stale()) {
            QPainter canvas(&graph->DrawingWorld()->Image());
            if (!DrawAppended(canvas))
                whole = true;
            else
                graph->DrawingWorld()->update(graph->DataRect);
        } else {
            whole = true;
        }
    } else if (m_changed) {
        whole = true;
    }
    if (whole)
        graph->DrawingWorld()->Invalidate();
}

// Returns false whenever only a full redraw can be right. That covers unordered X, nothing drawn
// yet, style callbacks, a visible area, children, a visible line that is not a raster line, a
// pending update, or a break among the new points. The polyline starts at the last drawn point, so
// it joins the line already drawn.
bool TRtSeries::DrawAppended(QPainter& canvas)
{
    if (!m_xMonotonic || m_lastDrawnIndex < 0 || OnGetPointStyle || m_areaStyle->Visible() || !m_children.isEmpty() ||
        (m_lineStyle->Visible() && !RasterLine()) || !m_graph || m_graph->UpdateCount() != 0)
        return false;
    const int from = m_lastDrawnIndex;
    m_symbolPlaces.Valid = false;
    RefreshCount();
    UpdateMonotonic();
    if (!m_xMonotonic || m_pointCount - 1 < from || BrokenBetween(from, m_pointCount - 1))
        return false;
    // The last drawn point and the new ones, as a polyline of their own.
    TRtPointVector points(64);
    TRtIntegerVector indexes(64);
    {
        const TRtPixelMap mapX(m_xAxis->Scale());
        const TRtPixelMap mapY(m_yAxis->Scale());
        TRtPixelDecimator decimator(points, indexes);
        // The polyline reaches back over NaN points to the last valid one, so the new segment
        // starts where the old line ended.
        int start = from;
        while (start > 0 && (std::isnan(XValue(start)) || std::isnan(YValue(start))))
            --start;
        for (int i = start; i < m_pointCount; ++i) {
            const double x = XValue(i), y = YValue(i);
            if (std::isnan(x) || std::isnan(y))
                continue;
            decimator.Add(mapX(x), mapY(y), i);
        }
    }
    if (m_lineStyle->Visible() && points.Count() >= 2)
        DrawLinePoints(canvas, points.Items(), points.Count());
    // The kept points grow by the new ones (the first is the last kept one).
    for (int k = 1; k < points.Count(); ++k) {
        m_pixelPoints.Add(points.Items()[k]);
        m_pointIndexes.Add(indexes.Items()[k]);
    }
    m_lastDrawnIndex = m_pointCount - 1;
    m_changed = false;
    return true;
}

// Without a graph, or when neither axis hides data, the whole device is used. Calculated series
// are clipped to the data rectangle. Otherwise the data rectangle is opened toward the device edge
// on each side where the axis shows its data extreme, e.g. an untwisted X axis with Start ≤
// DataMin opens the left edge.
QRect TRtSeries::VisibleClip(const QPainter& canvas, bool& clipped) const
{
    clipped = false;
    const QRect box(QPoint(0, 0),
                    canvas.device() ? QSize(canvas.device()->width(), canvas.device()->height()) : QSize());
    if (!m_graph)
        return box;
    QRect clip = m_graph->DataRect;
    if (IsCalculated()) {
        clipped = true;
        return clip;
    }
    if (!m_xAxis->HasHiddenData() && !m_yAxis->HasHiddenData())
        return box;
    clipped = true;
    auto widen = [&](TRtAxis* axis, bool horizontal) {
        const bool lowShown = axis->Start() <= axis->DataMin();
        const bool highShown = axis->Stop() >= axis->DataMax();
        // Low values lie left on X and at the bottom on Y; Twisted swaps.
        const bool lowIsFirst = horizontal != axis->Twisted();
        if (horizontal) {
            if (lowIsFirst ? lowShown : highShown)
                clip.setLeft(box.left());
            if (lowIsFirst ? highShown : lowShown)
                clip.setRight(box.right());
        } else {
            if (lowIsFirst ? highShown : lowShown)
                clip.setTop(box.top());
            if (lowIsFirst ? lowShown : highShown)
                clip.setBottom(box.bottom());
        }
    };
    widen(m_xAxis, true);
    widen(m_yAxis, false);
    return clip;
}

void TRtSeries::ClipToVisibleData(QPainter& canvas) const
{
    bool clipped = false;
    const QRect clip = VisibleClip(canvas, clipped);
    // The clip is set only when VisibleClip reports one, so an unclipped painter stays unclipped.
    if (clipped)
        canvas.setClipRect(clip);
}

bool TRtSeries::RasterLine() const
{
    // Only a solid line at most one pixel wide, and with no point style callback, qualifies; this
    // decides both the direct rasterizer and decimation.
    return !OnGetPointStyle && m_lineStyle->Style() == TRtLineStyle::psSolid &&
           ShownLineWidth(m_lineStyle->Width()) <= 1;
}

int TRtSeries::ShownLineWidth(int width) const
{
    // With a scale above 1 the width is at least 1 before scaling, e.g. scale 2 turns width 0 into
    // 2 and width 3 into 6; at scale 1 the width is unchanged.
    const int scale = m_graph ? m_graph->LineScale() : 1;
    return scale > 1 ? std::max(1, width) * scale : width;
}

void TRtSeries::DrawLinePoints(QPainter& canvas, const QPoint* points, int count) const
{
    // The direct rasterizer is used only on a QImage it can handle, with SourceOver composition.
    // Any other case goes through a QPen with the visible-data clip.
    auto* image = dynamic_cast<QImage*>(canvas.device());
    if (image && RasterLine() && RtCanRasterize(*image) &&
        canvas.compositionMode() == QPainter::CompositionMode_SourceOver) {
        bool clipped = false;
        const QRect clip = VisibleClip(canvas, clipped);
        RtRasterPolyline(*image, points, count, ToQColor(m_lineStyle->Color()).rgb(), clip);
        return;
    }
    QPen pen = m_lineStyle->Pen();
    pen.setWidth(ShownLineWidth(pen.width()));
    FixPenWidth(pen);
    canvas.save();
    ClipToVisibleData(canvas);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    DrawPolyline(canvas, points, count);
    canvas.restore();
}

void TRtSeries::DrawPolyline(QPainter& canvas, const QPoint* points, int count) const
{
    // Chunks overlap by one point, so consecutive polylines share an end and join: with chunk size
    // N they start at 0, N-1, 2(N-1). Fewer than two points draw nothing.
    for (int start = 0; start < count - 1; start += kChunkPoints - 1) {
        const int n = std::min(kChunkPoints, count - start);
        canvas.drawPolyline(points + start, n);
    }
}

void TRtSeries::ResetStyleRec(TRtStyleRec& rec) const
{
    // The line style's values are the defaults that OnGetPointStyle may change per segment.
    rec.LineVisible = m_lineStyle->Visible();
    rec.LineColor = m_lineStyle->Color();
    rec.LineStyle = m_lineStyle->Style();
    rec.LineWidth = m_lineStyle->Width();
}

// Pixel points are rebuilt first when stale. The area fills down to the Y pixel of value 0. With a
// point style callback each segment is styled on its own, and segments across a break are skipped.
// Otherwise the line is drawn in runs between breaks.
void TRtSeries::DrawLineAndArea(QPainter& canvas)
{
    if (!m_graph || !m_xAxis || !m_yAxis)
        return;
    if (m_changed) {
        m_symbolPlaces.Valid = false;
        CalcPoints();
    }
    if (m_graph->UpdateCount() != 0 || !(m_lineStyle->Visible() || m_areaStyle->Visible()) || m_pixelPoints.Count() < 2)
        return;
    canvas.save();
    ClipToVisibleData(canvas);
    if (m_areaStyle->Visible()) {
        const int baseline = m_yAxis->ValueToPixel(0);
        canvas.setPen(Qt::NoPen);
        QBrush brush = m_areaStyle->Brush();
        if (m_areaStyle->DrawXOred()) {
            canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            // XOR-ing this brush colour with a pixel of the data colour yields the area colour.
            brush.setColor(ToQColor(m_areaStyle->Color() ^ m_dataColor));
        }
        canvas.setBrush(brush);
        m_integralArea.FillArea(canvas, m_pixelPoints, baseline, m_pixelPoints.Count() - 1);
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (OnGetPointStyle) {
        const QPoint* p = m_pixelPoints.Items();
        const int* idx = m_pointIndexes.Items();
        for (int k = 1; k < m_pixelPoints.Count(); ++k) {
            if (!m_breaks.empty() && BrokenBetween(idx[k - 1], idx[k]))
                continue;
            TRtStyleRec rec;
            ResetStyleRec(rec);
            OnGetPointStyle(this, k, rec);
            if (!rec.LineVisible)
                continue;
            QPen pen(ToQColor(rec.LineColor));
            pen.setStyle(ToQtPenStyle(rec.LineStyle));
            pen.setWidth(ShownLineWidth(rec.LineWidth));
            FixPenWidth(pen);
            canvas.setPen(pen);
            canvas.drawLine(p[k - 1], p[k]);
        }
    }
    canvas.restore();
    if (!OnGetPointStyle && m_lineStyle->Visible())
        DrawLineRuns(canvas, m_pixelPoints.Items(), m_pointIndexes.Items(), m_pixelPoints.Count());
}

// The kept points are split at breaks. Example: indexes 0,1,2,3 with a break at 2 draw 0..1, then
// 2..3. A run of a single point is drawn as a two-point line of zero length.
void TRtSeries::DrawLineRuns(QPainter& canvas, const QPoint* points, const int* indexes, int count) const
{
    if (m_breaks.empty()) {
        DrawLinePoints(canvas, points, count);
        return;
    }
    int start = 0;
    for (int k = 1; k <= count; ++k) {
        if (k < count && !BrokenBetween(indexes[k - 1], indexes[k]))
            continue;
        if (k - start >= 2) {
            DrawLinePoints(canvas, points + start, k - start);
        } else if (k - start == 1) {
            // A stretch of one kept point is the pixel its points cover.
            const QPoint dot[2] = {points[start], points[start]};
            DrawLinePoints(canvas, dot, 2);
        }
        start = k;
    }
}

// Index 0 and below cannot be a break, and duplicates are ignored. The sorted insert keeps the
// order that the binary searches need.
void TRtSeries::AddBreak(int index)
{
    if (index <= 0)
        return;
    const auto at = std::lower_bound(m_breaks.begin(), m_breaks.end(), index);
    if (at != m_breaks.end() && *at == index)
        return;
    m_breaks.insert(at, index);
    // Points already drawn on the far side are joined to the near side: draw anew.
    if (index < m_pointCount)
        InvalidateData();
}

// Breaks are normalised before comparing, e.g. {5,0,3,5,-1} becomes {3,5}. An equal set leaves the
// series valid.
void TRtSeries::SetBreaks(std::vector<int> breaks)
{
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    breaks.erase(breaks.begin(), std::upper_bound(breaks.begin(), breaks.end(), 0));
    if (breaks == m_breaks)
        return;
    m_breaks = std::move(breaks);
    InvalidateData();
}

void TRtSeries::ClearBreaks()
{
    SetBreaks({});
}

// Breaks after the deleted index move down one. Moving can make two coincide or reach 0, and those
// are removed: {3,4} after deleting 3 becomes {3}, and {1} after deleting 0 becomes empty.
void TRtSeries::BreaksAfterDelete(int index)
{
    bool changed = false;
    for (int& b : m_breaks)
        if (b > index) {
            --b;
            changed = true;
        }
    if (!changed)
        return;
    m_breaks.erase(std::unique(m_breaks.begin(), m_breaks.end()), m_breaks.end());
    m_breaks.erase(m_breaks.begin(), std::upper_bound(m_breaks.begin(), m_breaks.end(), 0));
    InvalidateData();
}

// Breaks at or after the inserted index move up one, so they stay before the same points.
void TRtSeries::BreaksAfterInsert(int index)
{
    bool changed = false;
    for (int& b : m_breaks)
        if (b >= index) {
            ++b;
            changed = true;
        }
    if (changed)
        InvalidateData();
}

// Tells whether a break lies in (a,b]. With breaks {5}, (4,5) is true and (5,6) is false.
bool TRtSeries::BrokenBetween(int a, int b) const
{
    if (m_breaks.empty() || b <= a)
        return false;
    const auto at = std::upper_bound(m_breaks.begin(), m_breaks.end(), a);
    return at != m_breaks.end() && *at <= b;
}

void TRtSeries::Draw(QPainter& canvas)
{
    DrawLineAndArea(canvas);
}

// Returns -1 while the points are stale or an axis is missing. Otherwise it returns the lowest
// data index whose pixel lies within tolerance in both directions, a square rather than a circle.
int TRtSeries::HitTest(int x, int y, int tolerance) const
{
    if (m_changed || !m_xAxis || !m_yAxis)
        return -1;
    // The data are searched in index order: the kept pixel points are a
    // reduced list, the answer is that of every point.
    const TRtPixelMap mapX(m_xAxis->Scale());
    const TRtPixelMap mapY(m_yAxis->Scale());
    for (int i = 0; i < m_pointCount; ++i) {
        const double vx = XValue(i), vy = YValue(i);
        if (std::isnan(vx) || std::isnan(vy))
            continue;
        if (std::abs(mapX(vx) - x) <= tolerance && std::abs(mapY(vy) - y) <= tolerance)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------- ini

void TRtSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    // Children are written into subsections "section.Child(k)" numbered from 1, which LoadFromIni
    // reads back in the same order.
    list.WriteComponent(section, QStringLiteral("Name"), this);
    list.WriteString(section, QStringLiteral("Calculation"), CalculationID());
    list.WriteBool(section, QStringLiteral("DoUserCaption"), m_doUserCaption);
    list.WriteString(section, QStringLiteral("UserCaption"), QString(m_userCaption));
    list.WriteBool(section, QStringLiteral("IncludeInLegend"), m_includeInLegend);
    WriteLineStyle(list, section, QStringLiteral("Line"), *m_lineStyle);
    WriteAreaStyle(list, section, QStringLiteral("Area"), *m_areaStyle);
    list.WriteComponent(section, QStringLiteral("XAxis"), m_xAxis.data());
    list.WriteComponent(section, QStringLiteral("YAxis"), m_yAxis.data());
    list.WriteComponent(section, QStringLiteral("XData"), m_xData.data());
    list.WriteComponent(section, QStringLiteral("YData"), m_yData.data());
    list.WriteComponent(section, QStringLiteral("Weight"), m_weight.data());
    list.WriteInteger(section, QStringLiteral("ChildCount"), static_cast<int>(m_children.size()));
    for (int k = 0; k < m_children.size(); ++k)
        m_children[k]->SaveToIni(list, section + QStringLiteral(".Child(%1)").arg(k + 1));
}

// The whole load is one undo group. IncludeInLegend defaults to true, not to its current value.
// Children are created with this series' parent as owner. A child already listed is not added
// twice, and it gets the child number as Tag when it has none. An empty automatic caption is
// filled from ChildCaption with this series' tag.
void TRtSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    IRtUndoRecorder* recorder = m_undoStack.data();
    if (recorder)
        recorder->BeginGroup();
    SetDoUserCaption(IniReadBool(strings, section, QStringLiteral("DoUserCaption"), m_doUserCaption));
    SetUserCaption(IniReadString(strings, section, QStringLiteral("UserCaption"), QString(m_userCaption)));
    SetIncludeInLegend(IniReadBool(strings, section, QStringLiteral("IncludeInLegend"), true));
    IniReadLineStyle(strings, section, QStringLiteral("Line"), *m_lineStyle);
    IniReadAreaStyle(strings, section, QStringLiteral("Area"), *m_areaStyle);
    SetXAxis(qobject_cast<TRtAxis*>(IniReadComponent(strings, section, QStringLiteral("XAxis"), m_xAxis.data())));
    SetYAxis(qobject_cast<TRtAxis*>(IniReadComponent(strings, section, QStringLiteral("YAxis"), m_yAxis.data())));
    SetXData(qobject_cast<TRtCustomRealVector*>(
        IniReadComponent(strings, section, QStringLiteral("XData"), m_xData.data())));
    SetYData(qobject_cast<TRtCustomRealVector*>(
        IniReadComponent(strings, section, QStringLiteral("YData"), m_yData.data())));
    SetWeight(qobject_cast<TRtCustomRealVector*>(
        IniReadComponent(strings, section, QStringLiteral("Weight"), m_weight.data())));
    const int children = IniReadInteger(strings, section, QStringLiteral("ChildCount"), 0);
    for (int k = 1; k <= children; ++k) {
        TRtSeries* child = CreateSeriesFromIni(parent(), strings, section + QStringLiteral(".Child(%1)").arg(k), k);
        if (!child)
            continue;
        // A calculated child whose keys name no parent takes this series.
        if (auto* calculated = qobject_cast<TRtCalculatedSeries*>(child)) {
            auto* self = qobject_cast<TRtNotCalculatedSeries*>(this);
            if (!calculated->ParentSeries() && self)
                calculated->SetParentSeries(self);
            if (calculated->OnSecondaryAxis() && calculated->YAxis())
                calculated->YAxis()->SetIsSlaveAxis(false);
        }
        if (!m_children.contains(child))
            m_children.append(child);
        if (child->Tag() == 0)
            child->SetTag(k);
        if (child->AutoCaption().isEmpty())
            child->SetAutoCaption(ChildCaption(child, m_tag));
    }
    if (recorder)
        recorder->EndGroup();
}

// Example: formula "Y=a+b(X)" with parent number 2 gives "Y=a+b(X) from Series(2)".
QString ChildCaption(TRtSeries* child, int parentNumber)
{
    const auto* calculated = qobject_cast<const TRtCalculatedSeries*>(child);
    const QString formula = calculated ? calculated->FormulaText() : child->CalculationID();
    return QStringLiteral("%1 from Series(%2)").arg(formula).arg(parentNumber);
}

// ---------------------------------------------------------------- data series

TRtDataSeries::TRtDataSeries(QObject* owner)
    : TRtLineSeries(owner)
    , m_pointStyle(new TRtPointStyle(this))
{ }

bool TRtDataSeries::IsDrawable() const
{
    // A series whose only visible part is its symbols still needs polling and drawing.
    return TRtSeries::IsDrawable() || m_pointStyle->Visible();
}

// A firstIndex above 0 lets DrawAppended redraw only the tail. The painter state is tested for the
// stamp path before ClipToVisibleData, because a clip set here would make hasClipping true. Cached
// places are reused only for a full redraw. Otherwise each point inside the data rectangle is
// drawn once per pixel through the dedup.
void TRtDataSeries::DrawSymbols(QPainter& canvas, int firstIndex)
{
    TRt2DGraph* graph = Graph();
    if (!graph || graph->UpdateCount() != 0 || !m_pointStyle->Visible())
        return;
    canvas.save();
    canvas.setBrush(ToQColor(DataColor()));
    QPen pen(ToQColor(m_pointStyle->Color()));
    pen.setWidth(m_pointStyle->Width());
    canvas.setPen(pen);
    const bool plain = !canvas.hasClipping() && canvas.transform().isIdentity() &&
                       !canvas.testRenderHint(QPainter::Antialiasing) && canvas.opacity() == 1.0 &&
                       canvas.compositionMode() == QPainter::CompositionMode_SourceOver;
    ClipToVisibleData(canvas);
    const QRect rect = graph->DataRect;
    const TRtPixelMap mapX(XAxis()->Scale());
    const TRtPixelMap mapY(YAxis()->Scale());
    int first = 0, last = PointCount() - 1;
    VisibleIndexRange(first, last);
    first = std::max(first, firstIndex);
    if (OnGetSymbolStyle) {
        for (int i = first; i <= last; ++i) {
            const double x = XValue(i), y = YValue(i);
            if (std::isnan(x) || std::isnan(y))
                continue;
            TRtStyleRec rec;
            rec.PointVisible = m_pointStyle->Visible();
            rec.PointColor = m_pointStyle->Color();
            rec.PointStyle = m_pointStyle->Style();
            rec.PointSize = m_pointStyle->Size();
            rec.PointWidth = m_pointStyle->Width();
            OnGetSymbolStyle(this, i, rec);
            canvas.setBrush(ToQColor(DataColor()));
            if (!rec.PointVisible)
                continue;
            QPen p(ToQColor(rec.PointColor));
            p.setWidth(rec.PointWidth);
            canvas.setPen(p);
            DrawPointSymbol(canvas, mapX(x), mapY(y), rec.PointSize, rec.PointStyle);
        }
    } else {
        TRtSymbolDedup dedup;
        dedup.Reset(rect.top(), rect.height());
        const int size = m_pointStyle->Size();
        const TRtPointSymbol symbol = m_pointStyle->Style();
        auto* image = dynamic_cast<QImage*>(canvas.device());
        TRtSymbolStamp stamp;
        const bool stamped = g_symbolStamps && plain && image && RtCanRasterize(*image) &&
                             stamp.Prepare(canvas.pen(), canvas.brush(), size, symbol);
        bool clipped = false;
        const QRect clip = stamped ? VisibleClip(canvas, clipped) & image->rect() : QRect();
        // The cached places apply only when the whole visible range is drawn and SymbolPlacesHold
        // confirms that maps, rectangle and range are unchanged.
        if (firstIndex == 0 && SymbolPlacesHold(mapX, mapY, rect, first, last)) {
            if (stamped)
                stamp.PutMany(*image, m_symbolPlaces.Points, rect, clip);
            else
                for (const QPoint& p : m_symbolPlaces.Points)
                    DrawPointSymbol(canvas, p.x(), p.y(), size, symbol);
        } else {
            const TRtPointReader values(XData(), YData());
            for (int i = first; i <= last; ++i) {
                const double x = values.X(i), y = values.Y(i);
                if (std::isnan(x) || std::isnan(y))
                    continue;
                const int px = mapX(x), py = mapY(y);
                if (!rect.contains(px, py) || !dedup.Take(px, py))
                    continue;
                if (stamped)
                    stamp.Put(*image, px, py, clip);
                else
                    DrawPointSymbol(canvas, px, py, size, symbol);
            }
        }
    }
    canvas.restore();
}

bool TRtDataSeries::CollectsSymbols() const
{
    return m_pointStyle->Visible() && !OnGetSymbolStyle;
}

void TRtDataSeries::Draw(QPainter& canvas)
{
    DrawLineAndArea(canvas);
    DrawSymbols(canvas, 0);
}

bool TRtDataSeries::DrawAppended(QPainter& canvas)
{
    if (OnGetSymbolStyle)
        return false;
    // The old last drawn index is read before the base call moves it to the new end.
    const int from = m_lastDrawnIndex;
    if (!TRtSeries::DrawAppended(canvas))
        return false;
    // The symbols the new segment may cross are drawn again on top, then the
    // new ones: the order a full redraw gives.
    if (m_pointStyle->Visible() && XAxis()) {
        // Symbols whose X pixel lies within the symbol reach of the old end may be crossed by the
        // new segment, e.g. size 5 and width 1 give a reach of 7 pixels.
        const int reach = m_pointStyle->Size() + m_pointStyle->Width() + 1;
        int start = std::max(0, from);
        const TRtPixelMap mapX(XAxis()->Scale());
        const double fromX = XValue(start);
        const int fromPixel = std::isnan(fromX) ? 0 : mapX(fromX);
        // Walks back while points stay within reach; NaN X values do not stop the walk.
        while (start > 0) {
            const double x = XValue(start - 1);
            if (!std::isnan(x) && std::abs(mapX(x) - fromPixel) > reach)
                break;
            --start;
        }
        DrawSymbols(canvas, start);
    }
    return true;
}

int TRtDataSeries::HitTest(int x, int y, int tolerance) const
{
    // A zero tolerance becomes the symbol size, so a click anywhere on a symbol hits it.
    return TRtSeries::HitTest(x, y, tolerance == 0 ? m_pointStyle->Size() : tolerance);
}

void TRtDataSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtSeries::SaveToIni(list, section);
    list.WriteBool(section, QStringLiteral("Point.Visible"), m_pointStyle->Visible());
    list.WriteInteger(section, QStringLiteral("Point.Color"), m_pointStyle->Color());
    list.WriteInteger(section, QStringLiteral("Point.Size"), m_pointStyle->Size());
    // The key "Point.With" must match the one LoadFromIni reads.
    list.WriteInteger(section, QStringLiteral("Point.With"), m_pointStyle->Width());
    list.WriteInteger(section, QStringLiteral("Point.Style"), m_pointStyle->Style());
}

void TRtDataSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    // One undo step is recorded before the base load. Point.Style is clamped to 0..15 before the
    // cast to the symbol enum.
    SaveUndo();
    TRtSeries::LoadFromIni(strings, section);
    m_pointStyle->SetVisible(IniReadBool(strings, section, QStringLiteral("Point.Visible"), m_pointStyle->Visible()));
    m_pointStyle->SetColor(IniReadInteger(strings, section, QStringLiteral("Point.Color"), m_pointStyle->Color()));
    m_pointStyle->SetSize(IniReadInteger(strings, section, QStringLiteral("Point.Size"), m_pointStyle->Size()));
    m_pointStyle->SetWidth(IniReadInteger(strings, section, QStringLiteral("Point.With"), m_pointStyle->Width()));
    m_pointStyle->SetStyle(static_cast<TRtPointSymbol>(
        std::clamp(IniReadInteger(strings, section, QStringLiteral("Point.Style"), m_pointStyle->Style()), 0, 15)));
}

} // namespace qlx
