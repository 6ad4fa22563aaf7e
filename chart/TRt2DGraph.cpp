// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRt2DGraph.h"

#include "RtDrawing.h"
#include "TRtAxis.h"
#include "TRtLabel.h"
#include "TRtLegend.h"
#include "TRtMovable.h"
#include "chart/math/IRtUndoRecorder.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qlx {

// ---------------------------------------------------------------- drawing world

TRtDrawingWorld::TRtDrawingWorld(TRt2DGraph* graph)
    : QWidget(graph)
    , m_graph(graph)
{
    // The world covers the whole graph. The image is at least 1×1, so a graph of zero size still
    // has a valid image to paint into.
    setGeometry(0, 0, graph->width(), graph->height());
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
}

void TRtDrawingWorld::Invalidate()
{
    // Only marks the image; it is redrawn by the next RenderNow, which paintEvent calls outside an
    // update.
    m_stale = true;
    update();
}

void TRtDrawingWorld::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The image is reallocated only when the size changes, and a new QImage holds undefined
    // pixels; m_stale is set in every case so the next render fills it.
    if (m_image.size() != size().expandedTo(QSize(1, 1)))
        m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_stale = true;
}

void TRtDrawingWorld::RenderNow()
{
    // Outside an update, axes whose range or layout went stale are arranged first; when that
    // rearranged the graph, the cached image no longer matches the axes and is redrawn even if
    // nothing else invalidated it.
    if (m_graph->UpdateCount() == 0 && m_graph->ArrangeStaleAxes())
        m_stale = true;
    if (!m_stale)
        return;
    m_stale = false;
    // The drawing order is the data colour as background, then grids, then series with their
    // children, then the selection band on top.
    QPainter canvas(&m_image);
    canvas.fillRect(m_image.rect(), ShownColor(m_graph->DataColor(), TRtShownPart::Data));
    m_graph->DrawGrids(canvas);
    m_graph->DrawSeriesList(canvas, m_graph->SeriesList());
    m_graph->DrawSelection(canvas);
}

void TRtDrawingWorld::SetOutline(const QObject* key, TOutlinePainter painter)
{
    // One outline per key: a second call with the same key replaces the painter in place and keeps
    // its order among the others.
    for (auto& entry : m_outlines)
        if (entry.first == key) {
            entry.second = std::move(painter);
            update();
            return;
        }
    m_outlines.append({key, std::move(painter)});
    update();
}

void TRtDrawingWorld::ClearOutline(const QObject* key)
{
    // An unknown key does nothing and asks for no repaint.
    for (int i = 0; i < m_outlines.size(); ++i)
        if (m_outlines[i].first == key) {
            m_outlines.removeAt(i);
            update();
            return;
        }
}

void TRtDrawingWorld::paintEvent(QPaintEvent*)
{
    // During an update the old image is shown as it is; rendering waits until the update count is
    // back to zero.
    if (m_graph->UpdateCount() == 0)
        RenderNow();
    QPainter painter(this);
    // Only the part of the image inside DataRect is put on screen, at the same position.
    const QRect rect = m_graph->DataRect;
    if (m_outlines.isEmpty()) {
        painter.drawImage(rect.topLeft(), m_image, rect);
        return;
    }
    // Outlines are drawn NOT-XOR over a copy: the image itself never holds them.
    m_scratch = m_image.copy();
    {
        QPainter scratch(&m_scratch);
        for (const auto& entry : m_outlines)
            entry.second(scratch);
    }
    painter.drawImage(rect.topLeft(), m_scratch, rect);
}

void TRtDrawingWorld::mousePressEvent(QMouseEvent* event)
{
    // m_clicked remembers a left press on the world, so a release that began elsewhere is not a
    // click.
    if (event->button() == Qt::LeftButton)
        m_clicked = true;
    m_graph->HandleMousePress(event);
}

void TRtDrawingWorld::mouseMoveEvent(QMouseEvent* event)
{
    m_graph->HandleMouseMove(event);
}

void TRtDrawingWorld::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a left press and release on the world; the release that ends
    // a double-click is not a second click.
    const bool click = event->button() == Qt::LeftButton && m_clicked && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_clicked = false;
    m_graph->HandleMouseRelease(event);
    if (click)
        Q_EMIT m_graph->OnClick();
}

