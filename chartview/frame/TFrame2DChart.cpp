// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrame2DChart.h"
#include "TResidualChart.h"

#include "chart/math/RtAutoRange.h"
#include "chartview/controller/TFrm2DChartController.h"

#include "TCaptionMarker.h"
#include "TRTErrorDataSeriesManager.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtLegend.h"
#include "chart/TRtMovable.h"
#include "chart/math/RtHelpers.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chart/math/TRtLiveVector.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uPubFunction.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TSeries.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "uChartSummary.h"
#include "uLineLook.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qlx {

namespace {

// Listener for language changes: it hands the integral and width texts to the chart.
void HandCaptionPrefixesToTheChart(const TLanguageTexts& texts)
{
    SetCaptionPrefixes(texts.UFrameGraph2D_Integral, texts.UFrameGraph2D_Width);
}

// The chart keeps its two caption prefixes (integral, selection width) as plain
// texts of its own, beneath the engine's language texts: a frame hands them over
// now and has them follow every later change of language.
void FollowLanguageInCaptionPrefixes()
{
    AddLanguageTextsListener(&HandCaptionPrefixesToTheChart);
    HandCaptionPrefixesToTheChart(LangTexts());
}

} // namespace

// Width 0 lets the layout squeeze the panel to nothing, while the height stays the label's own.
QSize TStatPanel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QString TStatPanel::ShownText() const
{
    // Only the left and right margins narrow the room; the max keeps a panel narrower than its
    // margins from passing a negative width.
    const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room.width()));
}

// Drawn here instead of by QLabel so that the text shown is the elided one. The frame is drawn
// first, then the text inside all four margins, using the label's alignment, palette and enabled
// state.
void TStatPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

void TStatPanel::mousePressEvent(QMouseEvent* event)
{
    // The label handles the press first; OnClick is then called for every mouse button, not only
    // the left one.
    QLabel::mousePressEvent(event);
    if (OnClick)
        OnClick();
}

