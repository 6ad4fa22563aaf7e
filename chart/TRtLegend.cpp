// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtLegend.h"

#include "RtDrawing.h"
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "TRtSeries.h"
#include "TRtShapeSeries.h"
#include "chart/math/IRtUndoRecorder.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qlx {

// Implements a chart legend that lists each series of an assigned TRt2DGraph as a drawn sample
// followed by its markup caption, arranged in rows or columns. The work is lazy: m_itemsStale asks
// for the item list to be rebuilt from the graph's series tree, and m_layoutPending asks for a new
// measure and layout. LayoutContent performs these in the order build, measure, place, auto-size,
// either at once from RelayoutLegend or on the next paint. Setters record undo state through
// SaveUndo, and a free-floating legend is dragged as an XOR outline until release.
TRtLegend::TRtLegend(QWidget* parent)
    : QWidget(parent)
    , m_frame(new TRtLineStyle(this))
{
    // This is a starting size until the first layout auto-sizes the legend.
    resize(200, 50);
}

TRtLegend::~TRtLegend()
{
    // The control is recorded with its parent on the undo stack, and only then is the graph told
    // to drop it.
    if (m_undoStack)
        m_undoStack->RecordControl(parentWidget(), this);
    if (m_graph)
        m_graph->RemoveLegend(this);
}

void TRtLegend::SaveUndo()
{
    // Changes made while the component is loading are not recorded as undo steps.
    if (m_undoStack && !IsComponentLoading(this))
        m_undoStack->RecordComponent(this);
}

template <typename T>
void TRtLegend::ChangeAndRelayout(T& field, T value)
{
    // The callback saves undo state; when SetWithUndo reports no change, the relayout is skipped.
    if (!SetWithUndo(field, value, [this] { SaveUndo(); }))
        return;
    RelayoutLegend();
}

void TRtLegend::SetColor(TRtColor color)
{
    // Unlike the other setters, this records undo even for an unchanged colour, and it only
    // repaints because colour plays no part in the layout.
    SaveUndo();
    m_color = color;
    update();
}

void TRtLegend::SetCaptionColorFrom(TLegendCaptionColorFrom from)
{
    m_captionColorFrom = from;
    update();
}

void TRtLegend::SetCornerRoundingX(int v)
{
    if (!SetWithUndo(m_cornerX, v, [this] { SaveUndo(); }))
        return;
    update();
}

void TRtLegend::SetCornerRoundingY(int v)
{
    if (!SetWithUndo(m_cornerY, v, [this] { SaveUndo(); }))
        return;
    update();
}

void TRtLegend::SetRows(int v)
{
    // Clamped to at least one because LayoutLegendItems divides the entry count by it.
    ChangeAndRelayout(m_rows, std::max(v, 1));
}
void TRtLegend::SetColumns(int v)
{
    ChangeAndRelayout(m_columns, std::max(v, 1));
}
void TRtLegend::SetLineLength(int v)
{
    ChangeAndRelayout(m_lineLength, v);
}
void TRtLegend::SetLineGap(int v)
{
    ChangeAndRelayout(m_lineGap, v);
}
void TRtLegend::SetBorderGap(int v)
{
    ChangeAndRelayout(m_borderGap, v);
}
void TRtLegend::SetHorizontalGap(int v)
{
    ChangeAndRelayout(m_horizontalGap, v);
}
void TRtLegend::SetVerticalGap(int v)
{
    ChangeAndRelayout(m_verticalGap, v);
}
void TRtLegend::SetOutsideGap(int v)
{
    ChangeAndRelayout(m_outsideGap, v);
}
void TRtLegend::SetHorizontal(bool on)
{
    ChangeAndRelayout(m_horizontal, on);
}

void TRtLegend::SetInGraphPosition(TRtAxisPos position)
{
    if (!SetWithUndo(m_position, position, [this] { SaveUndo(); }))
        return;
    // Only a free-floating legend can be dragged, so only it shows the move cursor.
    ApplyCursorRule();
    RelayoutLegend();
}

