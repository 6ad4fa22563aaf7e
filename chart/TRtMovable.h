// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtStyles.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/TRtIniList.h"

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
    // The marker as it stands, on its own canvas.
    virtual void PaintMarker(QPainter& painter);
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

protected:
    void PaintMarker(QPainter& painter) override;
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

protected:
    void PaintMarker(QPainter& painter) override;
};

// A movable object with a caption (markup text) beside its hot spot.
class TRtMovCaptObj : public TRtMovableObj {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool HorizontalCaption READ HorizontalCaption WRITE SetHorizontalCaption)
    Q_PROPERTY(int DeltaCaptionX READ DeltaCaptionX WRITE SetDeltaCaptionX)
    Q_PROPERTY(int DeltaCaptionY READ DeltaCaptionY WRITE SetDeltaCaptionY)
public:
    enum TRtMovableCaptionPosition { psRightTop, psRightBottom, psLeftBottom, psLeftTop };
    Q_ENUM(TRtMovableCaptionPosition)
    explicit TRtMovCaptObj(QWidget* parent = nullptr, QObject* owner = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool on);
    bool HorizontalCaption() const { return m_horizontalCaption; }
    void SetHorizontalCaption(bool on);
    int DeltaCaptionX() const { return m_deltaX; }
    void SetDeltaCaptionX(int v);
    int DeltaCaptionY() const { return m_deltaY; }
    void SetDeltaCaptionY(int v);
    TRtMovableCaptionPosition CaptionPosition() const { return m_position; }
    void SetCaptionPosition(TRtMovableCaptionPosition p);
    // Caption objects always size themselves.
    void SetAutoSize(bool on);
    QPoint CaptionOffset() const { return m_capOffset; }
    QSize CaptionSize() const { return {m_capW, m_capH}; }
    bool CaptionShown() const { return m_showCaption && !m_caption.isEmpty(); }
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    void MeasureCaption();
    void DrawCaption(QPainter& painter, int x, int y);
    void changeEvent(QEvent* event) override;

    QString m_caption;
    bool m_showCaption = true;
    bool m_horizontalCaption = true;
    int m_deltaX = 0;
    int m_deltaY = 0;
    TRtMovableCaptionPosition m_position = psRightTop;
    int m_capW = 0;
    int m_capH = 0;
    bool m_measured = false;
    QPoint m_capOffset;
};

class TRtArrowLabelMarker;

// The square handles of an arrow label: one at the tail of the arrow, one at
// the caption.
class TRtArrowGrip : public TRtMovable {
    Q_OBJECT
public:
    TRtArrowGrip(TRtArrowLabelMarker* marker, bool caption);
    bool Hovered() const { return m_hovered; }
    bool IsCaptionGrip() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void PlaceAt(QPoint) override { }

private:
    TRtArrowLabelMarker* m_marker;
    bool m_caption;
    bool m_hovered = false;
};

// The grip at the caption of an arrow label.
class TRtCaptionGrip : public TRtArrowGrip {
    Q_OBJECT
public:
    explicit TRtCaptionGrip(TRtArrowLabelMarker* marker)
        : TRtArrowGrip(marker, true)
    { }
};

// A caption with an arrow pointing at a data point (the hot spot).
class TRtArrowLabelMarker : public TRtMovCaptObj {
    Q_OBJECT
    Q_PROPERTY(int ArrowLength READ ArrowLength WRITE SetArrowLength)
    Q_PROPERTY(double ArrowAngle READ ArrowAngle WRITE SetArrowAngle)
    Q_PROPERTY(int TipLength READ TipLength WRITE SetTipLength)
    Q_PROPERTY(int TipWidth READ TipWidth WRITE SetTipWidth)
    Q_PROPERTY(bool ShowArrow READ ShowArrow WRITE SetShowArrow)
    Q_PROPERTY(bool ShowHoveredGrips READ ShowHoveredGrips WRITE SetShowHoveredGrips)
public:
    explicit TRtArrowLabelMarker(QWidget* parent = nullptr, QObject* owner = nullptr);
    QString MarkerID() const override { return QStringLiteral("Arrowlabel Marker"); }
    int ArrowLength() const { return m_arrowLength; }
    void SetArrowLength(int v);
    double ArrowAngle() const { return m_arrowAngle; }
    void SetArrowAngle(double degrees);
    int TipLength() const { return m_tipLength; }
    void SetTipLength(int v);
    int TipWidth() const { return m_tipWidth; }
    void SetTipWidth(int v);
    bool ShowArrow() const { return m_showArrow; }
    void SetShowArrow(bool on);
    bool ShowHoveredGrips() const { return m_showGrips; }
    void SetShowHoveredGrips(bool on);
    int TailDX() const { return m_tailDX; }
    int TailDY() const { return m_tailDY; }
    TRtArrowGrip* ArrowGrip() const { return m_arrowGrip; }
    TRtCaptionGrip* CaptionGrip() const { return m_captionGrip; }

    void CalcHotSpot() override;
    void DrawDragFrame(int x, int y, QPainter& canvas) override;
    // The grips' drags: the tail moves by (dx, dy); the caption by (dx, dy).
    void MoveTail(int dx, int dy);
    void MoveCaption(int dx, int dy);
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    void PaintMarker(QPainter& painter) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void DrawLabel(QPainter& painter);
    void TailFromAngle();
    void AngleFromTail();
    void CaptionSideFromAngle();

    int m_arrowLength = 40;
    double m_arrowAngle = 0;
    int m_tipLength = 10;
    int m_tipWidth = 3;
    bool m_showArrow = true;
    bool m_showGrips = true;
    int m_tailDX = 40;
    int m_tailDY = 0;
    TRtArrowGrip* m_arrowGrip = nullptr;
    TRtCaptionGrip* m_captionGrip = nullptr;
};

class TRtCrossHair;

// The long parts of a cross-hair's lines, outside its own box. Dragging one
// moves the cross-hair along the other axis only.
class TRtCrossHairLine : public QWidget {
    Q_OBJECT
public:
    TRtCrossHairLine(TRtCrossHair* cross, bool vertical);
    void Place();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint ToCross(QPoint local) const;
    TRtCrossHair* m_cross;
    bool m_vertical;
};

class TRtVerticalHelper : public TRtCrossHairLine {
    Q_OBJECT
public:
    explicit TRtVerticalHelper(TRtCrossHair* cross)
        : TRtCrossHairLine(cross, true)
    { }
};

class TRtHorizontalHelper : public TRtCrossHairLine {
    Q_OBJECT
public:
    explicit TRtHorizontalHelper(TRtCrossHair* cross)
        : TRtCrossHairLine(cross, false)
    { }
};

// A cross at (X, Y) whose lines run across the graph.
class TRtCrossHair : public TRtMovCaptObj {
    Q_OBJECT
public:
    explicit TRtCrossHair(QWidget* parent = nullptr, QObject* owner = nullptr);
    QString MarkerID() const override { return QStringLiteral("Crosshair"); }
    void CalcHotSpot() override;
    using TRtMovCaptObj::SetCaptionPosition;
    void DrawDragFrame(int x, int y, QPainter& canvas) override;
    TRtVerticalHelper* VerticalHelper() const { return m_vertical; }
    TRtHorizontalHelper* HorizontalHelper() const { return m_horizontal; }

protected:
    void PaintMarker(QPainter& painter) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TRtVerticalHelper* m_vertical = nullptr;
    TRtHorizontalHelper* m_horizontal = nullptr;
};

} // namespace qlx