TFrame2DChart::TFrame2DChart(QWidget* parent)
    : QWidget(parent)
{
    // Done for each frame before anything else, so the chart has the prefixes in the current
    // language.
    FollowLanguageInCaptionPrefixes();
    auto* layout = new QVBoxLayout(this);
    // No margins or spacing: the button bar, chart panel and status bar touch each other and the
    // frame's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlControlBtn = new QWidget(this);
    pnlControlBtn->setObjectName(QStringLiteral("pnlControlBtn"));
    // One row of 25 pixels; more when a narrow frame wraps its buttons.
    pnlControlBtn->setMinimumHeight(25);
    pnlControlBtn->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(pnlControlBtn);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* chartLayout = new QVBoxLayout(Panel1);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    Graph2D = new TRt2DGraph(Panel1, this);
    Graph2D->setObjectName(QStringLiteral("Graph2D"));
    // Reached by Tab: a screen reader reads the chart's summary there.
    Graph2D->setFocusPolicy(Qt::StrongFocus);
    InstallChartAccessibility();
    chartLayout->addWidget(Graph2D);
    // The residual chart sits under the graph in the same column.
    m_residuals = new TResidualChart(this, Panel1);
    chartLayout->addWidget(m_residuals);
    // With stretch 1, the chart panel takes all the height the fixed bars leave.
    layout->addWidget(Panel1, 1);

    pnlStatBar = new QWidget(this);
    pnlStatBar->setObjectName(QStringLiteral("pnlStatBar"));
    pnlStatBar->setFixedHeight(25);
    auto* statLayout = new QHBoxLayout(pnlStatBar);
    statLayout->setContentsMargins(2, 0, 2, 0);
    pnlStat = new TStatPanel(pnlStatBar);
    pnlStat->setObjectName(QStringLiteral("pnlStat"));
    pnlStat->OnClick = [this] { StatClick(); };
    // A long statistics line is cut at the panel's edge (its hint holds it whole)
    // rather than widening the chart.
    pnlStat->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pnlXY = new QLabel(pnlStatBar);
    pnlXY->setObjectName(QStringLiteral("pnlXY"));
    // pnlXY keeps 175 pixels; pnlStat, with stretch 1, takes the rest of the row.
    pnlXY->setFixedWidth(175);
    statLayout->addWidget(pnlStat, 1);
    statLayout->addWidget(pnlXY);
    layout->addWidget(pnlStatBar);

    // The graph as the form designs it.
    Graph2D->EnsurePrimaryAxes();
    XAxis()->setObjectName(QStringLiteral("XAxis1"));
    YAxis()->setObjectName(QStringLiteral("YAxis1"));
    for (TRtAxis* axis : {XAxis(), YAxis()}) {
        // Both ends are fixed and the start is 0; the event filter routes each axis's events to
        // this frame's eventFilter.
        axis->SetStartEnd(AxFixed);
        axis->SetStopEnd(AxFixed);
        axis->SetStart(0);
        axis->SetMaxExpForScaleExp(8);
        axis->SetMinExpForScaleExp(-8);
        axis->installEventFilter(this);
    }
    // The initial range is X 0 to 1 and Y 0 to 1.5; Setup later centres the markers in whatever
    // range the axes have by then.
    XAxis()->SetStop(1);
    YAxis()->SetStop(1.5);
    XAxis()->SetEndRounding(RndToMinor);
    YAxis()->SetEndRounding(RndNothing);
    Graph2D->ZoomOptimize = true;
    // Auto zoom is off; AppendPoint widens the axes itself as points arrive.
    Graph2D->SetAutoZoom(false);
    Graph2D->SetShowTitle(false);
    // Major grid lines are dotted silver on both axes; minor ones are hidden.
    for (TRtLineStyle* grid : {Graph2D->MajorGridX(), Graph2D->MajorGridY()}) {
        grid->SetVisible(true);
        grid->SetStyle(TRtLineStyle::psDot);
        grid->SetColor(RtColor::Silver);
    }
    for (TRtLineStyle* grid : {Graph2D->MinorGridX(), Graph2D->MinorGridY()})
        grid->SetVisible(false);
    Graph2D->SetDataColor(RtColor::White);
    Graph2D->SetColor(16511974);

    RtLegend1 = new TRtLegend(Graph2D);
    SetComponentOwner(RtLegend1, this);
    RtLegend1->setObjectName(QStringLiteral("RtLegend1"));
    RtLegend1->SetAssignedGraph(Graph2D);
    // The legend is a child of the graph, placed 60 pixels in and 10 down.
    RtLegend1->move(60, 10);

    RtCrossLine = new TRtCrossHair(Graph2D, this);
    RtCrossLine->setObjectName(QStringLiteral("RtCrossLine"));
    RtCrossLine->LineStyle()->SetColor(RtColor::Maroon);
    // Both events call CrossHairMoved: while the cross hair is being dragged and when its position
    // changes.
    RtCrossLine->OnMarkerMoving = [this](TRtMovable*) { CrossHairMoved(); };
    RtCrossLine->OnPositionChanged = [this](TRtMovable*) { CrossHairMoved(); };
    RtHLine = new TRtHorizontalMarker(Graph2D, this);
    RtHLine->setObjectName(QStringLiteral("RtHLine"));
    RtVLine = new TRtVerticalMarker(Graph2D, this);
    RtVLine->setObjectName(QStringLiteral("RtVLine"));
    // All three markers use the primary axes, so Setup can place them by axis values.
    for (TRtMovableObj* marker : std::initializer_list<TRtMovableObj*>{RtCrossLine, RtHLine, RtVLine}) {
        marker->SetXAxis(XAxis());
        marker->SetYAxis(YAxis());
    }

    tmrDrawByHand = new QTimer(this);
    // Ticks every 50 ms once started; the destructor stops it first.
    tmrDrawByHand->setInterval(50);
    connect(tmrDrawByHand, &QTimer::timeout, this, &TFrame2DChart::HandTimerTick);

    // Mouse tracking makes moves arrive with no button held, and the filters hand both the drawing
    // area's events and the graph's events to this frame.
    Graph2D->DrawingWorld()->installEventFilter(this);
    Graph2D->DrawingWorld()->setMouseTracking(true);
    Graph2D->installEventFilter(this);
    Graph2D->setMouseTracking(true);

    BuildToolBar();
    BuildMenu();
    BuildAnalysisTools();
}

