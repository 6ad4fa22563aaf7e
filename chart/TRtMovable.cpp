#include "TRtMovable.h"

#include "RtIniStyles.h"
#include "RtMessages.h"
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "TRtSeries.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace qlx {

namespace {
bool g_firstMovableDestroyed = true;
bool g_firstHorizontalHotSpot = true;
bool g_firstVerticalHotSpot = true;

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

TRtMovable::TRtMovable(QWidget* parent) : QWidget(parent), m_lineStyle(new TRtLineStyle(this))
{
    SetComponentLoading(this, true);
    m_lineStyle->SetColor(RtColor::Black);
    SetComponentLoading(this, false);
    resize(5, 5);
    setCursor(Qt::PointingHandCursor);
}

TRtMovable::~TRtMovable()
{
    if (TRt2DGraph* graph = Graph())
        graph->DrawingWorld()->ClearOutline(this);
}

TRt2DGraph* TRtMovable::Graph() const
{
    return qobject_cast<TRt2DGraph*>(parentWidget());
}

void TRtMovable::SetAutoDrag(bool on)
{
    m_autoDrag = on;
}

void TRtMovable::CalcHotSpot()
{
    m_hot = QPoint(width() / 2, height() / 2);
}

void TRtMovable::DrawDragFrame(int x, int y, QPainter& canvas)
{
    NotXorPen(canvas, *m_lineStyle);
    canvas.drawLine(x, y, x + width() - 1, y + height() - 1);
    canvas.drawLine(x + width() - 1, y, x, y + height() - 1);
}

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
    m_dragPosition = ConstrainDragPoint(local.x() + x() - m_pressPoint.x(), local.y() + y() - m_pressPoint.y());
    if (OnMarkerMoving)
        OnMarkerMoving(this);
    if (TRt2DGraph* graph = Graph()) {
        const QPoint at = m_dragPosition;
        graph->DrawingWorld()->SetOutline(this, [this, at](QPainter& canvas) { DrawDragFrame(at.x(), at.y(), canvas); });
    }
}