void TRtDrawingWorld::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Clearing m_clicked keeps the release after a double-click from counting as a click. The
        // double-click is still passed on as a press, so it can start a zoom.
        m_clicked = false;
        Q_EMIT m_graph->OnDblClick();
    }
    m_graph->HandleMousePress(event);
}

// ---------------------------------------------------------------- poll

TRtSeriesPoll::TRtSeriesPoll(TRt2DGraph* graph)
    : QObject(graph)
    , m_graph(graph)
    , m_timer(new QTimer(this))
{
    // The timer starts at construction and runs until the poll is deleted.
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TRtSeriesPoll::Execute);
    m_timer->start();
}

bool TRtSeriesPoll::Active() const
{
    return m_timer->isActive();
}

void TRtSeriesPoll::Execute()
{
    // Polling pauses while the graph is between BeginUpdate and EndUpdate.
    if (!m_graph || m_graph->UpdateCount() != 0)
        return;
    // A copy: a series may leave the list while it updates.
    const TRtSeriesList list = m_graph->SeriesList();
    for (TRtSeries* series : list) {
        // A series taken off the graph by an earlier series' update in this pass is skipped.
        if (!m_graph->SeriesList().contains(series))
            continue;
        // Only series with both axes and at least one data source are polled.
        if (series->XAxis() && series->YAxis() && (series->XData() || series->YData()))
            series->UpdateFromPoll();
    }
}

// ---------------------------------------------------------------- graph

TRt2DGraph::TRt2DGraph(QWidget* parent, QObject* owner)
    : QWidget(parent)
    , m_owner(owner ? owner : parent)
    , m_frameLine(new TRtLineStyle(this))
    , m_majorGridX(new TRtLineStyle(this))
    , m_majorGridY(new TRtLineStyle(this))
    , m_minorGridX(new TRtLineStyle(this))
    , m_minorGridY(new TRtLineStyle(this))
{
    // m_owner falls back to the parent widget, but only an owner that was passed in is registered
    // as component owner.
    if (owner)
        SetComponentOwner(this, owner);
    // While loading is on, SaveUndo records nothing, so setting these defaults leaves no undo
    // entry.
    SetComponentLoading(this, true);
    for (TRtLineStyle* style : {m_frameLine, m_majorGridX, m_majorGridY, m_minorGridX, m_minorGridY}) {
        style->SetVisible(false);
        style->SetColor(RtColor::Red);
        style->SetWidth(1);
    }
    for (TRtLineStyle* style : {m_majorGridX, m_majorGridY, m_minorGridX, m_minorGridY})
        style->SetStyle(TRtLineStyle::psDot);
    SetComponentLoading(this, false);
    // The world is created after this resize and reads the graph's size in its constructor.
    resize(600, 400);
    // The data colour starts equal to the window colour; paintEvent fills DataRect on its own only
    // when they differ or a theme is active.
    m_dataColor = m_color;
    m_world = new TRtDrawingWorld(this);
    m_titleLabel = new TRtLabel(this);
    m_titleLabel->SetAlignment(TRtLabel::taCenter);
    m_titleLabel->SetTransparent(true);
    m_titleLabel->hide();
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
        bar->setRange(0, 1000);
        bar->setValue(0);
        bar->hide();
        // Each bar passes itself to the handler, so one slot serves both directions.
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnScrollAction(bar, action); });
    }
}

TRt2DGraph::~TRt2DGraph()
{
    // With an undo stack, the graph and its series are recorded before anything is torn down.
    if (m_undoStack) {
        QList<QObject*> series;
        for (TRtSeries* s : m_seriesList)
            series.append(s);
        m_undoStack->RecordGraph(this, series);
    }
    // The poll stops before anything it visits goes.
    delete m_poll;
    m_poll = nullptr;
    // Legends on this graph are children that outlive this part of it.
    const QList<TRtLegend*> legends = m_legends;
    for (TRtLegend* legend : legends)
        legend->SetAssignedGraph(nullptr);
    // Dropping the connections removes the destroyed handlers from AddSeries, so a series deleted
    // later no longer touches this graph's list.
    for (TRtSeries* s : m_seriesList)
        disconnect(s, nullptr, this, nullptr);
    m_seriesList.clear();
}

QObject* TRt2DGraph::Owner() const
{
    return m_owner.data();
}

QList<TRtAxis*> TRt2DGraph::Axes() const
{
    // Only direct children count: an axis nested deeper is neither laid out nor zoomed by the
    // graph.
    return findChildren<TRtAxis*>(Qt::FindDirectChildrenOnly);
}