TFrame2DChart::~TFrame2DChart()
{
    // Stopped first so that no tick runs into a frame that is being torn down.
    tmrDrawByHand->stop();
    // Series go before the vectors they draw from, while the graph still exists.
    if (m_manager)
        for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
            m_manager->RemoveSeriesTree(slot);
    // The manager is destroyed once its trees are removed, and before the remaining series and
    // vectors are deleted.
    m_manager.reset();
    for (TRtSeries* series : Graph2D->findChildren<TRtSeries*>(Qt::FindDirectChildrenOnly))
        delete series;
    for (TRtCustomRealVector* vector : Graph2D->findChildren<TRtCustomRealVector*>(Qt::FindDirectChildrenOnly))
        delete vector;
}

TRtAxis* TFrame2DChart::XAxis() const
{
    return Graph2D->PrimaryXAxis();
}
TRtAxis* TFrame2DChart::YAxis() const
{
    return Graph2D->PrimaryYAxis();
}

void TFrame2DChart::Setup()
{
    // Setup readies the frame for use: texts and colour, a fresh series manager (any earlier one
    // is destroyed), hidden markers centred in the axes' current range, a fresh error-series
    // manager, the style callback, and then the view and the controller.
    N6->setText(LangTexts().UAddLine);
    Graph2D->SetColor(static_cast<TRtColor>(SkinBackgroundColor()));
    m_axisDragAllowed = true;
    m_popupSwitching = true;
    m_statLines.clear();
    // Line calls need this manager: before Setup, AddDataLine returns -1 and the other line calls
    // do nothing.
    m_manager = std::make_unique<TSerieManager>(Graph2D);
    Graph2D->SetShowTitle(false);
    RtVLine->hide();
    // With X from 0 to 1 and Y from 0 to 1.5, the lines sit at X 0.5 and Y 0.75.
    RtVLine->SetX((XAxis()->Start() + XAxis()->Stop()) / 2);
    RtHLine->hide();
    RtHLine->SetY((YAxis()->Start() + YAxis()->Stop()) / 2);
    RtCrossLine->hide();
    RtCrossLine->SetX((XAxis()->Start() + XAxis()->Stop()) / 2);
    RtCrossLine->SetY((YAxis()->Start() + YAxis()->Stop()) / 2);
    m_selectedMarker = nullptr;
    m_errorSeries = std::make_unique<TRTErrorDataSeriesManager>(Graph2D);
    SetDataTableAllowed(true);
    SetConfigButtonVisible(true);
    // The map from view index to slot starts empty along with the new manager.
    m_map.clear();
    // Line styles read back from the chart go to ApplyLineStyle, which writes them into the view.
    SetStyleCallback([this](const TLineInfo& info) { ApplyLineStyle(info); });
    SetEditable(true);
    RememberView();
    AttachController();
}

void TFrame2DChart::SetViewAndWorkbook(TView* view, TWorkBook* workbook)
{
    // FollowSeriesOrder, the storing step of StoreAxisRanges and ApplyLineStyle do nothing while
    // the view is null; without a workbook, a changed style is not marked as a modification.
    m_view = view;
    m_workbook = workbook;
}

void TFrame2DChart::SetEditable(bool editable)
{
    m_editable = editable;
    // The setting is kept even with no controller attached; an attached controller gets it at
    // once.
    if (TFrm2DChartController* controller = Controller())
        controller->SetEditable(editable);
}