void TRtLegend::ApplyCursorRule()
{
    if (m_position == AxFreeFloating)
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

void TRtLegend::SetAutoSize(bool on)
{
    m_autoSize = on;
    AutoSizeNow();
    DockedRelayout();
}

void TRtLegend::SetAssignedGraph(TRt2DGraph* graph)
{
    if (graph == m_graph)
        return;
    SaveUndo();
    // The legend leaves the old graph before joining the new one, so only one graph lists it.
    if (m_graph)
        m_graph->RemoveLegend(this);
    m_graph = graph;
    if (graph) {
        graph->AddLegend(this);
        graph->Relayout();
        // If the graph is destroyed first, the pointer is cleared and the item list, which points
        // at that graph's series, is marked for rebuilding.
        connect(graph, &QObject::destroyed, this, [this] {
            m_graph = nullptr;
            Rebuild();
        });
    }
    m_itemsStale = true;
    m_layoutPending = true;
    update();
}

void TRtLegend::Rebuild()
{
    m_itemsStale = true;
    m_layoutPending = true;
    update();
}

void TRtLegend::RelayoutLegend()
{
    m_layoutPending = true;
    update();
    // With a primary X axis the layout runs now, so the axis relayout that follows sees the new
    // legend size, and every series is marked for redraw. Without one, the pending flag leaves the
    // layout to paintEvent.
    if (m_graph && m_graph->PrimaryXAxis()) {
        LayoutNow();
        m_graph->PrimaryXAxis()->Relayout();
        for (TRtSeries* s : m_graph->SeriesList())
            s->MarkRedraw();
    }
}

void TRtLegend::LayoutNow()
{
    LayoutContent();
    DockedRelayout();
}

void TRtLegend::LayoutContent()
{
    if (m_itemsStale)
        BuildLegendItems();
    MeasureItems();
    LayoutLegendItems();
    AutoSizeNow();
    m_layoutPending = false;
}

void TRtLegend::AutoSizeNow()
{
    // For example, a border gap of 5 around 120 by 40 of content gives a 130 by 50 legend at the
    // same position.
    if (m_autoSize)
        setGeometry(x(), y(), 2 * m_borderGap + m_contentWidth, 2 * m_borderGap + m_contentHeight);
}

void TRtLegend::DockedRelayout()
{
    // Only a docked legend whose parent is its own graph triggers the axis relayout.
    if (m_position != AxFreeFloating && m_graph && parentWidget() == m_graph && m_graph->PrimaryXAxis())
        m_graph->PrimaryXAxis()->Relayout();
}

void TRtLegend::BuildLegendItems()
{
    m_items.clear();
    if (m_graph) {
        // The depth-first recursion puts each series' children right after it. IncludeInLegend is
        // read here, so a later change to it needs a Rebuild.
        std::function<void(TRtSeries*)> add = [&](TRtSeries* s) {
            TRtLegendItem item;
            item.Series = s;
            item.Include = s->IncludeInLegend();
            item.HasSymbol = qobject_cast<TRtDataSeries*>(s) != nullptr;
            // Bars, bubbles and the glyph kinds draw their own samples.
            const bool shaped = qobject_cast<TRtBarSeries*>(s) || qobject_cast<TRtBubbleSeries*>(s) ||
                                qobject_cast<TRtArrowSeries*>(s) || qobject_cast<TRtCustomOHLCSeries*>(s);
            // The area box appears only for series whose area is visible and not clear, and whose
            // kind does not draw its own shaped sample.
            item.ShowAreaBox = !shaped && s->AreaStyle()->Visible() && s->AreaStyle()->Style() != TRtAreaStyle::bsClear;
            m_items.push_back(item);
            for (TRtSeries* child : s->Children())
                add(child);
        };
        for (TRtSeries* s : m_graph->SeriesList())
            add(s);
    }
    m_itemsStale = false;
}

void TRtLegend::MeasureItems()
{
    const QFontMetrics metrics(font());
    m_textHeight = metrics.boundingRect(QStringLiteral("M")).height();
    m_textHeight = metrics.height();
    // An entry's width is its sample line plus the gap plus its caption: 30 + 5 + 60 gives 95.
    for (TRtLegendItem& item : m_items)
        item.Width = CaptionWidth(item.Series->Caption()) + m_lineLength + m_lineGap;
}

int TRtLegend::CaptionWidth(const QString& caption)
{
    return m_captions.Width(caption, font());
}

void TRtLegend::DrawCaption(QPainter& painter, const QString& caption, int x, int y)
{
    m_captions.Draw(painter, caption, x, y);
}

void TRtLegend::LayoutLegendItems()
{
    std::vector<TRtLegendItem*> included;
    for (TRtLegendItem& item : m_items) {
        // Placed is cleared on every entry so excluded ones are never painted at stale positions.
        item.Placed = false;
        if (item.Include)
            included.push_back(&item);
    }
    const int n = static_cast<int>(included.size());
    if (n == 0) {
        m_contentWidth = m_horizontalGap;
        m_contentHeight = m_verticalGap;
        return;
    }
    const int step = m_textHeight + m_verticalGap;
    // Groups (rows or columns) of k entries; what rounding leaves over joins
    // the last group, so that every entry gets a place.
    auto groups = [&](int wanted, std::vector<std::vector<TRtLegendItem*>>& out) {
        const int r = std::min(wanted, n);
        // k is n/r rounded half up. Seven entries in three rows give k 2 and rows of 2, 2 and 3.
        // Six entries in four rows give k 2 and only three rows of 2, because the loop stops once
        // every entry is taken.
        const int k = std::max(1, static_cast<int>(std::trunc(double(n) / r + 0.5)));
        int taken = 0;
        for (int g = 0; g < r && taken < n; ++g) {
            std::vector<TRtLegendItem*> group;
            // The last group takes everything that remains, so five entries in four groups give k
            // 1 and groups of 1, 1, 1 and 2.
            const int count = (g == r - 1) ? n - taken : std::min(k, n - taken);
            group.reserve(static_cast<size_t>(count));
            for (int j = 0; j < count; ++j)
                group.push_back(included[static_cast<size_t>(taken++)]);
            out.push_back(group);
        }
    };
    std::vector<std::vector<TRtLegendItem*>> list;
    if (m_horizontal) {
        groups(m_rows, list);
        std::vector<int> widths;
        m_contentWidth = 0;
        for (const auto& row : list) {
            int w = 0;
            for (size_t j = 0; j < row.size(); ++j)
                w += row[j]->Width + (j > 0 ? m_horizontalGap : 0);
            widths.push_back(w);
            m_contentWidth = std::max(m_contentWidth, w);
        }
        // Rows are one step apart with no gap after the last: three rows of 14-pixel text with a
        // 4-pixel gap give 3*18 - 4 = 50.
        m_contentHeight = static_cast<int>(list.size()) * step - m_verticalGap;
        int y = m_borderGap;
        for (size_t r = 0; r < list.size(); ++r) {
            // Each row is centred within the widest row's width.
            int x = m_borderGap + (m_contentWidth - widths[r]) / 2;
            for (TRtLegendItem* item : list[r]) {
                item->X = x;
                item->Y = y;
                item->Placed = true;
                x += item->Width + m_horizontalGap;
            }
            y += step;
        }
    } else {
        groups(m_columns, list);
        size_t longest = 0;
        for (const auto& column : list)
            longest = std::max(longest, column.size());
        // Columns are as tall as the longest column, each column is as wide as its widest entry,
        // and the horizontal gap separates the columns.
        m_contentHeight = static_cast<int>(longest) * step - m_verticalGap;
        int x = m_borderGap;
        m_contentWidth = 0;
        for (size_t c = 0; c < list.size(); ++c) {
            int y = m_borderGap;
            int widest = 0;
            for (TRtLegendItem* item : list[c]) {
                item->X = x;
                item->Y = y;
                item->Placed = true;
                widest = std::max(widest, item->Width);
                y += step;
            }
            m_contentWidth += widest + (c > 0 ? m_horizontalGap : 0);
            x += widest + m_horizontalGap;
        }
    }
}

void TRtLegend::paintEvent(QPaintEvent*)
{
    // Painting is skipped while the graph's UpdateCount is not zero.
    if (auto* graph = qobject_cast<TRt2DGraph*>(parentWidget()); graph && graph->UpdateCount() != 0)
        return;
    if (m_layoutPending)
        LayoutNow();
    // A legend of no line would be an empty coloured box on an empty chart.
    if (std::none_of(m_items.begin(), m_items.end(),
                     [](const TRtLegendItem& item) { return item.Include && item.Placed; }))
        return;
    QPainter painter(this);
    const int penWidth = m_frame->Width();
    // A visible frame strokes with its own pen in the ink colour. A hidden frame gets NoPen, so
    // only the fill in the legend colour is drawn.
    QPen pen = m_frame->Visible() ? m_frame->Pen() : QPen(ShownColor(m_color, TRtShownPart::Window));
    if (m_frame->Visible())
        pen.setColor(ShownColor(m_frame->Color(), TRtShownPart::Ink));
    pen.setWidth(penWidth);
    if (!m_frame->Visible())
        pen.setStyle(Qt::NoPen);
    painter.setPen(pen);
    painter.setBrush(ShownColor(m_color, TRtShownPart::Window));
    // The rectangle is inset by half the pen width so a wide frame stays inside the widget, and
    // the corner rounding values are halved into radii.
    const int w = penWidth / 2;
    // Qt strokes a QRect one pixel beyond its right and bottom.
    painter.drawRoundedRect(QRect(QPoint(w, w), QPoint(width() - w - 2, height() - w - 2)), m_cornerX / 2.0,
                            m_cornerY / 2.0);
    // Samples are centred on Y + h, the middle of the caption line.
    const int h = m_textHeight / 2;
    for (const TRtLegendItem& item : m_items) {
        if (!item.Include || !item.Placed)
            continue;
        TRtSeries* s = item.Series;
        // A handler replaces only the sample, and the caption is still drawn afterwards. The
        // rectangle it gets spans the m_lineLength slot and one text height.
        if (OnDrawLegendItem) {
            OnDrawLegendItem(this, s,
                             QRect(QPoint(item.X, item.Y), QPoint(item.X + m_lineLength, item.Y + m_textHeight - 1)));
        } else {
            if (item.ShowAreaBox) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(s->AreaStyle()->Brush());
                // The area box fills the lower half of the sample slot.
                painter.drawRect(QRect(QPoint(item.X, item.Y + h), QPoint(item.X + m_lineLength, item.Y + 2 * h - 1)));
            }
            QPen line = s->LineStyle()->Pen();
            FixPenWidth(line);
            painter.setPen(line);
            const int X = item.X, Y = item.Y, L = m_lineLength;
            if (auto* arrow = qobject_cast<TRtArrowSeries*>(s)) {
                painter.setBrush(ToQColor(s->LineStyle()->Color()));
                DrawArrow(painter, X + L, Y + h, X, Y + h, arrow->TipLength(), arrow->TipWidth());
            } else if (auto* ohlc = qobject_cast<TRtOHLCSeries*>(s)) {
                const int w = ohlc->BarWidth();
                painter.setBrush(ToQColor(s->LineStyle()->Color()));
                // An OHLC sample is a bar 2*BarWidth high across the slot. It has one tick below
                // at a quarter of the slot and one above at three quarters, each extended by
                // IndicatorLength.
                painter.drawRect(QRect(QPoint(X, Y + h - w), QPoint(X + L, Y + h + w - 1)));
                DrawLine(painter, X + L / 4, Y + h + ohlc->IndicatorLength() + w - 1, X + L / 4, Y + h);
                DrawLine(painter, X + 3 * L / 4, Y + h - ohlc->IndicatorLength() - w, X + 3 * L / 4, Y + h);
            } else if (auto* candle = qobject_cast<TRtCandleStickSeries*>(s)) {
                const int w = candle->BarWidth();
                // With a bar width, a candle sample shows a bull box and then a bear box across
                // the middle half of the slot. With zero width, it shows two short lines in those
                // colours.
                if (w > 0) {
                    painter.setPen(QPen(ToQColor(s->LineStyle()->Color()), 1));
                    painter.setBrush(ToQColor(candle->BullColor()));
                    painter.drawRect(QRect(QPoint(X + L / 4, Y + h - w), QPoint(X + L / 2 - 1, Y + h + w)));
                    painter.setBrush(ToQColor(candle->BearColor()));
                    painter.drawRect(QRect(QPoint(X + L / 2, Y + h - w), QPoint(X + 3 * L / 4 - 1, Y + h + w)));
                } else {
                    painter.setPen(QPen(ToQColor(candle->BullColor()), 1));
                    DrawLine(painter, X + L / 4, Y + h, X + L / 2, Y + h);
                    painter.setPen(QPen(ToQColor(candle->BearColor()), 1));
                    DrawLine(painter, X + L / 2, Y + h, X + 3 * L / 4, Y + h);
                }
            } else if (auto* bubble = qobject_cast<TRtBubbleSeries*>(s)) {
                if (!s->LineStyle()->Visible())
                    painter.setPen(Qt::NoPen);
                painter.setBrush(s->AreaStyle()->Visible() ? s->AreaStyle()->Brush() : QBrush(Qt::NoBrush));
                // An elliptical bubble fills the whole slot; a round one is a circle one text
                // height across, centred in the slot.
                if (bubble->Elliptical())
                    painter.drawEllipse(QRect(QPoint(X, Y), QPoint(X + L - 1, Y + m_textHeight - 1)));
                else
                    painter.drawEllipse(QRect(X + L / 2 - m_textHeight / 2, Y, m_textHeight, m_textHeight));
            } else if (auto* bar = qobject_cast<TRtBarSeries*>(s)) {
                if (!bar->Show3DBars()) {
                    painter.setBrush(s->AreaStyle()->Brush());
                    painter.drawRect(QRect(QPoint(X, Y), QPoint(X + L, Y + 2 * h - 1)));
                } else {
                    const TRtShades shades = ShadeColors(s->AreaStyle()->Color());
                    Draw3DBar(painter, X, Y + h / 2 - 1, X + L - h / 2, Y + 2 * h, h / 2, h / 3,
                              s->LineStyle()->Color(), s->AreaStyle()->Color(), shades.Lighter, shades.Darker);
                }
            } else if (s->LineStyle()->Visible()) {
                DrawLine(painter, X, Y + h, X + L, Y + h);
            }
            // A visible point symbol sits at the centre of the sample line and is filled with the
            // legend's own colour.
            if (auto* data = qobject_cast<TRtDataSeries*>(s); data && data->PointStyle()->Visible()) {
                painter.setBrush(ToQColor(m_color));
                QPen symbol(ToQColor(data->PointStyle()->Color()));
                symbol.setWidth(data->PointStyle()->Width());
                painter.setPen(symbol);
                DrawPointSymbol(painter, item.X + m_lineLength / 2, item.Y + h, data->PointStyle()->Size(),
                                data->PointStyle()->Style());
            }
        }
        // The caption uses the window text colour unless CaptionColorFrom picks the line, area or
        // symbol colour. For frSymbol, series without a point style fall back to their line
        // colour.
        QColor color = palette().color(QPalette::WindowText);
        switch (m_captionColorFrom) {
        case frLine:
            color = ToQColor(s->LineStyle()->Color());
            break;
        case frArea:
            color = ToQColor(s->AreaStyle()->Color());
            break;
        case frSymbol:
            if (auto* data = qobject_cast<TRtDataSeries*>(s))
                color = ToQColor(data->PointStyle()->Color());
            else
                color = ToQColor(s->LineStyle()->Color());
            break;
        default:
            break;
        }
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
        painter.setFont(font());
        DrawCaption(painter, s->Caption(), item.X + m_lineLength + m_lineGap, item.Y);
    }
    m_layoutPending = false;
}