void TRt2DGraph::SaveUndo()
{
    if (m_undoStack && !IsComponentLoading(this))
        m_undoStack->RecordComponent(this);
}

void TRt2DGraph::RefreshAfterStyleChange()
{
    if (m_world)
        Relayout();
}

void TRt2DGraph::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Any added child marks the zoom history as held; ClearZoomHistory acts only while this is
    // set.
    if (event->type() == QEvent::ChildAdded)
        m_zoomHistoryHeld = true;
    if (event->type() == QEvent::ChildRemoved) {
        // Losing an axis, or the primary X axis whatever type it has, needs a new layout.
        if (auto* axis = qobject_cast<TRtAxis*>(event->child()); axis || event->child() == m_primaryX.data()) {
            Q_UNUSED(axis);
            Relayout();
        }
    }
}

// ---------------------------------------------------------------- setters

void TRt2DGraph::SetColor(TRtColor color)
{
    SaveUndo();
    m_color = color;
    update();
}

void TRt2DGraph::SetAutoZoom(bool on)
{
    // SetWithUndo returns whether the value changed; the setters below stop early when it did not.
    SetWithUndo(m_autoZoom, on, [this] { SaveUndo(); });
}

QFont TRt2DGraph::TitleFont() const
{
    return m_titleLabel->font();
}

void TRt2DGraph::SetTitleFont(const QFont& font)
{
    SaveUndo();
    m_titleLabel->setFont(font);
    Relayout();
}

void TRt2DGraph::SetPrimaryXAxis(TRtAxis* axis)
{
    // Nothing happens when the axis is already primary; a null axis is stored, but nothing is laid
    // out.
    if (!SetWithUndo(m_primaryX, axis, [this] { SaveUndo(); }))
        return;
    if (!axis)
        return;
    // A vertical axis made primary X is moved to the bottom; SetPrimaryYAxis moves a horizontal
    // axis to the left in the same way.
    if (axis->Vertical())
        axis->SetPosition(AxBottomPos);
    Relayout();
}

void TRt2DGraph::SetPrimaryYAxis(TRtAxis* axis)
{
    if (!SetWithUndo(m_primaryY, axis, [this] { SaveUndo(); }))
        return;
    if (!axis)
        return;
    if (!axis->Vertical())
        axis->SetPosition(AxLeftPos);
    Relayout();
}

void TRt2DGraph::SetDataColor(TRtColor color)
{
    if (!SetWithUndo(m_dataColor, color, [this] { SaveUndo(); }))
        return;
    m_world->Invalidate();
    update();
}

void TRt2DGraph::SetZeroOrigin(bool on)
{
    if (!SetWithUndo(m_zeroOrigin, on, [this] { SaveUndo(); }))
        return;
    // The primary X axis is laid out again along with the graph.
    if (m_primaryX)
        m_primaryX->Relayout();
    Relayout();
}

void TRt2DGraph::SetTitleBorderGap(int gap)
{
    if (!SetWithUndo(m_titleBorderGap, gap, [this] { SaveUndo(); }))
        return;
    // The title gaps change the space above the data area, so the primary Y axis is laid out
    // again.
    if (m_primaryY)
        m_primaryY->Relayout();
    Relayout();
}

void TRt2DGraph::SetTitleAfterGap(int gap)
{
    if (!SetWithUndo(m_titleAfterGap, gap, [this] { SaveUndo(); }))
        return;
    if (m_primaryY)
        m_primaryY->Relayout();
    Relayout();
}

void TRt2DGraph::SetShowTitle(bool on)
{
    if (!SetWithUndo(m_showTitle, on, [this] { SaveUndo(); }))
        return;
    // Hiding the title empties only the label; m_caption is kept for when the title is shown
    // again.
    m_titleLabel->SetCaption(on ? m_caption : QString());
    m_titleLabel->setVisible(on);
    if (m_primaryY)
        m_primaryY->Relayout();
    Relayout();
}

