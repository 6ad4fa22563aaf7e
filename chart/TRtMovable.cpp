// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtMovable.h"

#include "RtDrawing.h"
#include "RtIniStyles.h"
#include "RtMarkup.h"
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "TRtSeries.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/RtMessages.h"

#include <QEnterEvent>

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace qlx {

namespace {
// Flags shared by every instance in the process, each cleared once. g_firstMovableDestroyed lets
// only the first TRtMovableObj destroyed while it has an undo recorder record itself; the two
// hot-spot flags let only the first horizontal or vertical marker whose CalcHotSpot meets a graph
// with a primary Y axis take the graph's primary X or Y axis.
bool g_firstMovableDestroyed = true;
bool g_firstHorizontalHotSpot = true;
bool g_firstVerticalHotSpot = true;

// Draws as NOT(source XOR destination); drawing the same shape twice in this mode gives back the
// pixels beneath, so an outline can be drawn and taken away again. A zero-width pen is widened to
// 1 and made cosmetic, so it keeps its pixel width under any transform.
void NotXorPen(QPainter& canvas, const TRtLineStyle& style)
{
    canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPen pen = style.Pen();
    if (pen.width() == 0)
        pen.setWidth(1);
    pen.setCosmetic(true);
    canvas.setPen(pen);
}
} // namespace

// ---------------------------------------------------------------- movable

TRtMovable::TRtMovable(QWidget* parent)
    : QWidget(parent)
    , m_lineStyle(new TRtLineStyle(this))
{
    // The default colour is applied while the component counts as loading; TRtMovableObj::SaveUndo
    // records nothing in that state.
    SetComponentLoading(this, true);
    m_lineStyle->SetColor(RtColor::Black);
    SetComponentLoading(this, false);
    resize(5, 5);
    setCursor(Qt::PointingHandCursor);
}

TRtMovable::~TRtMovable()
{
    // DragMove gives the drawing world an outline callback that captures this; it is dropped here
    // so it cannot be called once the widget is gone.
    if (TRt2DGraph* graph = Graph())
        graph->DrawingWorld()->ClearOutline(this);
}

TRt2DGraph* TRtMovable::Graph() const
{
    // Null when there is no parent or the parent is not a TRt2DGraph; each graph-dependent step
    // below checks for that.
    return qobject_cast<TRt2DGraph*>(parentWidget());
}

void TRtMovable::SetAutoDrag(bool on)
{
    m_autoDrag = on;
}

void TRtMovable::CalcHotSpot()
{
    // The hot spot is the point that stands for the marker's position; here the middle, halved as
    // integers, so a 5 by 5 widget gets (2, 2).
    m_hot = QPoint(width() / 2, height() / 2);
}

void TRtMovable::DrawDragFrame(int x, int y, QPainter& canvas)
{
    NotXorPen(canvas, *m_lineStyle);
    canvas.drawLine(x, y, x + width() - 1, y + height() - 1);
    canvas.drawLine(x + width() - 1, y, x, y + height() - 1);
}

// The hot spot is recomputed on every paint; the cross uses the plain style pen, not the XOR pen
// of the drag outline.
void TRtMovable::paintEvent(QPaintEvent*)
{
    CalcHotSpot();
    QPainter painter(this);
    QPen pen = m_lineStyle->Pen();
    painter.setPen(pen);
    painter.drawLine(0, 0, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, 0, height() - 1);
}

void TRtMovable::DragPress(QPoint local, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Control and Alt count, and they must match AutoDragShiftState exactly: with
    // Shift required, Shift+Control gives Shift|Control and starts no drag.
    const Qt::KeyboardModifiers shift = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!m_autoDrag || button != AutoDragMouseButton || shift != AutoDragShiftState)
        return;
    m_pressPoint = local;
    m_dragPosition = pos();
    m_dragging = true;
}

void TRtMovable::DragMove(QPoint local)
{
    if (!m_dragging)
        return;
    // The widget stays put during the drag, so local coordinates still refer to its press
    // position. At (100, 50), pressed at local (2, 2) and now at local (12, 7), the proposed
    // top-left is (110, 55), which ConstrainDragPoint may change by snapping.
    m_dragPosition = ConstrainDragPoint(local.x() + x() - m_pressPoint.x(), local.y() + y() - m_pressPoint.y());
    if (OnMarkerMoving)
        OnMarkerMoving(this);
    if (TRt2DGraph* graph = Graph()) {
        // The position is copied into the callback by value, so the outline shows this step even
        // if m_dragPosition changes before it is drawn.
        const QPoint at = m_dragPosition;
        graph->DrawingWorld()->SetOutline(this,
                                          [this, at](QPainter& canvas) { DrawDragFrame(at.x(), at.y(), canvas); });
    }
}

void TRtMovable::DragRelease()
{
    if (!m_dragging)
        return;
    // The outline goes before PlaceAt; the widget moves only once, at release, to the last
    // constrained position.
    m_dragging = false;
    if (TRt2DGraph* graph = Graph())
        graph->DrawingWorld()->ClearOutline(this);
    PlaceAt(m_dragPosition);
}

void TRtMovable::mousePressEvent(QMouseEvent* event)
{
    DragPress(event->position().toPoint(), event->button(), event->modifiers());
    QWidget::mousePressEvent(event);
}