void TFrame2DChart::SetConfigButtonVisible(bool visible)
{
    m_configVisible = visible;
    // The button may not exist yet; m_configVisible keeps the setting either way.
    if (QToolButton* config = Button(QStringLiteral("sbConfig")))
        config->setVisible(visible);
}

int TFrame2DChart::AddDataLine(const QString& name, const QString& xName, const QString& xUnit, const QString& xKey,
                               const QString& yName, const QString& yUnit, const QString& yKey, const TLineInfo& info)
{
    // Returns -1 before Setup, or when the manager cannot make the series.
    if (!m_manager)
        return -1;
    TSerieSetting record;
    record.HandDrawn = false;
    record.Parent = -99;
    record.Name = name;
    record.XUnit = xUnit;
    record.XName = xName;
    record.YUnit = yUnit;
    record.YName = yName;
    record.XKey = xKey;
    record.YKey = yKey;
    CopyLineLook(info, record);
    record.TableAllowed = true;
    // Every right is granted except removal.
    record.SetAllRights(true);
    record.RightRemove = false;

    const TNewDataSeries made = m_manager->AddDataSeries(record, false);
    if (!made.Made())
        return -1;
    const int slot = made.Slot;
    TRtDataSeries* series = made.Series;
    // The new series gets its caption, its look, the primary axes, the manager's X and Y vectors,
    // and the tag that marks a line of the view.
    series->SetCaption(name);
    ShowLineLook(info, *series, TLookBounds::Lists);
    series->SetXAxis(XAxis());
    series->SetYAxis(YAxis());
    series->SetXData(made.X);
    series->SetYData(made.Y);
    series->SetTag(TSerieManager::kViewSeriesTag);
    // Axis captions are rebuilt from every line, and then the controller is told.
    UpdateAxisCaptions();
    ControllerSeriesChanged();
    return slot;
}

int TFrame2DChart::AddLine(const T2DSerie& serie)
{
    TLineInfo info = InitLineInfo();
    info.SeriesIndex = serie.Index;
    CopyLineLook(serie, info);
    info.Name = serie.Name;
    const int slot = AddDataLine(serie.Name, serie.XName, serie.XUnit, serie.XDataColumn, serie.YName, serie.YUnit,
                                 serie.YDataColumn, info);
    // A failed add drops any older entry for this view index, so its later points are ignored.
    if (slot >= 0)
        m_map.insert(serie.Index, slot);
    else
        m_map.remove(serie.Index);
    return slot;
}

void TFrame2DChart::AddPoint(int viewIndex, double x, double y)
{
    // An unmapped view index gives -1, and the point is dropped.
    const int slot = m_map.value(viewIndex, -1);
    if (slot >= 0)
        AppendPoint(slot, x, y);
}

void TFrame2DChart::AddBreak(int viewIndex)
{
    const int slot = m_map.value(viewIndex, -1);
    if (!m_manager || slot < 0 || !m_manager->IsUsed(slot))
        return;
    const TSerieSetting& record = m_manager->Setting(slot);
    // A frozen line takes no breaks unless replay is active.
    if (!Globals().ReplayActive.load() && record.Frozen)
        return;
    if (TRtSeries* series = record.Series.data(); series && series->XData())
        series->AddBreak(series->XData()->Count());
}