void TRt2DGraph::SetEnlargement(int lineScale, double textScale)
{
    // Both scales are raised to at least 1, so SetEnlargement(0, 0.5) acts like (1, 1) and turns
    // enlargement off.
    lineScale = std::max(1, lineScale);
    textScale = std::max(1.0, textScale);
    if (lineScale == m_lineScale && textScale == m_textScale)
        return;
    // The axes' own fonts come back first, so that a second enlargement scales them
    // and not the fonts of the first.
    for (const TOwnFonts& own : std::as_const(m_ownFonts))
        if (own.axis)
            own.axis->ShowFonts(own.labels, own.caption);
    m_ownFonts.clear();
    m_lineScale = lineScale;
    m_textScale = textScale;
    // At a text scale of 1, only the restore above runs. Above 1, a pixel size is rounded: 11 px
    // at 1.5 gives 16.5 and lround gives 17. A point size is scaled exactly.
    if (textScale > 1.0) {
        const auto scaled = [textScale](QFont font) {
            if (font.pixelSize() > 0)
                font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * textScale)));
            else
                font.setPointSizeF(font.pointSizeF() * textScale);
            return font;
        };
        for (TRtAxis* axis : Axes()) {
            // The fonts are saved after the restore above, so they are the axes' own and not an
            // earlier enlargement.
            m_ownFonts.append({axis, axis->Font(), axis->CaptionFont()});
            axis->ShowFonts(scaled(axis->Font()), scaled(axis->CaptionFont()));
        }
    }
    InvalidateSeries();
    Relayout();
    update();
}

void TRt2DGraph::SetCaption(const QString& caption)
{
    // An unchanged caption records no undo.
    if (caption == m_caption)
        return;
    SaveUndo();
    // A relayout happens only when the caption goes from empty to non-empty; a change of text just
    // updates the label, and clearing the caption does not lay out.
    const bool wasEmpty = m_caption.isEmpty();
    m_caption = caption;
    if (m_showTitle) {
        m_titleLabel->SetCaption(caption);
        if (wasEmpty)
            Relayout();
    }
}

// ---------------------------------------------------------------- lists

void TRt2DGraph::AddSeries(TRtSeries* series)
{
    // Duplicates are ignored. The destroyed handler takes a deleted series off the list without
    // further calls.
    if (!series || m_seriesList.contains(series))
        return;
    m_seriesList.append(series);
    connect(series, &QObject::destroyed, this, [this, series] { m_seriesList.removeAll(series); });
}

void TRt2DGraph::RemoveSeries(TRtSeries* series)
{
    m_seriesList.removeAll(series);
    // Also drops the destroyed connection. Unlike AddSeries, it redraws the world, because the
    // series' pixels are still in the image.
    disconnect(series, nullptr, this, nullptr);
    m_world->Invalidate();
}

void TRt2DGraph::AddLegend(TRtLegend* legend)
{
    if (!legend || m_legends.contains(legend))
        return;
    // Adding a legend does not relayout; removing one that was listed does.
    m_legends.append(legend);
}

void TRt2DGraph::RemoveLegend(TRtLegend* legend)
{
    if (m_legends.removeAll(legend) > 0)
        Relayout();
}

// ---------------------------------------------------------------- update and layout

void TRt2DGraph::BeginUpdate()
{
    // Updates nest; only the outermost EndUpdate resumes painting work.
    ++m_updateCount;
}

void TRt2DGraph::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate leaves the count at zero. A relayout asked for
    // during the update runs on the outermost EndUpdate.
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_updateCount == 0 && m_relayoutPending) {
        update();
        m_world->Invalidate();
    }
}

void TRt2DGraph::Relayout()
{
    // Only marks the layout; ArrangeGraph and LayoutGraph run in the next paintEvent outside an
    // update.
    m_relayoutPending = true;
    update();
    m_world->Invalidate();
}

void TRt2DGraph::EnsurePrimaryAxes()
{
    QObject* owner = Owner();
    auto ensure = [&](QPointer<TRtAxis>& primary, TRtAxisPos position, const QString& base) {
        // An existing primary is kept. Otherwise the last direct child axis at the wanted position
        // becomes primary, and only when there is none is a new axis created.
        if (primary)
            return;
        for (TRtAxis* axis : Axes())
            if (axis->Position() == position)
                primary = axis;
        if (primary)
            return;
        auto* axis = new TRtAxis(this);
        if (owner)
            SetComponentOwner(axis, owner);
        axis->setObjectName(UniqueComponentName(owner ? owner : this, base));
        SetComponentLoading(axis, true);
        axis->SetPosition(position);
        if (position == AxLeftPos) {
            // The left axis's tick lengths are negated from their defaults; loading is on, so this
            // records no undo.
            axis->SetMajorTickLength(-axis->MajorTickLength());
            axis->SetTickLength(-axis->TickLength());
        }
        SetComponentLoading(axis, false);
        axis->show();
        primary = axis;
        // The new axis still needs arranging, so the current paint lays out the graph.
        m_relayoutPending = true;
    };
    ensure(m_primaryX, AxBottomPos, QStringLiteral("XAxis"));
    ensure(m_primaryY, AxLeftPos, QStringLiteral("YAxis"));
}