void TRtMovable::mouseMoveEvent(QMouseEvent* event)
{
    DragMove(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TRtMovable::mouseReleaseEvent(QMouseEvent* event)
{
    DragRelease();
    QWidget::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- movable object

TRtMovableObj::TRtMovableObj(QWidget* parent, QObject* owner)
    : TRtMovable(nullptr)
{
    // The base was built without a parent; owner and graph are attached here.
    if (owner)
        SetComponentOwner(this, owner);
    // For a graph parent, SetGraph joins its Movables list and reparents; setParent then parents
    // the widget to whatever was passed.
    if (parent)
        SetGraph(qobject_cast<TRt2DGraph*>(parent) ? static_cast<TRt2DGraph*>(parent) : nullptr), setParent(parent);
    if (auto* graph = qobject_cast<TRt2DGraph*>(parent)) {
        m_xAxis = graph->PrimaryXAxis();
        m_yAxis = graph->PrimaryYAxis();
    }
    // A parent that is not a TRt2DGraph makes construction throw std::invalid_argument; a null
    // parent is accepted and leaves the object without a graph, where UpdatePosition does nothing.
    if (parent && !qobject_cast<TRt2DGraph*>(parent))
        throw std::invalid_argument("Parent must be a TRt2DGraph");
}

TRtMovableObj::~TRtMovableObj()
{
    // The first object destroyed while it has a recorder records itself; after that the shared
    // flag stays cleared for every object.
    if (g_firstMovableDestroyed && m_undoStack) {
        g_firstMovableDestroyed = false;
        m_undoStack->RecordComponent(this);
    }
    // While the graph is still the parent, the object leaves its Movables list and the graph
    // repaints.
    if (TRt2DGraph* graph = Graph()) {
        graph->Movables().removeAll(this);
        graph->update();
    }
}

void TRtMovableObj::SetGraph(TRt2DGraph* graph)
{
    // The old graph's list is left even when graph is null; the widget then keeps its parent.
    if (TRt2DGraph* old = Graph())
        old->Movables().removeAll(this);
    if (graph) {
        setParent(graph);
        // Removing before appending keeps one entry per object, so SetGraph twice with the same
        // graph lists it once.
        graph->Movables().removeAll(this);
        graph->Movables().append(this);
        // Axes already chosen are kept; only missing ones take the graph's primary axes.
        if (!m_xAxis)
            m_xAxis = graph->PrimaryXAxis();
        if (!m_yAxis)
            m_yAxis = graph->PrimaryYAxis();
    }
}

void TRtMovableObj::SaveUndo()
{
    // Nothing is recorded without a recorder or while the component is loading.
    if (m_undoStack && !IsComponentLoading(this))
        m_undoStack->RecordComponent(this);
}

void TRtMovableObj::SetX(double x)
{
    // Returns at once when SetWithUndo returns false. m_updating stays set while the widget moves;
    // PlaceAt checks it and then leaves m_x and m_y alone.
    if (!SetWithUndo(m_x, x, [this] { SaveUndo(); }))
        return;
    m_updating = true;
    UpdatePosition();
    m_updating = false;
}

void TRtMovableObj::SetY(double y)
{
    if (!SetWithUndo(m_y, y, [this] { SaveUndo(); }))
        return;
    m_updating = true;
    UpdatePosition();
    m_updating = false;
}

void TRtMovableObj::SetSnapedSeries(TRtSeries* series)
{
    // A non-null series fixes snapping to it alone; null lets ConstrainDragPoint pick the nearest
    // series and store it here.
    m_snapedSeries = series;
    m_snapFixed = series != nullptr;
}

void TRtMovableObj::SetClipToData(bool on)
{
    // Records an undo step even when the value is unchanged, and repaints the parent as well as
    // the marker.
    SaveUndo();
    m_clipToData = on;
    update();
    if (parentWidget())
        parentWidget()->update();
}

void TRtMovableObj::UpdatePosition()
{
    if (!parentWidget())
        return;
    CalcHotSpot();
    // The previous m_updating is restored, not cleared, so a call nested inside SetX leaves the
    // flag for SetX to clear.
    const bool wasUpdating = m_updating;
    m_updating = true;
    if (m_xAxis && m_yAxis && Graph()) {
        // Places the widget so its hot spot lands on the pixel of (m_x, m_y): hot spot (2, 2), x
        // mapping to 120 and y to 80 give top-left (118, 78). move is skipped when nothing
        // changes.
        const QPoint p(m_xAxis->ValueToPixel(m_x) - m_hot.x(), m_yAxis->ValueToPixel(m_y) - m_hot.y());
        if (p != pos())
            move(p);
    } else {
        // Without both axes or a graph the marker goes to the corner (0, 0).
        move(0, 0);
    }
    m_updating = wasUpdating;
}

void TRtMovableObj::PlaceAt(QPoint topLeft)
{
    // Values are derived only for a real change made outside UpdatePosition: the pixel under the
    // hot spot is converted back through the axes, and a missing axis gives 0.
    if (Graph() && !m_updating && topLeft != pos()) {
        const QPoint pixel = topLeft + m_hot;
        const double x = m_xAxis ? m_xAxis->PixelToValue(pixel.x()) : 0;
        const double y = m_yAxis ? m_yAxis->PixelToValue(pixel.y()) : 0;
        SaveUndo();
        // With snapping on, m_x and m_y keep the data values ConstrainDragPoint chose, and the
        // converted values go unused.
        if (!SnapToSeriesValues) {
            m_x = x;
            m_y = y;
        }
        if (OnPositionChanged)
            OnPositionChanged(this);
    }
    // The move itself always happens, with m_updating set around it.
    m_updating = true;
    move(topLeft);
    m_updating = false;
}

template <typename F>
void TRtMovableObj::ForEachCandidate(TRtSeries* series, F&& f) const
{
    if (!series || !series->XAxis() || !series->YAxis())
        return;
    // The point count is the Y data count, capped by the X data count when X data exist; without Y
    // data there are no points.
    int n = series->YData() ? series->YData()->Count() : 0;
    if (series->XData())
        n = std::min(n, series->XData()->Count());
    TRtAxis* xa = series->XAxis();
    TRtAxis* ya = series->YAxis();
    for (int i = 0; i < n; ++i) {
        const double x = series->XValue(i), y = series->YValue(i);
        // Points outside either axis range are skipped, whichever way the range runs: Start 10 and
        // Stop 0 accept 0 through 10. A NaN fails both comparisons and is skipped too.
        if (!(x >= std::min(xa->Start(), xa->Stop()) && x <= std::max(xa->Start(), xa->Stop())))
            continue;
        if (!(y >= std::min(ya->Start(), ya->Stop()) && y <= std::max(ya->Start(), ya->Stop())))
            continue;
        f(i, x, y);
    }
}

QList<TRtSeries*> TRtMovableObj::SnapSeries(TRtAxis* axis) const
{
    QList<TRtSeries*> list;
    // A fixed series stands alone; if it has been destroyed the QPointer is null, the list is
    // empty and nothing snaps.
    if (m_snapFixed) {
        if (m_snapedSeries)
            list.append(m_snapedSeries.data());
        return list;
    }
    if (!axis)
        return list;
    // Otherwise every TRtSeries on the axis, once each; axis series of other types are skipped.
    for (IRtAxisSeries* s : axis->SeriesList())
        if (auto* series = dynamic_cast<TRtSeries*>(s); series && !list.contains(series))
            list.append(series);
    return list;
}

QPoint TRtMovableObj::ConstrainDragPoint(int x, int y)
{
    QPoint result(x, y);
    const QPoint hot(x + m_hot.x(), y + m_hot.y());
    // The values under the hot spot are stored first, so they stand when snapping finds no point.
    if (m_xAxis)
        m_x = m_xAxis->PixelToValue(hot.x());
    if (m_yAxis)
        m_y = m_yAxis->PixelToValue(hot.y());
    if (!SnapToSeriesValues)
        return result;
    m_snapIndex = -1;
    double best = std::numeric_limits<double>::infinity();
    TRtSeries* winner = nullptr;
    QPoint winnerPixel;
    // Snapping looks at series on the X axis and measures squared pixel distance from the hot
    // spot. With the hot spot at (100, 100), points at (103, 104) and (95, 100) both give 25; the
    // strict < keeps the first met.
    for (TRtSeries* series : SnapSeries(m_xAxis)) {
        ForEachCandidate(series, [&](int i, double vx, double vy) {
            const QPoint p(series->XAxis()->ValueToPixel(vx), series->YAxis()->ValueToPixel(vy));
            const double dx = p.x() - hot.x(), dy = p.y() - hot.y();
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                winner = series;
                winnerPixel = p;
                m_snapIndex = i;
                m_x = vx;
                m_y = vy;
            }
        });
    }
    // An unfixed snap series follows the winner and becomes null when no point qualified;
    // m_snapIndex then stays -1.
    if (!m_snapFixed)
        m_snapedSeries = winner;
    // The returned top-left puts the hot spot exactly on the winning point's pixel.
    if (winner)
        result = winnerPixel - m_hot;
    return result;
}

void TRtMovableObj::paintEvent(QPaintEvent*)
{
    // Position and hot spot are refreshed on every paint, so a change of axis range or line width
    // shows without a separate call.
    UpdatePosition();
    CalcHotSpot();
    QPainter painter(this);
    QPen pen = LineStyle()->Pen();
    FixPenWidth(pen);
    painter.setPen(pen);
    PaintMarker(painter);
}

// Default shape, an X across the widget; the subclasses below draw their own shape in its place.
void TRtMovableObj::PaintMarker(QPainter& painter)
{
    painter.drawLine(0, 0, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, 0, height() - 1);
}

void TRtMovableObj::showEvent(QShowEvent* event)
{
    TRtMovable::showEvent(event);
    // Axes or values may have changed while hidden, so the position is computed again on show.
    UpdatePosition();
}

void TRtMovableObj::SaveToIni(TRtIniList& list, const QString& section)
{
    // LoadFromIni reads back every key written here except Name and MarkerID.
    list.WriteComponent(section, QStringLiteral("Name"), this);
    list.WriteString(section, QStringLiteral("MarkerID"), MarkerID());
    WriteLineStyle(list, section, QStringLiteral("Line"), *LineStyle());
    list.WriteBool(section, QStringLiteral("ClipToData"), m_clipToData);
    list.WriteComponent(section, QStringLiteral("XAxis"), m_xAxis.data());
    list.WriteComponent(section, QStringLiteral("YAxis"), m_yAxis.data());
    list.WritePoint(section, QStringLiteral("Position"), m_x, m_y);
}

void TRtMovableObj::LoadFromIni(const QStringList& strings, const QString& section)
{
    // With a recorder set, the reads below form one undo group.
    if (m_undoStack)
        m_undoStack->BeginGroup();
    IniReadLineStyle(strings, section, QStringLiteral("Line"), *LineStyle());
    // Each read gets the current value as its last argument. ClipToData goes through its setter,
    // which records undo; axes and position are assigned directly.
    SetClipToData(IniReadBool(strings, section, QStringLiteral("ClipToData"), m_clipToData));
    // qobject_cast yields null when the stored component is not a TRtAxis.
    m_xAxis = qobject_cast<TRtAxis*>(IniReadComponent(strings, section, QStringLiteral("XAxis"), m_xAxis.data()));
    m_yAxis = qobject_cast<TRtAxis*>(IniReadComponent(strings, section, QStringLiteral("YAxis"), m_yAxis.data()));
    IniReadPoint(strings, section, QStringLiteral("Position"), m_x, m_y);
    if (m_undoStack)
        m_undoStack->EndGroup();
    // The position went straight into m_x and m_y, so the widget is moved here.
    UpdatePosition();
    update();
}

// ---------------------------------------------------------------- horizontal marker

TRtHorizontalMarker::TRtHorizontalMarker(QWidget* parent, QObject* owner)
    : TRtMovableObj(parent, owner)
{
    setCursor(Qt::SizeVerCursor);
}

// Only up and down: x passes through unchanged and only m_y is set.
QPoint TRtHorizontalMarker::ConstrainDragPoint(int x, int y)
{
    QPoint result(x, y);
    if (!YAxis())
        return result;
    const double v = YAxis()->PixelToValue(y + m_hot.y());
    if (!SnapToSeriesValues) {
        m_y = v;
        return result;
    }
    m_snapIndex = -1;
    double best = std::numeric_limits<double>::infinity();
    TRtSeries* winner = nullptr;
    // Snapping uses series on the Y axis and distance in data units, not pixels: dragged to 4.2
    // with candidates 4.0 and 4.5, the gaps are 0.2 and 0.3, so 4.0 wins.
    for (TRtSeries* series : SnapSeries(YAxis())) {
        ForEachCandidate(series, [&](int i, double, double vy) {
            const double d = std::abs(vy - v);
            if (d < best) {
                best = d;
                winner = series;
                m_snapIndex = i;
                m_y = vy;
            }
        });
    }
    if (!SnapFixed())
        SetFoundSeries(winner);
    // Only y is corrected, to the snapped value's pixel less the hot-spot offset.
    if (winner)
        result.setY(YAxis()->ValueToPixel(m_y) - m_hot.y());
    return result;
}

void TRtHorizontalMarker::CalcHotSpot()
{
    TRt2DGraph* graph = Graph();
    if (graph && g_firstHorizontalHotSpot && graph->PrimaryYAxis()) {
        g_firstHorizontalHotSpot = false;
        SetXAxis(graph->PrimaryXAxis());
    }
    // The widget spans the graph's width and is 6 more than the line width tall: width 2 gives
    // height 8 and a hot spot at (0, 4).
    const int h = LineStyle()->Width() + 6;
    if (graph && (width() != graph->width() || height() != h))
        resize(graph->width(), h);
    m_hot = QPoint(0, height() / 2);
}

// Unlike the base version there is no parent check, and x is always 0 so the marker covers the
// graph from its left edge.
void TRtHorizontalMarker::UpdatePosition()
{
    CalcHotSpot();
    const bool was = m_updating;
    m_updating = true;
    if (YAxis() && Graph())
        move(0, YAxis()->ValueToPixel(m_y) - m_hot.y());
    else
        move(0, 0);
    m_updating = was;
}

void TRtHorizontalMarker::DrawDragFrame(int x, int y, QPainter& canvas)
{
    NotXorPen(canvas, *LineStyle());
    const int at = y + m_hot.y();
    // The marker lies at x 0 across the graph, so DataRect's left and right serve in its own
    // coordinates as well as the graph's.
    if (ClipToData() && Graph())
        canvas.drawLine(Graph()->DataRect.left(), at, Graph()->DataRect.right(), at);
    else
        canvas.drawLine(x, at, x + width() - 1, at);
}

void TRtHorizontalMarker::PaintMarker(QPainter& painter)
{
    const int at = m_hot.y();
    if (ClipToData() && Graph())
        painter.drawLine(Graph()->DataRect.left(), at, Graph()->DataRect.right(), at);
    else
        painter.drawLine(0, at, width() - 1, at);
}

// ---------------------------------------------------------------- vertical marker

TRtVerticalMarker::TRtVerticalMarker(QWidget* parent, QObject* owner)
    : TRtMovableObj(parent, owner)
{
    setCursor(Qt::SizeHorCursor);
}

// The vertical counterpart of the horizontal marker: only x moves, and snapping compares X values
// on the X axis's series.
QPoint TRtVerticalMarker::ConstrainDragPoint(int x, int y)
{
    QPoint result(x, y);
    if (!XAxis())
        return result;
    const double v = XAxis()->PixelToValue(x + m_hot.x());
    if (!SnapToSeriesValues) {
        m_x = v;
        return result;
    }
    m_snapIndex = -1;
    double best = std::numeric_limits<double>::infinity();
    TRtSeries* winner = nullptr;
    for (TRtSeries* series : SnapSeries(XAxis())) {
        ForEachCandidate(series, [&](int i, double vx, double) {
            const double d = std::abs(vx - v);
            if (d < best) {
                best = d;
                winner = series;
                m_snapIndex = i;
                m_x = vx;
            }
        });
    }
    if (!SnapFixed())
        SetFoundSeries(winner);
    if (winner)
        result.setX(XAxis()->ValueToPixel(m_x) - m_hot.x());
    return result;
}

void TRtVerticalMarker::CalcHotSpot()
{
    TRt2DGraph* graph = Graph();
    if (graph && g_firstVerticalHotSpot && graph->PrimaryYAxis()) {
        g_firstVerticalHotSpot = false;
        SetYAxis(graph->PrimaryYAxis());
    }
    // Full graph height and line width plus 6 across: line width 1 gives width 7 and hot spot (3,
    // 0).
    const int w = LineStyle()->Width() + 6;
    if (graph && (height() != graph->height() || width() != w))
        resize(w, graph->height());
    m_hot = QPoint(width() / 2, 0);
}

void TRtVerticalMarker::UpdatePosition()
{
    CalcHotSpot();
    const bool was = m_updating;
    m_updating = true;
    // y is always 0, so DataRect's top and bottom serve unchanged in this marker's coordinates.
    if (XAxis() && Graph())
        move(XAxis()->ValueToPixel(m_x) - m_hot.x(), 0);
    else
        move(0, 0);
    m_updating = was;
}

void TRtVerticalMarker::DrawDragFrame(int x, int y, QPainter& canvas)
{
    NotXorPen(canvas, *LineStyle());
    const int at = x + m_hot.x();
    if (ClipToData() && Graph())
        canvas.drawLine(at, Graph()->DataRect.top(), at, Graph()->DataRect.bottom());
    else
        canvas.drawLine(at, y, at, y + height() - 1);
}

void TRtVerticalMarker::PaintMarker(QPainter& painter)
{
    const int at = m_hot.x();
    if (ClipToData() && Graph())
        painter.drawLine(at, Graph()->DataRect.top(), at, Graph()->DataRect.bottom());
    else
        painter.drawLine(at, 0, at, height() - 1);
}

// ---------------------------------------------------------------- cross-hair

TRtCrossHair::TRtCrossHair(QWidget* parent, QObject* owner)
    : TRtMovCaptObj(parent, owner)
{
    // The helper lines are parented to this object's parent, already set by the base constructor,
    // so they are made only when a parent was given.
    if (parent) {
        m_vertical = new TRtVerticalHelper(this);
        m_horizontal = new TRtHorizontalHelper(this);
    }
}

void TRtCrossHair::PaintMarker(QPainter& painter)
{
    // The cross widget holds only a short cross through the hot spot plus the caption; the
    // full-length lines come from the helpers.
    painter.drawLine(m_hot.x(), 0, m_hot.x(), height() - 1);
    painter.drawLine(0, m_hot.y(), width() - 1, m_hot.y());
    if (CaptionShown())
        DrawCaption(painter, m_capOffset.x(), m_capOffset.y());
}

void TRtCrossHair::moveEvent(QMoveEvent* event)
{
    TRtMovableObj::moveEvent(event);
    // After a move or resize the helpers are placed again, so their lines keep passing through the
    // hot spot.
    for (TRtCrossHairLine* line :
         {static_cast<TRtCrossHairLine*>(m_vertical), static_cast<TRtCrossHairLine*>(m_horizontal)})
        if (line)
            line->Place();
}

void TRtCrossHair::resizeEvent(QResizeEvent* event)
{
    TRtMovableObj::resizeEvent(event);
    for (TRtCrossHairLine* line :
         {static_cast<TRtCrossHairLine*>(m_vertical), static_cast<TRtCrossHairLine*>(m_horizontal)})
        if (line)
            line->Place();
}

void TRtCrossHair::showEvent(QShowEvent* event)
{
    TRtMovableObj::showEvent(event);
    for (TRtCrossHairLine* line :
         {static_cast<TRtCrossHairLine*>(m_vertical), static_cast<TRtCrossHairLine*>(m_horizontal)})
        if (line) {
            line->Place();
            line->show();
            // stackUnder keeps the cross above the helpers, whose strips span the graph and
            // overlap it.
            line->stackUnder(this);
        }
}

void TRtCrossHair::hideEvent(QHideEvent* event)
{
    TRtMovableObj::hideEvent(event);
    for (TRtCrossHairLine* line :
         {static_cast<TRtCrossHairLine*>(m_vertical), static_cast<TRtCrossHairLine*>(m_horizontal)})
        if (line)
            line->hide();
}

TRtCrossHairLine::TRtCrossHairLine(TRtCrossHair* cross, bool vertical)
    : QWidget(cross->parentWidget())
    , m_cross(cross)
    , m_vertical(vertical)
{
    setCursor(vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    hide();
    // The line's parent is the graph, not the cross-hair, so it is deleted explicitly when the
    // cross-hair is destroyed.
    connect(cross, &QObject::destroyed, this, &QObject::deleteLater);
}

void TRtCrossHairLine::Place()
{
    QWidget* graph = parentWidget();
    if (!graph)
        return;
    const int lw = m_cross->LineStyle()->Width();
    // A strip lw + 6 wide around the hot spot: cross at x 200, hot-spot x 5 and line width 1 give
    // left 201 and width 7, and the line drawn at local x lw + 3 = 4 lands on graph x 205, the hot
    // spot.
    if (m_vertical)
        setGeometry(m_cross->x() + m_cross->HotSpot().x() - lw - 3, 0, lw + 6, graph->height());
    else
        setGeometry(0, m_cross->y() + m_cross->HotSpot().y() - lw - 3, graph->width(), lw + 6);
    update();
}

void TRtCrossHairLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen = m_cross->LineStyle()->Pen();
    FixPenWidth(pen);
    painter.setPen(pen);
    const int lw = m_cross->LineStyle()->Width();
    const auto* graph = qobject_cast<TRt2DGraph*>(parentWidget());
    const bool clip = m_cross->ClipToData() && graph;
    // A vertical strip starts at graph y 0, so the cross-hair's graph y serves as a local y; the
    // line comes in two pieces leaving a gap where the cross-hair paints its own part.
    if (m_vertical) {
        const int top = clip ? graph->DataRect.top() : 0;
        const int bottom = clip ? graph->DataRect.bottom() : height() - 1;
        painter.drawLine(lw + 3, top, lw + 3, m_cross->y());
        painter.drawLine(lw + 3, m_cross->y() + m_cross->height(), lw + 3, bottom);
    } else {
        const int left = clip ? graph->DataRect.left() : 0;
        const int right = clip ? graph->DataRect.right() : width() - 1;
        painter.drawLine(left, lw + 3, m_cross->x(), lw + 3);
        painter.drawLine(m_cross->x() + m_cross->width(), lw + 3, right, lw + 3);
    }
}

QPoint TRtCrossHairLine::ToCross(QPoint local) const
{
    // Strip at (201, 0) and local (3, 120) give graph (204, 120); with the cross at x 200 the
    // cross-local x is 4.
    const QPoint inGraph = local + pos();
    // The line drags the cross-hair across it only.
    return m_vertical ? QPoint(inGraph.x() - m_cross->x(), m_cross->HotSpot().y())
                      : QPoint(m_cross->HotSpot().x(), inGraph.y() - m_cross->y());
}

void TRtCrossHairLine::mousePressEvent(QMouseEvent* event)
{
    // Mouse input goes to the cross-hair's drag, so its modifier rules, snapping and outline apply
    // to the lines too.
    m_cross->DragPress(ToCross(event->position().toPoint()), event->button(), event->modifiers());
}

void TRtCrossHairLine::mouseMoveEvent(QMouseEvent* event)
{
    m_cross->DragMove(ToCross(event->position().toPoint()));
}

void TRtCrossHairLine::mouseReleaseEvent(QMouseEvent*)
{
    m_cross->DragRelease();
}

void TRtCrossHair::CalcHotSpot()
{
    // Caption size is measured lazily; a font change clears m_measured.
    if (!m_measured)
        MeasureCaption();
    const int lw = LineStyle()->Width();
    int w = lw + 6, h = lw + 6;
    if (CaptionShown()) {
        // With lw 1, caption 40 by 12 and deltas 3 and 2: h = 12 + 2 + 1 + 2 = 17 and w = 40 + 3 +
        // 1 + 3 = 47; for psRightTop the caption starts at (8, 0) and the hot spot is (3, 14),
        // below and left of it.
        h = m_capH + m_deltaY + lw + 2;
        w = m_capW + m_deltaX + lw + 3;
        switch (m_position) {
        case psRightTop:
            m_capOffset = QPoint(m_deltaX + lw + 4, 0);
            m_hot = QPoint(lw + 2, m_capH + m_deltaY);
            break;
        case psRightBottom:
            m_capOffset = QPoint(m_deltaX + lw + 4, m_deltaY + lw - 4);
            m_hot = QPoint(lw + 2, lw - 2);
            break;
        case psLeftBottom:
            m_capOffset = QPoint(2, m_deltaY + lw - 4);
            m_hot = QPoint(std::max(w, lw + 6) - lw - 2, lw - 2);
            break;
        case psLeftTop:
            m_capOffset = QPoint(2, 0);
            m_hot = QPoint(std::max(w, lw + 6) - lw - 2, m_capH + m_deltaY);
            break;
        }
    } else {
        // Without a caption the widget is a square of side lw + 6 with the hot spot in its middle.
        m_hot = QPoint(lw + 3, lw + 3);
    }
    // Never smaller than that square, even for a tiny caption.
    w = std::max(w, lw + 6);
    h = std::max(h, lw + 6);
    if (width() != w || height() != h)
        resize(w, h);
}

void TRtCrossHair::DrawDragFrame(int x, int y, QPainter& canvas)
{
    TRt2DGraph* graph = Graph();
    if (!graph)
        return;
    NotXorPen(canvas, *LineStyle());
    // The drag outline draws full-length lines across the data rectangle or the whole graph,
    // through where the hot spot would be.
    const QRect area = ClipToData() ? graph->DataRect : graph->rect();
    canvas.drawLine(x + m_hot.x(), area.top(), x + m_hot.x(), area.bottom());
    canvas.drawLine(area.left(), y + m_hot.y(), area.right(), y + m_hot.y());
    if (CaptionShown()) {
        // The caption is drawn in plain XOR; the lines used NOT XOR.
        canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        DrawCaption(canvas, x + m_capOffset.x(), y + m_capOffset.y());
    }
}

} // namespace qlx

namespace qlx {

// ---------------------------------------------------------------- caption objects

TRtMovCaptObj::TRtMovCaptObj(QWidget* parent, QObject* owner)
    : TRtMovableObj(parent, owner)
{
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    setFont(f);
}

void TRtMovCaptObj::MeasureCaption()
{
    // An empty caption is marked measured too, at 0 by 0.
    m_measured = true;
    if (m_caption.isEmpty()) {
        m_capW = m_capH = 0;
        return;
    }
    const int w = MarkupTextWidth(m_caption, font());
    const int h = QFontMetrics(font()).height();
    // A vertical caption is drawn turned, so its measured width and height swap.
    m_capW = m_horizontalCaption ? w : h;
    m_capH = m_horizontalCaption ? h : w;
}

void TRtMovCaptObj::DrawCaption(QPainter& painter, int x, int y)
{
    painter.save();
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    TRtCaptionRec rec;
    rec.Text = m_caption;
    rec.Canvas = &painter;
    rec.Font = font();
    rec.X = x;
    // A vertical caption starts from y + m_capH, the bottom of the box measured for it; save and
    // restore keep the caller's painter state.
    rec.Y = m_horizontalCaption ? y : y + m_capH;
    rec.Angle = m_horizontalCaption ? 0 : 900;
    rec.Draw = true;
    ParseLabelMarkup(rec);
    painter.restore();
}

void TRtMovCaptObj::SetCaption(const QString& caption)
{
    // The caption is measured before the hot spot, whose box depends on it; no repaint is asked
    // during a drag.
    if (!SetWithUndo(m_caption, caption, [this] { SaveUndo(); }))
        return;
    MeasureCaption();
    CalcHotSpot();
    if (!m_dragging)
        update();
}

void TRtMovCaptObj::SetShowCaption(bool on)
{
    if (!SetWithUndo(m_showCaption, on, [this] { SaveUndo(); }))
        return;
    CalcHotSpot();
    update();
}

void TRtMovCaptObj::SetHorizontalCaption(bool on)
{
    if (!SetWithUndo(m_horizontalCaption, on, [this] { SaveUndo(); }))
        return;
    MeasureCaption();
    CalcHotSpot();
    update();
}

void TRtMovCaptObj::SetDeltaCaptionX(int v)
{
    if (!SetWithUndo(m_deltaX, v, [this] { SaveUndo(); }))
        return;
    CalcHotSpot();
    update();
}

void TRtMovCaptObj::SetDeltaCaptionY(int v)
{
    if (!SetWithUndo(m_deltaY, v, [this] { SaveUndo(); }))
        return;
    CalcHotSpot();
    update();
}

void TRtMovCaptObj::SetCaptionPosition(TRtMovableCaptionPosition p)
{
    if (!SetWithUndo(m_position, p, [this] { SaveUndo(); }))
        return;
    CalcHotSpot();
    update();
}

// Auto sizing cannot be turned off: false throws, true does nothing.
void TRtMovCaptObj::SetAutoSize(bool on)
{
    if (!on)
        throw std::invalid_argument("Movable objects with caption must be auto sizing");
}

void TRtMovCaptObj::changeEvent(QEvent* event)
{
    TRtMovableObj::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Only marks the caption for measuring; the repaint's CalcHotSpot calls MeasureCaption
        // again.
        m_measured = false;
        update();
    }
}

void TRtMovCaptObj::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtMovableObj::SaveToIni(list, section);
    list.WriteBool(section, QStringLiteral("ShowCaption"), m_showCaption);
    list.WriteBool(section, QStringLiteral("HorizontalCaption"), m_horizontalCaption);
    list.WriteString(section, QStringLiteral("Caption"), m_caption);
    WriteFont(list, section, QStringLiteral("Font"), font(), FromQColor(palette().color(QPalette::WindowText)));
    list.WriteInteger(section, QStringLiteral("DeltaCaptionX"), m_deltaX);
    list.WriteInteger(section, QStringLiteral("DeltaCaptionY"), m_deltaY);
    list.WriteInteger(section, QStringLiteral("CaptionPosition"), m_position);
}

