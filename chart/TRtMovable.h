#pragma once

#include "IRtUndoRecorder.h"
#include "TRtIniList.h"
#include "TRtStyles.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace qlx {

class TRt2DGraph;
class TRtAxis;
class TRtSeries;

// A small control on a graph that the user drags. While dragging, its outline
// is drawn NOT-XOR over the drawing world; the release moves the control there.
class TRtMovable : public QWidget, public IRtStyleOwner {
    Q_OBJECT
    Q_PROPERTY(bool AutoDrag READ AutoDrag WRITE SetAutoDrag)
    Q_PROPERTY(qlx::TRtLineStyle* LineStyle READ LineStyle)
public:
    using TRtNotifyEvent = std::function<void(TRtMovable*)>;
    explicit TRtMovable(QWidget* parent = nullptr);
    ~TRtMovable() override;

    bool AutoDrag() const { return m_autoDrag; }
    virtual void SetAutoDrag(bool on);
    Qt::MouseButton AutoDragMouseButton = Qt::LeftButton;
    Qt::KeyboardModifiers AutoDragShiftState = Qt::NoModifier;
    TRtLineStyle* LineStyle() const { return m_lineStyle; }
    TRtNotifyEvent OnPositionChanged;
    TRtNotifyEvent OnMarkerMoving;

    virtual QPoint ConstrainDragPoint(int x, int y) { return {x, y}; }
    virtual void CalcHotSpot();
    // The outline with the control's top-left at (x, y), on a canvas in the
    // graph's coordinates.
    virtual void DrawDragFrame(int x, int y, QPainter& canvas);
    QPoint HotSpot() const { return m_hot; }
    QPoint DragPosition() const { return m_dragPosition; }
    bool Dragging() const { return m_dragging; }
    TRt2DGraph* Graph() const;

    IRtUndoRecorder* StyleUndoRecorder() const override { return nullptr; }
    void RefreshAfterStyleChange() override { update(); }

    // The drag steps, also driven by helper controls.
    void DragPress(QPoint local, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void DragMove(QPoint local);
    void DragRelease();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The control takes a new top-left (the release of a drag).
    virtual void PlaceAt(QPoint topLeft) { move(topLeft); }

    QPoint m_hot;
    QPoint m_pressPoint;
    QPoint m_dragPosition;
    bool m_dragging = false;

private:
    bool m_autoDrag = true;
    TRtLineStyle* m_lineStyle;
};

// A movable object at a data position (X, Y) on the graph's axes, optionally
// snapping to the data of the series on them.
class TRtMovableObj : public TRtMovable {
    Q_OBJECT
    Q_PROPERTY(double X READ X WRITE SetX)
    Q_PROPERTY(double Y READ Y WRITE SetY)
    Q_PROPERTY(bool ClipToData READ ClipToData WRITE SetClipToData)
    Q_PROPERTY(bool SnapToSeriesValues MEMBER SnapToSeriesValues)
public:
    explicit TRtMovableObj(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TRtMovableObj() override;

    virtual QString MarkerID() const { return QStringLiteral("No Marker-ID defined"); }
    IRtUndoRecorder* UndoStack() const { return m_undoStack.data(); }
    void SetUndoStack(IRtUndoRecorder* undoStack) { m_undoStack = undoStack; }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    void SetX(double x);
    void SetY(double y);
    TRtAxis* XAxis() const { return m_xAxis.data(); }
    TRtAxis* YAxis() const { return m_yAxis.data(); }
    void SetXAxis(TRtAxis* axis) { m_xAxis = axis; }
    void SetYAxis(TRtAxis* axis) { m_yAxis = axis; }
    TRtSeries* SnapedSeries() const { return m_snapedSeries.data(); }
    void SetSnapedSeries(TRtSeries* series);
    bool SnapToSeriesValues = false;
    bool ClipToData() const { return m_clipToData; }
    void SetClipToData(bool on);
    int SnapIndex() const { return m_snapIndex; }
    bool SnapFixed() const { return m_snapFixed; }

    virtual void UpdatePosition();
    virtual void SaveToIni(TRtIniList& list, const QString& section);
    virtual void LoadFromIni(const QStringList& strings, const QString& section);
    QPoint ConstrainDragPoint(int x, int y) override;
    // The graph this object stands on; raises for a parent that is no graph.
    void SetGraph(TRt2DGraph* graph);

protected:
    void SaveUndo();
    void PlaceAt(QPoint topLeft) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Candidates of one series: in-view data points (index, x, y).
    template <typename F>
    void ForEachCandidate(TRtSeries* series, F&& f) const;
    QList<TRtSeries*> SnapSeries(TRtAxis* axis) const;
    // The series a snap found, without fixing it.
    void SetFoundSeries(TRtSeries* series) { m_snapedSeries = series; }

    double m_x = 0;
    double m_y = 0;
    int m_snapIndex = -1;
    bool m_updating = false;

private:
    QPointer<IRtUndoRecorder> m_undoStack;
    QPointer<TRtAxis> m_xAxis;
    QPointer<TRtAxis> m_yAxis;
    QPointer<TRtSeries> m_snapedSeries;
    bool m_snapFixed = false;
    bool m_clipToData = false;
};

// A horizontal line across the graph at data value Y.
class TRtHorizontalMarker : public TRtMovableObj {
    Q_OBJECT
public:
    explicit TRtHorizontalMarker(QWidget* parent = nullptr, QObject* owner = nullptr);
    QString MarkerID() const override { return QStringLiteral("Horizontal Marker"); }
    QPoint ConstrainDragPoint(int x, int y) override;
    void CalcHotSpot() override;
    void UpdatePosition() override;
    void DrawDragFrame(int x, int y, QPainter& canvas) override;
};

// A vertical line across the graph at data value X.
class TRtVerticalMarker : public TRtMovableObj {
    Q_OBJECT
public:
    explicit TRtVerticalMarker(QWidget* parent = nullptr, QObject* owner = nullptr);
    QString MarkerID() const override { return QStringLiteral("Vertical Marker"); }
    QPoint ConstrainDragPoint(int x, int y) override;
    void CalcHotSpot() override;
    void UpdatePosition() override;
    void DrawDragFrame(int x, int y, QPainter& canvas) override;
};

// A cross at (X, Y) whose lines run across the graph.
class TRtCrossHair : public TRtMovableObj {
    Q_OBJECT
public:
    explicit TRtCrossHair(QWidget* parent = nullptr, QObject* owner = nullptr);
    QString MarkerID() const override { return QStringLiteral("Crosshair"); }
    void CalcHotSpot() override;
    void DrawDragFrame(int x, int y, QPainter& canvas) override;
};

} // namespace qlx