void TFrame2DChart::AppendPoint(int slot, double x, double y)
{
    if (!m_manager || !m_manager->IsUsed(slot))
        return;
    const TSerieSetting& record = m_manager->Setting(slot);
    // Frozen lines take no new points except during replay.
    if (!Globals().ReplayActive.load() && record.Frozen)
        return;
    TRtSeries* series = record.Series.data();
    if (!series || !series->XData() || !series->YData())
        return;
    // Writing one past the end marks the series as appended to: the poll then
    // draws only the new points on top instead of the whole frame.
    TRtCustomRealVector* xv = series->XData();
    TRtCustomRealVector* yv = series->YData();
    xv->SetValue(xv->Count(), x);
    yv->SetValue(yv->Count(), y);
    // The controller hears of the point before the axes are widened.
    ControllerPointAdded(slot, x, y);

    TRtAxis* xa = XAxis();
    TRtAxis* ya = YAxis();
    // An end that moves leaves a margin and stops at a label, so the newest peak
    // never sits on the frame and both outer ticks are labelled.
    // The other end only moves out to a label of the new step.
    auto widen = [](TRtAxis* axis, double lo, double hi, bool holdLo, bool holdHi, double margin) {
        RtAutoRange(axis->Scale(), lo, hi, holdLo, holdHi, margin);
        if (hi != axis->Stop())
            axis->SetStop(hi);
        if (lo != axis->Start())
            axis->SetStart(lo);
    };
    // Y is only ever widened: a point at or above the stop moves the stop and keeps the start, and
    // one at or below the start does the reverse.
    if (y >= ya->Stop())
        widen(ya, ya->Start(), y, true, false, kRtAutoMargin);
    if (y <= ya->Start())
        widen(ya, y, ya->Stop(), false, true, kRtAutoMargin);
    // Example: with start 0 and stop 1, x = 1.2 asks for a stop of 2.4. With start -10 and stop
    // -3, x = -2 asks for -2 + 7 = 5, before RtAutoRange settles it on a label.
    if (x >= xa->Stop()) {
        // Doubling only moves a positive end outwards; otherwise keep the width.
        // Doubling leaves room enough: no further margin.
        widen(xa, xa->Start(), x > 0 ? 2 * x : x + (xa->Stop() - xa->Start()), true, false, 0);
    }
    // Below the start, X moves its start outwards with the usual margin.
    if (x <= xa->Start())
        widen(xa, x, xa->Stop(), false, true, kRtAutoMargin);
    // A drag in progress keeps the view it started from.
    if (!m_pressed)
        RememberView();
}

void TFrame2DChart::RemoveLine(int viewIndex)
{
    const auto found = m_map.constFind(viewIndex);
    // An unknown view index is ignored.
    if (found == m_map.constEnd())
        return;
    const int slot = found.value();
    // This entry goes first; RemoveSeriesAndRefresh then drops the entries of any other slots it
    // frees.
    m_map.erase(found);
    RemoveSeriesAndRefresh(slot);
}

void TFrame2DChart::RenameLine(int viewIndex, const QString& name)
{
    const int slot = m_map.value(viewIndex, -1);
    if (!m_manager || slot < 0 || !m_manager->IsUsed(slot))
        return;
    TSerieSetting& record = m_manager->Setting(slot);
    record.Name = name;
    if (TRtSeries* series = record.Series.data())
        series->SetCaption(name);
    ControllerSeriesChanged();
}

void TFrame2DChart::FollowSeriesOrder()
{
    if (!m_view || !m_manager)
        return;
    QList<TRtSeries*> ordered;
    {
        std::lock_guard lock(m_view->Lock());
        for (const auto& item : m_view->Series().Items()) {
            const int slot = m_map.value(item->Index, -1);
            // View lines with no slot, or whose slot is free, are left out.
            if (TRtSeries* series = slot >= 0 && m_manager->IsUsed(slot) ? m_manager->SeriesOf(slot) : nullptr)
                ordered.append(series);
        }
    }
    // The graph lists its lines in the order they are its children.
    QList<TRtSeries*> current;
    for (QObject* child : Graph2D->children())
        if (auto* series = qobject_cast<TRtSeries*>(child))
            current.append(series);
    QList<TRtSeries*> wanted = current;
    qsizetype next = 0;
    // The places the view's lines hold among the graph's series are refilled in the view's order,
    // and other series keep theirs. Children A, X, B with view order B, A give B, X, A.
    for (TRtSeries*& series : wanted)
        if (ordered.contains(series))
            series = ordered.at(next++);
    qsizetype first = 0;
    // This finds the first place where the two orders differ; if there is none, nothing moves.
    while (first < current.size() && current.at(first) == wanted.at(first))
        ++first;
    if (first == current.size())
        return;
    // Taken out and put back in turn, each goes to the end of the graph's children.
    for (qsizetype i = first; i < wanted.size(); ++i) {
        // From the first difference on, each series is appended in the wanted order, so the
        // children end up in that order; earlier ones are not touched.
        wanted.at(i)->setParent(nullptr);
        wanted.at(i)->setParent(Graph2D);
    }
    // The graph sorts its list as it lays itself out; the legends read it in that
    // order, so it is laid out before they build their entries again.
    Graph2D->LayoutGraph();
    Graph2D->Relayout();
    for (TRtLegend* legend : Graph2D->Legends())
        legend->Rebuild();
    ControllerSeriesChanged();
}