void TRtMovCaptObj::LoadFromIni(const QStringList& strings, const QString& section)
{
    // One undo step before loading; the setters below may record more.
    SaveUndo();
    TRtMovableObj::LoadFromIni(strings, section);
    SetShowCaption(IniReadBool(strings, section, QStringLiteral("ShowCaption"), m_showCaption));
    SetHorizontalCaption(IniReadBool(strings, section, QStringLiteral("HorizontalCaption"), m_horizontalCaption));
    SetCaption(IniReadString(strings, section, QStringLiteral("Caption"), QString(m_caption)));
    QFont f = font();
    TRtColor color = FromQColor(palette().color(QPalette::WindowText));
    IniReadFont(strings, section, QStringLiteral("Font"), f, color);
    setFont(f);
    SetDeltaCaptionX(IniReadInteger(strings, section, QStringLiteral("DeltaCaptionX"), m_deltaX));
    SetDeltaCaptionY(IniReadInteger(strings, section, QStringLiteral("DeltaCaptionY"), m_deltaY));
    // The stored position is clamped to 0 through 3 and set without undo, so a stored 7 becomes 3;
    // the hot spot is then computed for it.
    m_position = static_cast<TRtMovableCaptionPosition>(
        std::clamp(IniReadInteger(strings, section, QStringLiteral("CaptionPosition"), m_position), 0, 3));
    CalcHotSpot();
    update();
}