void TRt2DGraph::SortSeriesList(TRtSeriesList& list)
{
    // Series are grouped by owner, groups in order of first appearance, and each group is sorted
    // by position among the owner's components. For example, [A1, B1, A0] with A0 before A1 in
    // owner A gives [A0, A1, B1]. A series missing from those components has index -1, so it sorts
    // first; stable_sort keeps such ties in order.
    TRtSeriesList remaining = list;
    TRtSeriesList sorted;
    while (!remaining.isEmpty()) {
        QObject* owner = ComponentOwner(remaining.first());
        TRtSeriesList group;
        for (TRtSeries* s : remaining)
            if (ComponentOwner(s) == owner)
                group.append(s);
        const QList<QObject*> components = OwnedComponents(owner);
        std::stable_sort(group.begin(), group.end(),
                         [&](TRtSeries* a, TRtSeries* b) { return components.indexOf(a) < components.indexOf(b); });
        for (TRtSeries* s : group) {
            sorted.append(s);
            remaining.removeOne(s);
        }
    }
    list = sorted;
}

void TRt2DGraph::LayoutGraph()
{
    // The poll is created at the first layout, not in the constructor.
    if (!m_poll)
        m_poll = new TRtSeriesPoll(this);
    if (m_seriesList.size() > 1)
        SortSeriesList(m_seriesList);
    for (TRtSeries* s : m_seriesList)
        if (s->Children().size() > 1)
            SortSeriesList(s->Children());
    // m_hasXorAreas is worked out afresh at each layout from the series' visible area styles.
    m_hasXorAreas = false;
    for (TRtSeries* s : m_seriesList) {
        // Each series gets the graph's caption in its results at every layout.
        s->Results().WriteString(QStringLiteral("Graph"), QStringLiteral("Title"), m_caption);
        s->MarkRedraw();
        if (s->AreaStyle()->Visible() && s->AreaStyle()->DrawXOred())
            m_hasXorAreas = true;
    }
    // The world lies at the bottom: axes with ticks pointing into the data
    // area stay visible above it.
    m_world->lower();
    m_relayoutPending = false;
    m_world->Invalidate();
}

void TRt2DGraph::RestoreZoom()
{
    // Each axis restores its own zoom; the graph only lays out again.
    for (TRtAxis* axis : Axes())
        axis->RestoreZoom();
    Relayout();
}

void TRt2DGraph::ClearZoomHistory()
{
    // The axes' histories are cleared only when a child was added since the last clear.
    if (!m_zoomHistoryHeld)
        return;
    m_zoomHistoryHeld = false;
    for (TRtAxis* axis : Axes())
        axis->ClearZoomHistory();
}

bool TRt2DGraph::ArrangeStaleAxes()
{
    const QList<TRtAxis*> axes = findChildren<TRtAxis*>(Qt::FindDirectChildrenOnly);
    // Axes with a stale range recompute their automatic range first, which can mark them for
    // layout; only then are the layout flags tested.
    for (TRtAxis* axis : axes)
        if (axis->RangeStale())
            axis->UpdateAutoRange();
    const bool stale = std::any_of(axes.begin(), axes.end(), [](TRtAxis* a) { return a->RelayoutPending(); });
    // Nothing is done without a primary X axis or while m_arranging is set, and false is returned
    // then.
    if (!stale || !m_primaryX || m_arranging)
        return false;
    ArrangeGraph(m_primaryX);
    for (TRtSeries* s : m_seriesList)
        s->MarkRedraw();
    return true;
}

void TRt2DGraph::InvalidateSeries()
{
    for (TRtSeries* s : m_seriesList)
        s->MarkRedraw();
    m_world->Invalidate();
}

void TRt2DGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The world is kept to the graph's full size; its own resizeEvent reallocates the image.
    m_world->setGeometry(0, 0, width(), height());
    SetBoundsFollowUp();
}

void TRt2DGraph::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
}