void TFrame2DChart::RemoveSeriesAndRefresh(int slot)
{
    if (!m_manager)
        return;
    // Removing a slot's tree may free more slots than this one.
    m_manager->RemoveSeriesTree(slot);
    // Slots freed here may come back for other lines: no map entry keeps them.
    for (auto it = m_map.begin(); it != m_map.end();) {
        if (!m_manager->IsUsed(it.value()))
            it = m_map.erase(it);
        else
            ++it;
    }
    UpdateAxisCaptions();
    ControllerSeriesChanged();
    UpdateFitMarks();
}

void TFrame2DChart::ReloadSeries()
{
    if (m_manager)
        m_manager->ReloadAll();
}

void TFrame2DChart::ReloadSeriesExcept(const std::vector<int>& kept)
{
    if (!m_manager)
        return;
    // View indexes become slots; an index with no line is left out of the set passed to ReloadAll.
    QSet<int> slots;
    for (const int index : kept)
        if (const int slot = MappedSlot(index); slot >= 0)
            slots.insert(slot);
    m_manager->ReloadAll(slots);
}

void TFrame2DChart::SmoothSeries()
{
    if (m_manager)
        m_manager->SmoothAll();
}

void TFrame2DChart::UpdateAxisCaptions()
{
    if (!m_manager)
        return;
    QString xText, yText;
    // A caption already contained in the text, even inside a longer one, is not added again. Each
    // caption is prefixed by a space that is trimmed off at the end, so two lines over one X
    // column give that column's caption once.
    auto append = [](QString& text, const QString& caption) {
        if (!text.contains(caption))
            text += QLatin1Char(' ') + caption;
    };
    // A line on an axis of its own (a differential line at the right) names that
    // axis, with its unit, instead of the primary one.
    QHash<TRtAxis*, QString> ownTexts;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        if (!m_manager->IsUsed(slot))
            continue;
        const TSerieSetting& r = m_manager->Setting(slot);
        // A line whose series has a Y axis other than the primary one names that axis, using its
        // line name and Y unit; every line names the X axis.
        TRtAxis* own = r.Series ? r.Series->YAxis() : nullptr;
        if (own && own != YAxis())
            append(ownTexts[own], CaptionWithUnit(r.Name, r.YUnit, QString()));
        else
            append(yText, CaptionWithUnit(r.YName, r.YUnit, r.YKey));
        append(xText, CaptionWithUnit(r.XName, r.XUnit, r.XKey));
    }
    xText = xText.trimmed();
    yText = yText.trimmed();
    XAxis()->SetCaption(xText);
    // An empty caption is hidden rather than shown blank.
    XAxis()->SetShowCaption(!xText.isEmpty());
    YAxis()->SetCaption(yText);
    YAxis()->SetShowCaption(!yText.isEmpty());
    for (TRtAxis* axis : Graph2D->findChildren<TRtAxis*>(Qt::FindDirectChildrenOnly)) {
        // Only left and right axes other than the primary ones are handled here.
        if (axis == XAxis() || axis == YAxis() || (axis->Position() != AxLeftPos && axis->Position() != AxRightPos))
            continue;
        const auto text = ownTexts.constFind(axis);
        // An axis no line uses any more goes out of sight.
        axis->setVisible(text != ownTexts.constEnd());
        if (text != ownTexts.constEnd()) {
            axis->SetCaption(text->trimmed());
            axis->SetShowCaption(!text->trimmed().isEmpty());
        }
    }
}