// ---------------------------------------------------------------- arrow label

TRtArrowLabelMarker::TRtArrowLabelMarker(QWidget* parent, QObject* owner)
    : TRtMovCaptObj(parent, owner)
{
    // The grips are parented to the graph, so they are made only when a parent exists.
    if (parent) {
        m_arrowGrip = new TRtArrowGrip(this, false);
        m_captionGrip = new TRtCaptionGrip(this);
    }
}

void TRtArrowLabelMarker::TailFromAngle()
{
    // y is negated as screen y grows downward: angle 90 and length 50 put the tail at (0, -50),
    // above the tip; angle 0 gives (50, 0).
    const double radians = m_arrowAngle * M_PI / 180.0;
    m_tailDX = RoundToInt(std::cos(radians) * m_arrowLength);
    m_tailDY = -RoundToInt(std::sin(radians) * m_arrowLength);
    // Clearing m_measured makes the next CalcHotSpot measure the caption again.
    m_measured = false;
    UpdatePosition();
    update();
}

void TRtArrowLabelMarker::CaptionSideFromAngle()
{
    // Each quadrant's upper boundary belongs to it, so exactly 90 gives psRightTop.
    if (m_arrowAngle <= 90)
        m_position = psRightTop;
    else if (m_arrowAngle <= 180)
        m_position = psLeftTop;
    else if (m_arrowAngle <= 270)
        m_position = psLeftBottom;
    else
        m_position = psRightBottom;
}

