// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "IRtAxisHost.h"
#include "RtColors.h"
#include "TRtSeries.h"
#include "TRtStyles.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/TRtAxisKinds.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QScrollBar;
class QTimer;

namespace qlx {

class TRt2DGraph;
class TRtAxis;
class TRtLabel;
class TRtLegend;
class TRtMovableObj;

// The layer that holds the series: an image of the graph's size into which the
// grids, series and selection band are drawn; its paint copies the data
// rectangle. Series that only grew draw on top of the image without a full
// redraw. Outlines that come and go (rubber band, dragged markers) are state
// drawn over a copy at paint time, never into the image.
class TRtDrawingWorld : public QWidget {
    Q_OBJECT
public:
    explicit TRtDrawingWorld(TRt2DGraph* graph);
    QImage& Image() { return m_image; }
    // The whole image is drawn again at the next paint.
    void Invalidate();
    bool Stale() const { return m_stale; }
    // Redraws the image now when stale (grids, series, band).
    void RenderNow();
    // The transient outlines (NOT-XOR) painted over the image.
    using TOutlinePainter = std::function<void(QPainter&)>;
    void SetOutline(const QObject* key, TOutlinePainter painter);
    void ClearOutline(const QObject* key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage blankImage() const;

    TRt2DGraph* m_graph;
    QImage m_image;
    QImage m_scratch;
    bool m_stale = true;
    QList<QPair<const QObject*, TOutlinePainter>> m_outlines;
    // A left press seen here that no double-click has taken over yet.
    bool m_clicked = false;
};

// The 200 ms series poll: a main-thread timer of the graph. Each tick brings
// every changed series up to date, unless the graph is inside an update bracket.
class TRtSeriesPoll : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 200;
    explicit TRtSeriesPoll(TRt2DGraph* graph);
    // One poll pass (what each timer tick does).
    void Execute();
    bool Active() const;

private:
    TRt2DGraph* m_graph;
    QTimer* m_timer;
};

// The chart control: hosts axes, legends and markers as child widgets and the
// series registered with it; paints the frame and data area and holds the
// drawing world above them.
class TRt2DGraph : public QWidget, public IRtAxisHost, public IRtStyleOwner {
    Q_OBJECT
    Q_PROPERTY(bool SelectVisible MEMBER SelectVisible)
    Q_PROPERTY(bool YAxisSelectedMode MEMBER YAxisSelectedMode)
    Q_PROPERTY(int SelectedColor MEMBER SelectedColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool AutoZoom READ AutoZoom WRITE SetAutoZoom)
    Q_PROPERTY(bool AutoScrollbarHorizontal MEMBER AutoScrollbarHorizontal)
    Q_PROPERTY(bool AutoScrollbarVertical MEMBER AutoScrollbarVertical)
    Q_PROPERTY(bool ZoomOptimize MEMBER ZoomOptimize)
    Q_PROPERTY(int DataColor READ DataColor WRITE SetDataColor)
    Q_PROPERTY(qlx::TRtLineStyle* FrameLine READ FrameLine)
    Q_PROPERTY(qlx::TRtLineStyle* MajorGridX READ MajorGridX)
    Q_PROPERTY(qlx::TRtLineStyle* MajorGridY READ MajorGridY)
    Q_PROPERTY(qlx::TRtLineStyle* MinorGridX READ MinorGridX)
    Q_PROPERTY(qlx::TRtLineStyle* MinorGridY READ MinorGridY)
    Q_PROPERTY(bool ZeroOrigin READ ZeroOrigin WRITE SetZeroOrigin)
    Q_PROPERTY(int TitleBorderGap READ TitleBorderGap WRITE SetTitleBorderGap)
    Q_PROPERTY(int TitleAfterGap READ TitleAfterGap WRITE SetTitleAfterGap)
    Q_PROPERTY(bool ShowTitle READ ShowTitle WRITE SetShowTitle)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    enum TRtScrollIncrement { ScPage, ScMajorTick, ScMinorTick, ScPixel };
    Q_ENUM(TRtScrollIncrement)
    using TRtNotifyEvent = std::function<void(TRt2DGraph*)>;

