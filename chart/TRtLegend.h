// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtColors.h"
#include "RtMarkup.h"
#include "TRtStyles.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/TRtAxisKinds.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace qlx {

// Declares the legend widget together with its per-series entry record, its appearance properties
// and its callbacks. It is also an IRtStyleOwner: styles such as the frame reach the undo recorder
// through StyleUndoRecorder, which returns the same recorder as UndoStack, and
// RefreshAfterStyleChange only schedules a repaint, with no new layout. Entries live in m_items
// and are read through Items, next to the content size and text height stored for them. The undo
// recorder and the assigned graph are held through QPointer, so either reads back as null once its
// object is destroyed.
class TRt2DGraph;
class TRtSeries;

// The list of a graph's series, each with a sample of how it is drawn and its
// caption. Docked at a side of the graph (the graph's layout places it) or
// floating, where it can be dragged.
class TRtLegend : public QWidget, public IRtStyleOwner {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int CornerRoundingX READ CornerRoundingX WRITE SetCornerRoundingX)
    Q_PROPERTY(int CornerRoundingY READ CornerRoundingY WRITE SetCornerRoundingY)
    Q_PROPERTY(int Rows READ Rows WRITE SetRows)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int LineLength READ LineLength WRITE SetLineLength)
    Q_PROPERTY(int LineGap READ LineGap WRITE SetLineGap)
    Q_PROPERTY(int BorderGap READ BorderGap WRITE SetBorderGap)
    Q_PROPERTY(int HorizontalGap READ HorizontalGap WRITE SetHorizontalGap)
    Q_PROPERTY(int VerticalGap READ VerticalGap WRITE SetVerticalGap)
    Q_PROPERTY(int OutsideGap READ OutsideGap WRITE SetOutsideGap)
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE SetHorizontal)
    Q_PROPERTY(qlx::TRtLineStyle* Frame READ Frame)
public:
    // Where caption colours come from; a new legend starts with frLegendFont. Q_ENUM makes the
    // values known by name to Qt's meta-object system.
    enum TLegendCaptionColorFrom { frLegendFont, frLine, frArea, frSymbol };
    Q_ENUM(TLegendCaptionColorFrom)
    using TRtDrawLegendItemEvent = std::function<void(TRtLegend* sender, TRtSeries* series, QRect toRect)>;
    using TRtNotifyEvent = std::function<void(TRtLegend*)>;

    // One entry of m_items. A new entry is included, has no symbol and no area box, has zero width
    // and position, and is not yet placed.
    struct TRtLegendItem {
        TRtSeries* Series = nullptr;
        bool Include = true;
        bool HasSymbol = false;
        bool ShowAreaBox = false;
        int Width = 0;
        int X = 0;
        int Y = 0;
        bool Placed = false;
    };

    explicit TRtLegend(QWidget* parent = nullptr);
    ~TRtLegend() override;

    TRtColor Color() const { return m_color; }
    void SetColor(TRtColor color);
    IRtUndoRecorder* UndoStack() const { return m_undoStack.data(); }
    // Only stores the pointer; setting a recorder records no undo step of its own.
    void SetUndoStack(IRtUndoRecorder* undoStack) { m_undoStack = undoStack; }
    TLegendCaptionColorFrom CaptionColorFrom() const { return m_captionColorFrom; }
    void SetCaptionColorFrom(TLegendCaptionColorFrom from);
    int CornerRoundingX() const { return m_cornerX; }
    void SetCornerRoundingX(int v);
    int CornerRoundingY() const { return m_cornerY; }
    void SetCornerRoundingY(int v);
    int Rows() const { return m_rows; }
    void SetRows(int v);
    int Columns() const { return m_columns; }
    void SetColumns(int v);
    TRt2DGraph* AssignedGraph() const { return m_graph.data(); }
    void SetAssignedGraph(TRt2DGraph* graph);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    int LineLength() const { return m_lineLength; }
    void SetLineLength(int v);
    int LineGap() const { return m_lineGap; }
    void SetLineGap(int v);
    int BorderGap() const { return m_borderGap; }
    void SetBorderGap(int v);
    int HorizontalGap() const { return m_horizontalGap; }
    void SetHorizontalGap(int v);
    int VerticalGap() const { return m_verticalGap; }
    void SetVerticalGap(int v);
    int OutsideGap() const { return m_outsideGap; }
    void SetOutsideGap(int v);
    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool on);
    TRtLineStyle* Frame() const { return m_frame; }
    TRtAxisPos InGraphPosition() const { return m_position; }
    void SetInGraphPosition(TRtAxisPos position);
    // Both callbacks are std::function and start empty, so any callable can be assigned, and an
    // unassigned one holds nothing to call.
    TRtNotifyEvent OnStartFreeFloating;
    TRtDrawLegendItemEvent OnDrawLegendItem;

    void Rebuild();
    void RelayoutLegend();
    void LayoutNow();
    // Entries measured and placed and the size fitted, without asking the
    // graph for a new layout (the graph's layout calls it).
    void LayoutContent();
    void AutoSizeNow();
    void DockedRelayout();
    const std::vector<TRtLegendItem>& Items() const { return m_items; }
    // Content width and height, like TextHeight, read 0 until something stores values in them.
    int ContentWidth() const { return m_contentWidth; }
    int ContentHeight() const { return m_contentHeight; }
    int TextHeight() const { return m_textHeight; }

    // The recorder hears of the old visibility first; the graph lays out anew.
    void setVisible(bool visible) override;

    IRtUndoRecorder* StyleUndoRecorder() const override { return m_undoStack.data(); }
    void RefreshAfterStyleChange() override { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SaveUndo();
    void BuildLegendItems();
    void MeasureItems();
    void LayoutLegendItems();
    void ApplyCursorRule();
    int CaptionWidth(const QString& caption);
    void DrawCaption(QPainter& painter, const QString& caption, int x, int y);
    template <typename T>
    void ChangeAndRelayout(T& field, T value);

    QPointer<IRtUndoRecorder> m_undoStack;
    QPointer<TRt2DGraph> m_graph;
    TRtColor m_color = RtColor::BtnFace;
    TLegendCaptionColorFrom m_captionColorFrom = frLegendFont;
    int m_cornerX = 0, m_cornerY = 0;
    int m_rows = 1, m_columns = 1;
    bool m_autoSize = true;
    int m_lineLength = 80, m_lineGap = 4, m_borderGap = 6, m_horizontalGap = 10, m_verticalGap = 3, m_outsideGap = 10;
    bool m_horizontal = false;
    TRtLineStyle* m_frame;
    // A new legend starts free floating, not docked at any side, until SetInGraphPosition changes
    // it.
    TRtAxisPos m_position = AxFreeFloating;
    std::vector<TRtLegendItem> m_items;
    bool m_itemsStale = true;
    bool m_layoutPending = true;
    int m_textHeight = 0;
    int m_contentWidth = 0, m_contentHeight = 0;
    // Drag state for the floating legend: whether a drag runs, where the press happened, the
    // widget's position at the press and the current drag position.
    bool m_dragging = false;
    QPoint m_pressPoint;
    QPoint m_startPos;
    QPoint m_dragPos;
    // A legend of many kept runs is painted with every chart update.
    TRtMarkupCache m_captions;
};

} // namespace qlx