void TRtArrowLabelMarker::SetArrowAngle(double degrees)
{
    // Compared before normalising, so 720 with 0 stored still records an undo step, then stores 0;
    // -90 becomes 270.
    if (degrees == m_arrowAngle)
        return;
    SaveUndo();
    // Into 0..360; a whole turn beyond 360 comes back to 0, 360 itself stays.
    if (degrees < 0 || degrees > 360) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees < 0)
            degrees += 360;
    }
    m_arrowAngle = degrees;
    // The caption side is set first; TailFromAngle's hot-spot calculation depends on it.
    CaptionSideFromAngle();
    TailFromAngle();
}

void TRtArrowLabelMarker::SetArrowLength(int v)
{
    if (v == m_arrowLength)
        return;
    SaveUndo();
    // Negative lengths are stored as their absolute value; the equality test ran first, so -50
    // with 50 stored still records undo.
    m_arrowLength = std::abs(v);
    TailFromAngle();
}

void TRtArrowLabelMarker::SetTipLength(int v)
{
    v = v <= 0 ? 1 : v;
    if (!SetWithUndo(m_tipLength, v, [this] { SaveUndo(); }))
        return;
    update();
}

void TRtArrowLabelMarker::SetTipWidth(int v)
{
    v = v <= 0 ? 1 : v;
    if (!SetWithUndo(m_tipWidth, v, [this] { SaveUndo(); }))
        return;
    // Tip width pads the box around the arrow, so the hot spot is recomputed; tip length only
    // changes the drawing.
    CalcHotSpot();
    update();
}