void TRt2DGraph::SetBoundsFollowUp()
{
    // Until both primary axes exist, a resize lays out nothing.
    if (!m_primaryX || !m_primaryY)
        return;
    for (TRtAxis* axis : Axes())
        axis->Relayout();
    ArrangeGraph(m_primaryX);
    InvalidateSeries();
}

void TRt2DGraph::paintEvent(QPaintEvent*)
{
    // Missing primary axes are created at the first paint.
    EnsurePrimaryAxes();
    // The arranging runs inside BeginUpdate, so a world paint it causes does not render halfway.
    // LayoutGraph clears m_relayoutPending, so EndUpdate does not invalidate again.
    if (m_updateCount == 0 && m_relayoutPending) {
        BeginUpdate();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_primaryX)
            ArrangeGraph(m_primaryX);
        LayoutGraph();
        QApplication::restoreOverrideCursor();
        EndUpdate();
    }
    QPainter painter(this);
    painter.fillRect(rect(), ShownColor(m_color, TRtShownPart::Window));
    if (m_frameLine->Visible()) {
        QPen pen = m_frameLine->Pen();
        pen.setColor(ShownColor(m_frameLine->Color(), TRtShownPart::Ink));
        painter.setBrush(Qt::NoBrush);
        // A frame narrower than 2 is a cosmetic line on the widget's edge pixels. A wider pen is
        // doubled and centred on the widget edge, so of a width-3 frame 6 pixels are drawn and 3
        // show inside.
        if (m_frameLine->Width() < 2) {
            pen.setWidth(0);
            painter.setPen(pen);
            painter.drawRect(0, 0, width() - 1, height() - 1);
        } else {
            pen.setWidth(2 * m_frameLine->Width());
            painter.setPen(pen);
            painter.drawRect(0, 0, width(), height());
        }
    }
    // The data area is filled separately only when its colour differs from the window or a theme
    // is active.
    if (m_color != m_dataColor || RtThemeLook().active)
        painter.fillRect(DataRect, ShownColor(m_dataColor, TRtShownPart::Data));
}

// ---------------------------------------------------------------- world drawing

void TRt2DGraph::DrawGrids(QPainter& canvas)
{
    auto grid = [&](TRtAxis* axis, TRtLineStyle* style, bool major) {
        if (!axis || !style->Visible())
            return;
        QPen pen = style->Pen();
        pen.setColor(ShownColor(style->Color(), TRtShownPart::Grid));
        FixPenWidth(pen);
        canvas.setPen(pen);
        const auto& pixels = axis->TickPixels();
        const auto& majors = axis->TickIsMajor();
        // The tick count is bounded by both TickCount and the pixel array.
        const int n = std::min<int>(axis->TickCount(), static_cast<int>(pixels.size()));
        // When the end ticks are not drawn, they are skipped: with 5 ticks and neither end drawn,
        // ticks 1 to 3 get grid lines.
        const int first = axis->FirstTickDrawn ? 0 : 1;
        const int last = axis->LastTickDrawn ? n - 1 : n - 2;
        for (int i = first; i <= last; ++i) {
            if (majors[static_cast<size_t>(i)] != major)
                continue;
            const int p = pixels[static_cast<size_t>(i)];
            if (axis->Vertical())
                DrawLine(canvas, DataRect.left(), p, DataRect.right() + 1, p);
            else
                DrawLine(canvas, p, DataRect.top(), p, DataRect.bottom() + 1);
        }
    };
    grid(m_primaryX, m_majorGridX, true);
    grid(m_primaryX, m_minorGridX, false);
    grid(m_primaryY, m_majorGridY, true);
    grid(m_primaryY, m_minorGridY, false);
}

void TRt2DGraph::DrawSeriesList(QPainter& canvas, const TRtSeriesList& list)
{
    for (TRtSeries* s : list) {
        // The brush is reset before every series, so each starts with the graph colour whatever
        // the one before left.
        canvas.setBrush(QBrush(ToQColor(m_color)));
        if (s->IsDrawable()) {
            // A calculated series without an error handler raises out of Draw;
            // an exception must not leave a paint event.
            try {
                s->Draw(canvas);
            } catch (const std::exception& error) {
                qWarning("%s", error.what());
            }
        } else
            s->MarkRedraw();
        // Children are drawn after their parent, recursively, even when the parent itself was not
        // drawable.
        if (!s->Children().isEmpty())
            DrawSeriesList(canvas, s->Children());
    }
}