void TRtMovable::DragRelease()
{
    if (!m_dragging)
        return;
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

TRtMovableObj::TRtMovableObj(QWidget* parent, QObject* owner) : TRtMovable(nullptr)
{
    if (owner)
        SetComponentOwner(this, owner);
    if (parent)
        SetGraph(qobject_cast<TRt2DGraph*>(parent) ? static_cast<TRt2DGraph*>(parent) : nullptr), setParent(parent);
    if (auto* graph = qobject_cast<TRt2DGraph*>(parent)) {
        m_xAxis = graph->PrimaryXAxis();
        m_yAxis = graph->PrimaryYAxis();
    }
    if (parent && !qobject_cast<TRt2DGraph*>(parent))
        throw std::invalid_argument("Parent must be a TRt2DGraph");
}

TRtMovableObj::~TRtMovableObj()
{
    if (g_firstMovableDestroyed && m_undoStack) {
        g_firstMovableDestroyed = false;
        m_undoStack->RecordComponent(this);
    }
    if (TRt2DGraph* graph = Graph()) {
        graph->Movables().removeAll(this);
        graph->update();
    }
}

void TRtMovableObj::SetGraph(TRt2DGraph* graph)
{
    if (TRt2DGraph* old = Graph())
        old->Movables().removeAll(this);
    if (graph) {
        setParent(graph);
        graph->Movables().removeAll(this);
        graph->Movables().append(this);
        if (!m_xAxis)
            m_xAxis = graph->PrimaryXAxis();
        if (!m_yAxis)
            m_yAxis = graph->PrimaryYAxis();
    }
}

void TRtMovableObj::SaveUndo()
{
    if (m_undoStack && !IsComponentLoading(this))
        m_undoStack->RecordComponent(this);
}

void TRtMovableObj::SetX(double x)
{
    if (x == m_x)
        return;
    SaveUndo();
    m_x = x;
    m_updating = true;
    UpdatePosition();
    m_updating = false;
}

void TRtMovableObj::SetY(double y)
{
    if (y == m_y)
        return;
    SaveUndo();
    m_y = y;
    m_updating = true;
    UpdatePosition();
    m_updating = false;
}

void TRtMovableObj::SetSnapedSeries(TRtSeries* series)
{
    m_snapedSeries = series;
    m_snapFixed = series != nullptr;
}

void TRtMovableObj::SetClipToData(bool on)
{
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
    const bool wasUpdating = m_updating;
    m_updating = true;
    if (m_xAxis && m_yAxis && Graph()) {
        const QPoint p(m_xAxis->ValueToPixel(m_x) - m_hot.x(), m_yAxis->ValueToPixel(m_y) - m_hot.y());
        if (p != pos())
            move(p);
    } else {
        move(0, 0);
    }
    m_updating = wasUpdating;
}

void TRtMovableObj::PlaceAt(QPoint topLeft)
{
    if (Graph() && !m_updating && topLeft != pos()) {
        const QPoint pixel = topLeft + m_hot;
        const double x = m_xAxis ? m_xAxis->PixelToValue(pixel.x()) : 0;
        const double y = m_yAxis ? m_yAxis->PixelToValue(pixel.y()) : 0;
        SaveUndo();
        if (!SnapToSeriesValues) {
            m_x = x;
            m_y = y;
        }
        if (OnPositionChanged)
            OnPositionChanged(this);
    }
    m_updating = true;
    move(topLeft);
    m_updating = false;
}

template <typename F>
void TRtMovableObj::ForEachCandidate(TRtSeries* series, F&& f) const
{
    if (!series || !series->XAxis() || !series->YAxis())
        return;
    int n = series->YData() ? series->YData()->Count() : 0;
    if (series->XData())
        n = std::min(n, series->XData()->Count());
    TRtAxis* xa = series->XAxis();
    TRtAxis* ya = series->YAxis();
    for (int i = 0; i < n; ++i) {
        const double x = series->XValue(i), y = series->YValue(i);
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
    if (m_snapFixed) {
        if (m_snapedSeries)
            list.append(m_snapedSeries.data());
        return list;
    }
    if (!axis)
        return list;
    for (IRtAxisSeries* s : axis->SeriesList())
        if (auto* series = dynamic_cast<TRtSeries*>(s); series && !list.contains(series))
            list.append(series);
    return list;
}

QPoint TRtMovableObj::ConstrainDragPoint(int x, int y)
{
    QPoint result(x, y);
    const QPoint hot(x + m_hot.x(), y + m_hot.y());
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
    if (!m_snapFixed)
        m_snapedSeries = winner;
    if (winner)
        result = winnerPixel - m_hot;
    return result;
}

void TRtMovableObj::paintEvent(QPaintEvent*)
{
    UpdatePosition();
    CalcHotSpot();
    QPainter painter(this);
    QPen pen = LineStyle()->Pen();
    painter.setPen(pen);
    painter.drawLine(0, 0, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, 0, height() - 1);
}

void TRtMovableObj::showEvent(QShowEvent* event)
{
    TRtMovable::showEvent(event);
    UpdatePosition();
}

void TRtMovableObj::SaveToIni(TRtIniList& list, const QString& section)
{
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
    if (m_undoStack)
        m_undoStack->BeginGroup();
    IniReadLineStyle(strings, section, QStringLiteral("Line"), *LineStyle());
    SetClipToData(IniReadBool(strings, section, QStringLiteral("ClipToData"), m_clipToData));
    m_xAxis = qobject_cast<TRtAxis*>(IniReadComponent(strings, section, QStringLiteral("XAxis"), m_xAxis.data()));
    m_yAxis = qobject_cast<TRtAxis*>(IniReadComponent(strings, section, QStringLiteral("YAxis"), m_yAxis.data()));
    IniReadPoint(strings, section, QStringLiteral("Position"), m_x, m_y);
    if (m_undoStack)
        m_undoStack->EndGroup();
    UpdatePosition();
    update();
}

// ---------------------------------------------------------------- horizontal marker

TRtHorizontalMarker::TRtHorizontalMarker(QWidget* parent, QObject* owner) : TRtMovableObj(parent, owner)
{
    setCursor(Qt::SizeVerCursor);
}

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
    const int h = LineStyle()->Width() + 6;
    if (graph && (width() != graph->width() || height() != h))
        resize(graph->width(), h);
    m_hot = QPoint(0, height() / 2);
}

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
    if (ClipToData() && Graph())
        canvas.drawLine(Graph()->DataRect.left(), at, Graph()->DataRect.right(), at);
    else
        canvas.drawLine(x, at, x + width() - 1, at);
}

// ---------------------------------------------------------------- vertical marker

TRtVerticalMarker::TRtVerticalMarker(QWidget* parent, QObject* owner) : TRtMovableObj(parent, owner)
{
    setCursor(Qt::SizeHorCursor);
}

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

// ---------------------------------------------------------------- cross-hair

TRtCrossHair::TRtCrossHair(QWidget* parent, QObject* owner) : TRtMovableObj(parent, owner) {}

void TRtCrossHair::CalcHotSpot()
{
    const int lw = LineStyle()->Width();
    if (width() != lw + 6 || height() != lw + 6)
        resize(lw + 6, lw + 6);
    m_hot = QPoint(lw + 3, lw + 3);
}

void TRtCrossHair::DrawDragFrame(int x, int y, QPainter& canvas)
{
    TRt2DGraph* graph = Graph();
    if (!graph)
        return;
    NotXorPen(canvas, *LineStyle());
    const QRect area = ClipToData() ? graph->DataRect : graph->rect();
    canvas.drawLine(x + m_hot.x(), area.top(), x + m_hot.x(), area.bottom());
    canvas.drawLine(area.left(), y + m_hot.y(), area.right(), y + m_hot.y());
}

} // namespace qlx