void TRtArrowLabelMarker::SetShowArrow(bool on)
{
    if (!SetWithUndo(m_showArrow, on, [this] { SaveUndo(); }))
        return;
    CalcHotSpot();
    update();
}

void TRtArrowLabelMarker::SetShowHoveredGrips(bool on)
{
    if (!SetWithUndo(m_showGrips, on, [this] { SaveUndo(); }))
        return;
    CalcHotSpot();
    update();
}

void TRtArrowLabelMarker::AngleFromTail()
{
    // The inverse of TailFromAngle. A tail at (30, -30) takes the second branch: -atan(-1) gives
    // 45 degrees, and hypot(30, 30) rounds to 42. A tail at (0, 0) gives 270 and length 0.
    const double dx = m_tailDX, dy = m_tailDY;
    double angle = 0;
    if (dx >= 0 && dy >= 0)
        angle = dx == 0 ? 270 : 360 - std::atan(dy / dx) * 180 / M_PI;
    else if (dx >= 0 && dy < 0)
        angle = dx == 0 ? 90 : -std::atan(dy / dx) * 180 / M_PI;
    else if (dx < 0 && dy < 0)
        angle = 180 - std::atan(dy / dx) * 180 / M_PI;
    else
        angle = std::atan(dy / -dx) * 180 / M_PI + 180;
    m_arrowAngle = angle;
    // Along an axis the length is the plain offset, with no rounding.
    if (dy == 0)
        m_arrowLength = std::abs(m_tailDX);
    else if (dx == 0)
        m_arrowLength = std::abs(m_tailDY);
    else
        m_arrowLength = RoundToInt(std::hypot(dx, dy));
    CaptionSideFromAngle();
}