void TRt2DGraph::DrawSelection(QPainter& canvas)
{
    if (!SelectVisible || !m_primaryX || !m_primaryY)
        return;
    int left = m_primaryX->ValueToPixel(SelectionXStart);
    int right = m_primaryX->ValueToPixel(SelectionXStop);
    int top, bottom;
    if (YAxisSelectedMode) {
        top = m_primaryY->ValueToPixel(SelectionYStop);
        bottom = m_primaryY->ValueToPixel(SelectionYStart);
    } else {
        top = m_primaryY->ValueToPixel(m_primaryY->Stop());
        bottom = m_primaryY->ValueToPixel(m_primaryY->Start());
    }
    const QRect band = NormalizeRect(left, top, right, bottom);
    // SelectionRect is updated even when the band turns out empty and nothing is drawn.
    SelectionRect = band;
    if (band.width() <= 0 || band.height() <= 0)
        return;
    // The tint: the band's colour ANDed with what lies below, so the series
    // show through.
    canvas.save();
    const TRtThemeLook& look = RtThemeLook();
    if (look.active) {
        // ANDing darkens: on a dark data area the band would vanish, and its black
        // frame with it. A veil of the theme's ink shows it without hiding the lines.
        QColor veil = look.ink;
        veil.setAlpha(48);
        canvas.fillRect(band, veil);
    } else {
        canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        canvas.fillRect(band, ToQColor(SelectedColor));
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    QPen focus(look.active ? look.ink : QColor(Qt::black));
    focus.setStyle(Qt::DotLine);
    canvas.setPen(focus);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(band.adjusted(0, 0, -1, -1));
    canvas.setPen(look.active ? look.ink : QColor(Qt::red));
    // The text is the X width of the selection with two decimals: 1.5 to 4.25 shows the prefix
    // followed by 2.75.
    canvas.drawText(band, Qt::AlignCenter,
                    WidthCaptionPrefix() + QString::number(SelectionXStop - SelectionXStart, 'f', 2));
    canvas.restore();
}

// ---------------------------------------------------------------- selection and zoom

void TRt2DGraph::SetSelectRect(QPoint a, QPoint b)
{
    // Pixel rows grow downward, so the bottom row gives the Y start and the top row gives the Y
    // stop.
    SelectionRect = NormalizeRect(a.x(), a.y(), b.x(), b.y());
    if (m_primaryX) {
        SelectionXStart = m_primaryX->PixelToValue(SelectionRect.left());
        SelectionXStop = m_primaryX->PixelToValue(SelectionRect.right());
    }
    if (m_primaryY) {
        SelectionYStart = m_primaryY->PixelToValue(SelectionRect.bottom());
        SelectionYStop = m_primaryY->PixelToValue(SelectionRect.top());
    }
}

void TRt2DGraph::UpdateZoomOutline()
{
    if (!m_zooming) {
        m_world->ClearOutline(this);
        return;
    }
    const QRect r = NormalizeRect(m_zoomAnchor.x(), m_zoomAnchor.y(), m_zoomPoint.x(), m_zoomPoint.y());
    // There is one zoom outline, keyed by the graph. It is drawn XOR white on the world's copy, so
    // it shows on any background.
    m_world->SetOutline(this, [r](QPainter& p) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    });
}

void TRt2DGraph::HandleMousePress(QMouseEvent* event)
{
    // Only Shift, Control and Alt are compared; any other modifier is ignored, and those three
    // must match AutoZoomShiftState exactly.
    const Qt::KeyboardModifiers shift =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (m_autoZoom && event->button() == AutoZoomMouseButton && shift == AutoZoomShiftState) {
        if (OnStartZoom)
            OnStartZoom(this);
        m_zooming = true;
        m_zoomAnchor = m_zoomPoint = event->position().toPoint();
        UpdateZoomOutline();
    }
}

void TRt2DGraph::HandleMouseMove(QMouseEvent* event)
{
    if (m_zooming && event->position().toPoint() != m_zoomPoint) {
        m_zoomPoint = event->position().toPoint();
        UpdateZoomOutline();
    }
}