void TRtLegend::setVisible(bool visible)
{
    const bool was = !isHidden();
    // Visibility goes to the undo stack only on a real change, and only once an explicit show or
    // hide has already been made.
    if (visible != was && m_undoStack && testAttribute(Qt::WA_WState_ExplicitShowHide))
        m_undoStack->RecordVisibility(this, was);
    QWidget::setVisible(visible);
    if (visible != was)
        RelayoutLegend();
}

void TRtLegend::changeEvent(QEvent* event)
{
    // The base handler runs first, so font() already returns the new font when the captions are
    // re-measured.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        RelayoutLegend();
}

void TRtLegend::mousePressEvent(QMouseEvent* event)
{
    // The press point, in the legend's own pixels, is kept to offset the later moves.
    if (event->button() == Qt::LeftButton && m_position == AxFreeFloating) {
        m_pressPoint = event->position().toPoint();
        m_startPos = pos();
        m_dragPos = pos();
        m_dragging = true;
        if (OnStartFreeFloating)
            OnStartFreeFloating(this);
    }
    QWidget::mousePressEvent(event);
}

void TRtLegend::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPoint p = event->position().toPoint();
        // The dragged position is the new top-left in parent pixels. A press at (10,5) on a legend
        // at (100,50), followed by a move to local (30,15), gives (120,60).
        m_dragPos = QPoint(p.x() + x() - m_pressPoint.x(), p.y() + y() - m_pressPoint.y());
        if (auto* graph = qobject_cast<TRt2DGraph*>(parentWidget())) {
            const QRect r(m_dragPos, size());
            // Only an outline, keyed by this legend, follows the mouse; the widget itself stays
            // where it is until release.
            graph->DrawingWorld()->SetOutline(this, [r](QPainter& painter) {
                painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                painter.setPen(QPen(Qt::white, 0, Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r.adjusted(0, 0, -1, -1));
            });
        }
    }
    QWidget::mouseMoveEvent(event);
}

void TRtLegend::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        if (auto* graph = qobject_cast<TRt2DGraph*>(parentWidget()))
            graph->DrawingWorld()->ClearOutline(this);
        // With a non-graph parent there is no outline to clear, but the legend still moves to the
        // last dragged position.
        move(m_dragPos);
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace qlx