void TRtArrowLabelMarker::CalcHotSpot()
{
    if (!m_measured)
        MeasureCaption();
    // W and H are the caption size, dX and dY its offsets from the tail, t the tip width, ax and
    // ay the tail's offset from the hot spot, which is the arrow's tip.
    const int W = m_capW, H = m_capH, dX = m_deltaX, dY = m_deltaY, t = m_tipWidth;
    const int ax = m_tailDX, ay = m_tailDY;
    const bool caption = CaptionShown();
    int w = 0, h = 0;
    int hotX = 0, hotY = 0, capX = 0, capY = 0;
    // Caption only: the box is the caption and the hot spot its bottom-left corner (0, H); with
    // neither shown both sizes stay 0.
    if (!m_showArrow) {
        if (caption) {
            hotX = 0;
            hotY = H;
            w = W;
            h = H;
        }
    } else if (!caption) {
        // Arrow only, with t to spare around tip and tail: tail (30, -40) and t 4 give h 49, hot
        // spot (4, 45) and the tail at (34, 5).
        h = std::abs(ay) + 2 * t + 1;
        hotY = ay <= 0 ? h - t : t;
        w = std::abs(ax) + 2 * t;
        hotX = ax <= 0 ? w - t : t;
    } else {
        // Vertical part.
        if (m_position == psRightBottom || m_position == psLeftBottom) {
            hotY = t;
            capY = t + ay + dY;
            h = H + dY + ay + t;
            // A negative dY pulls the caption back over the arrow; each case picks the height from
            // whichever of caption, tail and overlap m is largest and may shift tip or caption.
            if (dY < 0) {
                const int m = -dY, e = t + ay;
                if (H < e) {
                    if (e < m) {
                        capY = 0;
                        hotY = m - ay;
                        h = m;
                    } else if (H < m) {
                        h = e;
                    }
                } else {
                    if (e + m < H) {
                        capY = t;
                        hotY = m + t - ay;
                        h = H + t;
                    } else if (ay < m) {
                        capY = t;
                        hotY = m + t - ay;
                        h = e + m;
                    }
                }
            }
        } else {
            // For psRightTop, caption 40 by 12, dX and dY 5, t 4, tail (30, -40): hot y 57,
            // caption y 0, height 61, and below hot x 4, width 79, caption x 39; the tail lands at
            // (34, 17), dY below the caption's bottom and dX left of its left.
            hotY = H + dY - ay;
            capY = 0;
            h = H + dY + t - ay;
            if (dY < 0) {
                const int m = -dY, e = t - ay;
                if (H < e) {
                    if (e < m) {
                        capY = m - H;
                        hotY = -ay;
                        h = m;
                    } else if (H < m) {
                        capY = m - H;
                        hotY = -ay;
                        h = e;
                    }
                } else if (H < m) {
                    capY = m + t - H;
                    hotY = e;
                    h = m + t;
                } else if (e < m) {
                    capY = t;
                    hotY = H + dY + t - ay;
                    h = H + t;
                }
            }
        }
        // Horizontal part.
        if (m_position == psLeftBottom || m_position == psLeftTop) {
            // Caption on the left starts at x 0 with the tip to its right.
            hotX = W + dX - ax;
            capX = 0;
            w = t - ax + W + dX;
            if (dX < 0) {
                const int m = -dX, e = t - ax;
                if (W < e) {
                    if (-ax < m) {
                        capX = m - W;
                        hotX = -ax;
                        w = m;
                    } else if (W < m) {
                        capX = m - W;
                        hotX = -ax;
                        w = e;
                    }
                } else if (W < m) {
                    capX = m - W;
                    hotX = -ax;
                    w = m;
                } else if (-ax < m) {
                    w = W;
                }
            }
        } else {
            hotX = t;
            w = t + ax + W + dX;
            capX = t + ax + dX;
            if (dX < 0) {
                const int m = -dX, e = t + ax;
                if (W < e) {
                    if (ax < m) {
                        capX = 0;
                        hotX = m - ax;
                        w = W + m;
                    } else if (W < m) {
                        w = e;
                    }
                } else {
                    if (W < t + m) {
                        capX = t;
                        hotX = m - ax + t;
                        w = t + m;
                    } else if (ax < m) {
                        capX = t;
                        hotX = m - ax + t;
                        w = W + t;
                    }
                }
            }
        }
    }
    // An empty result still leaves a widget 4 wide, and the height is never negative.
    if (w <= 0)
        w = 4;
    m_hot = QPoint(hotX, hotY);
    m_capOffset = QPoint(capX, capY);
    if (width() != w || height() != std::max(h, 0))
        resize(w, std::max(h, 0));
    // Grips are siblings on the graph, so this widget's position is added. The 10 by 10 arrow grip
    // is centred on the tail; the caption grip goes to a caption corner chosen by side and
    // orientation.
    if (m_arrowGrip) {
        m_arrowGrip->move(x() + hotX + ax - 5, y() + hotY + ay - 5);
        const bool left = m_position == psLeftBottom || m_position == psLeftTop;
        const bool below = m_position == psLeftBottom || m_position == psRightBottom;
        const int gx = (m_horizontalCaption && left) ? x() + capX : x() + capX + W - 10;
        const int gy = (m_horizontalCaption || below) ? y() + capY + H - 10 : y() + capY;
        m_captionGrip->move(gx, gy);
        // A marker never explicitly shown or hidden counts as shown. Grips appear only when
        // enabled, their part is shown and the graph is visible.
        const bool shown = isVisible() || !testAttribute(Qt::WA_WState_ExplicitShowHide);
        m_captionGrip->setVisible(shown && m_showGrips && caption && parentWidget() && parentWidget()->isVisible());
        m_arrowGrip->setVisible(shown && m_showGrips && m_showArrow && parentWidget() && parentWidget()->isVisible());
        m_arrowGrip->raise();
        m_captionGrip->raise();
    }
}

void TRtArrowLabelMarker::moveEvent(QMoveEvent* event)
{
    // Moving the marker moves its grips, through CalcHotSpot.
    TRtMovCaptObj::moveEvent(event);
    CalcHotSpot();
}