void TRt2DGraph::HandleMouseRelease(QMouseEvent* event)
{
    if (!m_zooming)
        return;
    m_zooming = false;
    m_zoomPoint = event->position().toPoint();
    UpdateZoomOutline();
    // A zoom needs a drag across both directions; a click or a purely horizontal or vertical drag
    // zooms nothing.
    if (m_zoomAnchor.x() != m_zoomPoint.x() && m_zoomAnchor.y() != m_zoomPoint.y())
        ZoomToRect(NormalizeRect(m_zoomAnchor.x(), m_zoomAnchor.y(), m_zoomPoint.x(), m_zoomPoint.y()));
}

void TRt2DGraph::ZoomToRect(QRect rect)
{
    rect = rect.normalized();
    QList<TRtAxis*> axes;
    for (TRtAxis* axis : Axes())
        if (axis->Visible())
            axes.append(axis);
    auto pixelRule = [&](TRtAxis* axis) {
        double start, stop;
        if (!axis->Vertical()) {
            // An edge that lies on DataRect's edge keeps the axis's current end exactly instead of
            // a value read back from a pixel. A twisted axis takes its start from the opposite
            // edge.
            start = rect.left() == DataRect.left() ? axis->Start() : axis->PixelToValue(rect.left());
            stop = rect.right() == DataRect.right() ? axis->Stop() : axis->PixelToValue(rect.right());
            if (axis->Twisted()) {
                start = rect.right() == DataRect.right() ? axis->Start() : axis->PixelToValue(rect.right());
                stop = rect.left() == DataRect.left() ? axis->Stop() : axis->PixelToValue(rect.left());
            }
        } else {
            start = rect.bottom() == DataRect.bottom() ? axis->Start() : axis->PixelToValue(rect.bottom());
            stop = rect.top() == DataRect.top() ? axis->Stop() : axis->PixelToValue(rect.top());
            if (axis->Twisted()) {
                start = rect.top() == DataRect.top() ? axis->Start() : axis->PixelToValue(rect.top());
                stop = rect.bottom() == DataRect.bottom() ? axis->Stop() : axis->PixelToValue(rect.bottom());
            }
        }
        axis->SetZoomRange(start, stop);
    };
    if (ZoomOptimize) {
        QHash<TRtAxis*, QPair<double, double>> ranges;
        // Each visible axis starts with an empty range, maximum over minimum, that only points
        // inside the rectangle can fill.
        for (TRtAxis* axis : axes)
            ranges[axis] = {kRtMaxFloat, -kRtMaxFloat};
        std::function<void(TRtSeries*)> collect = [&](TRtSeries* s) {
            TRtAxis* xa = s->XAxis();
            TRtAxis* ya = s->YAxis();
            // A series with either axis hidden contributes nothing.
            if (!ranges.contains(xa) || !ranges.contains(ya))
                return;
            double x1 = xa->PixelToValue(rect.left()), x2 = xa->PixelToValue(rect.right());
            if (xa->Twisted())
                std::swap(x1, x2);
            double y1 = ya->PixelToValue(rect.bottom()), y2 = ya->PixelToValue(rect.top());
            if (ya->Twisted())
                std::swap(y1, y2);
            auto& rx = ranges[xa];
            auto& ry = ranges[ya];
            for (int i = 0; i < s->PointCount(); ++i) {
                const double x = s->XValue(i), y = s->YValue(i);
                if (std::isnan(x) || std::isnan(y) || x < x1 || x > x2 || y < y1 || y > y2)
                    continue;
                rx.first = std::min(rx.first, x);
                rx.second = std::max(rx.second, x);
                ry.first = std::min(ry.first, y);
                ry.second = std::max(ry.second, y);
            }
        };
        for (TRtSeries* s : m_seriesList) {
            // The children of a series that is not drawable are skipped as well.
            if (!s->IsDrawable())
                continue;
            collect(s);
            for (TRtSeries* child : s->Children())
                collect(child);
        }
        for (TRtAxis* axis : axes) {
            // Slave axes are left alone here, though the pixel rule without ZoomOptimize zooms
            // them.
            if (axis->IsSlaveAxis())
                continue;
            const auto r = ranges[axis];
            // With fewer than two distinct values, for example a single point inside the
            // rectangle, where the minimum equals the maximum, the axis falls back to the pixel
            // rule.
            if (r.first < r.second)
                axis->SetZoomRange(r.first, r.second);
            else
                pixelRule(axis);
        }
    } else {
        for (TRtAxis* axis : axes)
            pixelRule(axis);
    }
    // OnZoomed is called after every zoom, whichever rule set the ranges.
    if (OnZoomed)
        OnZoomed(this);
}

} // namespace qlx