void TFrame2DChart::PublishLineStyles()
{
    if (!m_manager || !m_styleCallback)
        return;
    // For each slot with a data series, the look read back from the chart goes to the style
    // callback; SeriesIndex carries the slot, not a view index.
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        TRtDataSeries* series = m_manager->DataSeriesOf(slot);
        if (!series)
            continue;
        TLineInfo info;
        info.SeriesIndex = slot;
        info.Name = m_manager->Setting(slot).Name;
        ReadLineLook(*series, info);
        m_styleCallback(info);
    }
}

void TFrame2DChart::StoreAxisRanges()
{
    // Line styles are published before the ranges, even when there is no view.
    PublishLineStyles();
    if (!m_view)
        return;
    // Read from the axes first: the view's lock is held only to store them.
    const double xMin = XAxis()->Start();
    const double xMax = XAxis()->Stop();
    const double yMin = YAxis()->Start();
    const double yMax = YAxis()->Stop();
    std::lock_guard lock(m_view->Lock());
    m_view->XMin = xMin;
    m_view->XMax = xMax;
    m_view->YMin = yMin;
    m_view->YMax = yMax;
}

int TFrame2DChart::FindViewIndex(int slot) const
{
    // With several view indexes on one slot, the lowest one wins: {3→1, 5→1} gives 3 for slot 1.
    // Returns -1 when none is mapped.
    int best = -1;
    bool found = false;
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it)
        if (it.value() == slot && (!found || it.key() < best)) {
            best = it.key();
            found = true;
        }
    return found ? best : -1;
}

void TFrame2DChart::ApplyLineStyle(const TLineInfo& info)
{
    if (!m_view)
        return;
    // Here SeriesIndex is a slot, as PublishLineStyles sets it; a slot that no view line maps to
    // is ignored.
    const auto slotMapped = [this, &info] {
        for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it)
            if (it.value() == info.SeriesIndex)
                return true;
        return false;
    };
    if (!slotMapped())
        return;
    const int viewIndex = FindViewIndex(info.SeriesIndex);
    // The view thread reads the series under this lock during replay.
    std::lock_guard lock(m_view->Lock());
    auto* serie = dynamic_cast<T2DSerie*>(m_view->Series().FindByIndex(viewIndex));
    if (!serie)
        return;
    // A line restyled in the chart is a change of the experiment.
    const bool changed = serie->Name != info.Name || !SameLineLook(*serie, info);
    // Only a real change marks the workbook, so publishing unchanged styles on each
    // StoreAxisRanges leaves it unmodified.
    if (changed && m_workbook)
        m_workbook->MarkModified();
    serie->Name = info.Name;
    CopyLineLook(info, *serie);
}

// These setters and getters act on the primary axes directly; in this file, only StoreAxisRanges
// writes the view's limits.
void TFrame2DChart::SetXMin(double v)
{
    XAxis()->SetStart(v);
}
void TFrame2DChart::SetXMax(double v)
{
    XAxis()->SetStop(v);
}
void TFrame2DChart::SetYMin(double v)
{
    YAxis()->SetStart(v);
}
void TFrame2DChart::SetYMax(double v)
{
    YAxis()->SetStop(v);
}
double TFrame2DChart::GetXMin() const
{
    return XAxis()->Start();
}
double TFrame2DChart::GetXMax() const
{
    return XAxis()->Stop();
}
double TFrame2DChart::GetYMin() const
{
    return YAxis()->Start();
}
double TFrame2DChart::GetYMax() const
{
    return YAxis()->Stop();
}

QImage TFrame2DChart::GetPicture()
{
    // Only Panel1 is grabbed: the graph and residual chart at their current size, without the
    // button and status bars.
    return Panel1->grab().toImage();
}

} // namespace qlx