    // owner: the form or frame that owns the graph's axes, legends and markers.
    explicit TRt2DGraph(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TRt2DGraph() override;

    QObject* Owner() const;

    // ---- published
    bool SelectVisible = false;
    bool YAxisSelectedMode = false;
    TRtColor SelectedColor = RtColor::Black;
    IRtUndoRecorder* UndoStack() const { return m_undoStack.data(); }
    void SetUndoStack(IRtUndoRecorder* undoStack) { m_undoStack = undoStack; }
    TRtColor Color() const { return m_color; }
    void SetColor(TRtColor color);
    bool AutoZoom() const { return m_autoZoom; }
    void SetAutoZoom(bool on);
    bool AutoScrollbarHorizontal = false;
    bool AutoScrollbarVertical = false;
    TRtScrollIncrement AutoScrollSmallIncrement = ScMinorTick;
    TRtScrollIncrement AutoScrollLargeIncrement = ScPage;
    bool ZoomOptimize = true;
    Qt::MouseButton AutoZoomMouseButton = Qt::LeftButton;
    Qt::KeyboardModifiers AutoZoomShiftState = Qt::NoModifier;
    QFont TitleFont() const;
    void SetTitleFont(const QFont& font);
    TRtAxis* PrimaryXAxis() const override { return m_primaryX.data(); }
    TRtAxis* PrimaryYAxis() const { return m_primaryY.data(); }
    void SetPrimaryXAxis(TRtAxis* axis);
    void SetPrimaryYAxis(TRtAxis* axis);
    TRtColor DataColor() const { return m_dataColor; }
    void SetDataColor(TRtColor color);
    TRtLineStyle* FrameLine() const { return m_frameLine; }
    TRtLineStyle* MajorGridX() const { return m_majorGridX; }
    TRtLineStyle* MajorGridY() const { return m_majorGridY; }
    TRtLineStyle* MinorGridX() const { return m_minorGridX; }
    TRtLineStyle* MinorGridY() const { return m_minorGridY; }
    bool ZeroOrigin() const override { return m_zeroOrigin; }
    void SetZeroOrigin(bool on);
    int TitleBorderGap() const { return m_titleBorderGap; }
    void SetTitleBorderGap(int gap);
    int TitleAfterGap() const { return m_titleAfterGap; }
    void SetTitleAfterGap(int gap);
    bool ShowTitle() const { return m_showTitle; }
    void SetShowTitle(bool on);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // Seen from the back of a classroom: lines drawn `lineScale` times as wide and
    // the axes' texts `textScale` times as large. It is never stored nor undone;
    // 1 and 1 give back the graph's own widths and fonts.
    void SetEnlargement(int lineScale, double textScale);
    int LineScale() const { return m_lineScale; }
    double TextScale() const { return m_textScale; }
    TRtNotifyEvent OnStartZoom;
    TRtNotifyEvent OnZoomed;

    // ---- state
    TRtSeriesList& SeriesList() { return m_seriesList; }
    const QList<TRtLegend*>& Legends() const { return m_legends; }
    void AddLegend(TRtLegend* legend);
    void RemoveLegend(TRtLegend* legend);
    QList<TRtMovableObj*>& Movables() { return m_movables; }
    TRtDrawingWorld* DrawingWorld() const { return m_world; }
    TRtSeriesPoll* Poll() const { return m_poll; }
    TRtLabel* TitleLabel() const { return m_titleLabel; }
    QScrollBar* HorizontalScrollBar() const { return m_hScroll; }
    QScrollBar* VerticalScrollBar() const { return m_vScroll; }
    QRect DataRect;
    int UpdateCount() const { return m_updateCount; }
    bool RelayoutPending() const { return m_relayoutPending; }
    bool HasXorAreas() const { return m_hasXorAreas; }
    QRect SelectionRect;
    double SelectionXStart = 0, SelectionXStop = 0, SelectionYStart = 0, SelectionYStop = 0;

    // ---- operations
    void BeginUpdate();
    void EndUpdate();
    void Relayout() override;
    void EnsurePrimaryAxes();
    void LayoutGraph();
    void RestoreZoom() override;
    // Cheap when no axis holds a history: live data call it for every point.
    void ClearZoomHistory();
    // An axis of this graph recorded a zoom step.
    void NoteZoomHistory() override { m_zoomHistoryHeld = true; }
    void ZoomToRect(QRect rect);
    void SetSelectRect(QPoint a, QPoint b);
    static void SortSeriesList(TRtSeriesList& list);
    void InvalidateSeries() override;
    void ArrangeGraph(TRtAxis* axis) override;
    // The axes of the owner placed on this graph, in component order.
    QList<TRtAxis*> Axes() const;
    // Every component of the owner of the given kind whose parent is this graph.
    template <typename T>
    QList<T*> OwnedChildren() const;

    // Series register themselves when bound; a destroyed series leaves.
    void AddSeries(TRtSeries* series);
    void RemoveSeries(TRtSeries* series);

    // Scrolling (the scroll bars' handler), and its arithmetic.
    void ScrollBarScroll(QScrollBar* bar, int code, int position);
    enum ScrollCode { LineUp, LineDown, PageUp, PageDown, Position };
    static void ComputeScrollExtent(TRtAxis* axis, const QList<TRtAxis*>& others);
    static int ScrollPageSize(const TRtAxis* axis, double a, double b);
    static int ScrollPosition(const TRtAxis* axis, double x);
    // Sets a log axis to a scrolled range kept inside its scroll extent.
    void ClampLogScroll(TRtAxis* axis, int code, int direction, double start, double stop);

    // Lays out the axes that wait for it (their automatic ranges first), as
    // their own paint would: the world lies below them and paints first, and
    // its series are drawn against the scales this leaves. True when the
    // series are to be drawn anew.
    bool ArrangeStaleAxes();
    // Drawing-world painting steps.
    void DrawGrids(QPainter& canvas);
    void DrawSeriesList(QPainter& canvas, const TRtSeriesList& list);
    void DrawSelection(QPainter& canvas);

    // IRtStyleOwner
    IRtUndoRecorder* StyleUndoRecorder() const override { return m_undoStack.data(); }
    void RefreshAfterStyleChange() override;

    void HandleMousePress(QMouseEvent* event);
    void HandleMouseMove(QMouseEvent* event);
    void HandleMouseRelease(QMouseEvent* event);
    bool Zooming() const { return m_zooming; }

Q_SIGNALS:
    // A click or double-click anywhere on the graph's area (the drawing world
    // covers it); the sender is the graph.
    void OnClick();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { HandleMousePress(event); }
    void mouseMoveEvent(QMouseEvent* event) override { HandleMouseMove(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { HandleMouseRelease(event); }
    void childEvent(QChildEvent* event) override;

private:
    void SaveUndo();
    void SetBoundsFollowUp();
    void UpdateZoomOutline();
    void OnScrollAction(QScrollBar* bar, int action);
    // The other axes follow a scroll of `axis` by the pixels it moved.
    void FollowScroll(TRtAxis* axis, int moved, int code, int direction);

    QPointer<IRtUndoRecorder> m_undoStack;
    QPointer<QObject> m_owner;
    TRtColor m_color = RtColor::BtnFace;
    TRtColor m_dataColor = RtColor::BtnFace;
    bool m_autoZoom = false;
    QPointer<TRtAxis> m_primaryX;
    QPointer<TRtAxis> m_primaryY;
    TRtLineStyle* m_frameLine;
    TRtLineStyle* m_majorGridX;
    TRtLineStyle* m_majorGridY;
    TRtLineStyle* m_minorGridX;
    TRtLineStyle* m_minorGridY;
    bool m_zeroOrigin = false;
    int m_lineScale = 1;
    double m_textScale = 1.0;
    struct TOwnFonts {
        QPointer<TRtAxis> axis;
        QFont labels;
        QFont caption;
    };
    QList<TOwnFonts> m_ownFonts;
    int m_titleBorderGap = 0;
    int m_titleAfterGap = 0;
    bool m_showTitle = false;
    QString m_caption;
    TRtSeriesList m_seriesList;
    QList<TRtLegend*> m_legends;
    QList<TRtMovableObj*> m_movables;
    TRtDrawingWorld* m_world = nullptr;
    TRtSeriesPoll* m_poll = nullptr;
    TRtLabel* m_titleLabel;
    QScrollBar* m_hScroll;
    QScrollBar* m_vScroll;
    int m_updateCount = 0;
    bool m_relayoutPending = true;
    bool m_hasXorAreas = false;
    bool m_zooming = false;
    QPoint m_zoomAnchor;
    QPoint m_zoomPoint;
    bool m_arranging = false;
    // Whether an axis may hold a zoom history; set on every zoom step and for
    // every child that arrives (an axis may bring its history along).
    bool m_zoomHistoryHeld = true;
};

template <typename T>
QList<T*> TRt2DGraph::OwnedChildren() const
{
    QList<T*> result;
    QObject* owner = Owner();
    if (!owner)
        return result;
    for (QObject* component : OwnedComponents(owner))
        if (T* t = qobject_cast<T*>(component); t && t->parentWidget() == this)
            result.append(t);
    return result;
}

} // namespace qlx