// While an axis hides data the label is cut at the data area, as the series
// are, except on the sides where that axis shows all its data. Rectangles are
// in the label's own coordinates.
static QRect HiddenDataClip(const TRt2DGraph* graph, const TRtAxis* xAxis, const TRtAxis* yAxis, const QRect& box,
                            QPoint origin, bool& clipped)
{
    // Clipping applies only when a graph exists and some axis reports hidden data.
    clipped = graph && ((xAxis && xAxis->HasHiddenData()) || (yAxis && yAxis->HasHiddenData()));
    if (!clipped)
        return box;
    // DataRect comes into label coordinates by subtracting the label's position.
    QRect clip = graph->DataRect.translated(-origin);
    auto widen = [&](const TRtAxis* axis, bool horizontal) {
        // A missing axis counts as showing everything, so its sides open to the label's box.
        const bool lowShown = !axis || axis->Start() <= axis->DataMin();
        const bool highShown = !axis || axis->Stop() >= axis->DataMax();
        // Low values lie left on X and at the bottom on Y; Twisted swaps.
        const bool lowIsFirst = !axis || horizontal != axis->Twisted();
        if (horizontal) {
            // On an X axis without Twisted, low values lie left: with Start at or below DataMin
            // the left edge widens to the box's, and the label may overhang the data area there.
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
    widen(xAxis, true);
    widen(yAxis, false);
    return clip;
}

void TRtArrowLabelMarker::PaintMarker(QPainter& painter)
{
    bool clipped = false;
    const QRect clip = HiddenDataClip(Graph(), XAxis(), YAxis(), rect(), pos(), clipped);
    painter.save();
    if (clipped)
        painter.setClipRect(clip);
    DrawLabel(painter);
    painter.restore();
}

void TRtArrowLabelMarker::DrawLabel(QPainter& painter)
{
    const QPen pen = painter.pen();
    // The brush takes the pen colour so the arrow head fills in the line's colour; the arrow runs
    // from tail to hot spot.
    painter.setBrush(pen.color());
    if (m_showArrow)
        DrawArrow(painter, m_hot.x() + m_tailDX, m_hot.y() + m_tailDY, m_hot.x(), m_hot.y(), m_tipLength, m_tipWidth);
    if (CaptionShown())
        DrawCaption(painter, m_capOffset.x(), m_capOffset.y());
}

void TRtArrowLabelMarker::DrawDragFrame(int x, int y, QPainter& canvas)
{
    // With the caption unmeasured, hot spot and offsets are computed first.
    if (!m_measured) {
        CalcHotSpot();
    }
    canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPen pen = LineStyle()->Pen();
    FixPenWidth(pen);
    canvas.setPen(pen);
    canvas.setBrush(ToQColor(LineStyle()->Color()));
    if (m_showArrow)
        DrawArrow(canvas, x + m_hot.x() + m_tailDX, y + m_hot.y() + m_tailDY, x + m_hot.x(), y + m_hot.y(), m_tipLength,
                  m_tipWidth);
    if (CaptionShown()) {
        canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        DrawCaption(canvas, x + m_capOffset.x(), y + m_capOffset.y());
    }
}

void TRtArrowLabelMarker::MoveTail(int dx, int dy)
{
    // The tail moves by the mouse delta; angle, length and caption side follow from the new
    // offset.
    m_tailDX += dx;
    m_tailDY += dy;
    AngleFromTail();
    // The hot spot moves inside the control; the control follows so that it
    // stays on the data point.
    UpdatePosition();
    update();
}

void TRtArrowLabelMarker::MoveCaption(int dx, int dy)
{
    const bool left = m_position == psLeftBottom || m_position == psLeftTop;
    const bool below = m_position == psLeftBottom || m_position == psRightBottom;
    // Deltas grow away from the tail, so signs follow the side: for a caption on the left, a drag
    // of dx -6 adds 6 to m_deltaX.
    m_deltaX += left ? -dx : dx;
    m_deltaY += below ? dy : -dy;
    UpdatePosition();
    update();
}

void TRtArrowLabelMarker::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtMovCaptObj::SaveToIni(list, section);
    list.WriteInteger(section, QStringLiteral("ArrowLength"), m_arrowLength);
    list.WriteFloat(section, QStringLiteral("ArrowAngle"), m_arrowAngle);
    list.WriteInteger(section, QStringLiteral("TipLength"), m_tipLength);
    list.WriteInteger(section, QStringLiteral("TipWidth"), m_tipWidth);
    list.WriteBool(section, QStringLiteral("ShowArrow"), m_showArrow);
}

void TRtArrowLabelMarker::LoadFromIni(const QStringList& strings, const QString& section)
{
    TRtMovCaptObj::LoadFromIni(strings, section);
    // Length goes before angle; both end in TailFromAngle, so the tail reflects both once the
    // angle is set.
    SetArrowLength(IniReadInteger(strings, section, QStringLiteral("ArrowLength"), m_arrowLength));
    SetArrowAngle(IniReadFloat(strings, section, QStringLiteral("ArrowAngle"), m_arrowAngle));
    SetTipLength(IniReadInteger(strings, section, QStringLiteral("TipLength"), m_tipLength));
    SetTipWidth(IniReadInteger(strings, section, QStringLiteral("TipWidth"), m_tipWidth));
    SetShowArrow(IniReadBool(strings, section, QStringLiteral("ShowArrow"), m_showArrow));
}

// ---------------------------------------------------------------- grips

TRtArrowGrip::TRtArrowGrip(TRtArrowLabelMarker* marker, bool caption)
    : TRtMovable(marker->parentWidget())
    , m_marker(marker)
    , m_caption(caption)
{
    // 10 by 10 matches the -5 and -10 offsets in the marker's CalcHotSpot; hidden until that shows
    // it, and deleted with the marker.
    resize(10, 10);
    hide();
    connect(marker, &QObject::destroyed, this, &QObject::deleteLater);
}

void TRtArrowGrip::paintEvent(QPaintEvent*)
{
    // Unhovered and not dragged, the grip paints nothing yet still takes mouse input.
    if (!m_hovered && !m_dragging)
        return;
    QPainter painter(this);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(Qt::lightGray));
    painter.setPen(QColor(Qt::black));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TRtArrowGrip::enterEvent(QEnterEvent* event)
{
    TRtMovable::enterEvent(event);
    m_hovered = true;
    update();
}

void TRtArrowGrip::leaveEvent(QEvent* event)
{
    TRtMovable::leaveEvent(event);
    m_hovered = false;
    update();
}

void TRtArrowGrip::mouseMoveEvent(QMouseEvent* event)
{
    // The base DragPress set m_dragging and m_pressPoint. MoveTail and MoveCaption end in
    // UpdatePosition, whose CalcHotSpot moves the grip too.
    if (m_dragging) {
        const QPoint delta = event->position().toPoint() - m_pressPoint;
        if (m_caption)
            m_marker->MoveCaption(delta.x(), delta.y());
        else
            m_marker->MoveTail(delta.x(), delta.y());
        return;
    }
    TRtMovable::mouseMoveEvent(event);
}

void TRtArrowGrip::mouseReleaseEvent(QMouseEvent* event)
{
    // The grip moves its marker itself: the base only ends the drag (its PlaceAt is
    // empty here).
    TRtMovable::mouseReleaseEvent(event);
    // Repaints so the box goes away unless the grip is still hovered.
    update();
}

} // namespace qlx
