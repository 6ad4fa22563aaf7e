// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart frame's tools: tool bar, modes, mouse, statistics, markers, hand lines,
// picture and snapshot.

#include "TFrame2DChart.h"

#include "TCaptionMarker.h"
#include "TChartOverlay.h"
#include "base/ShownNumber.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtLegend.h"
#include "chart/TRtMovable.h"
#include "chart/math/RtAutoRange.h"
#include "chart/math/RtHelpers.h"
#include "chart/math/TRtLiveVector.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/dialogs/TFrmLineList.h"
#include "chartview/dialogs/TFrmMarkerEditor.h"
#include "chartview/dialogs/TFrmXYRange.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uFormatFloat.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TWorkBook.h"
#include "uChartSnapshot.h"
#include "uToolGlyphs.h"
#include "widgets/TWrapLayout.h"
#include "widgets/uFileFolders.h"
#include "widgets/uSeams.h"

#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace qlx {

namespace {

// One entry per tool button. BuildToolBar turns the name into the object name, and ButtonClicked
// dispatches on that name. The hint is stored untranslated and passed through tr at build time.
// The group is kept as the "group" property that GroupOneDown reads back.
struct TButtonDef {
    const char* name;
    const char* hint;
    // Any nonzero group makes the button checkable. GroupOneDown only looks for the value 1, so
    // groups 3 and 4 are never lifted by a mode change.
    int group; // 0 none, 1 exclusive (all may be up), 3 and 4 single toggles
};

// Each button shows its picture; the words are its hint.
constexpr TButtonDef kButtons[] = {
    {"sbNone", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "指针"), 1},
    {"sbZoomDrag", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "缩放"), 1},
    {"sbZoomIn", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "放大"), 0},
    {"sbZoomOut", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "缩小"), 0},
    {"sbZoomNormal", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "恢复缩放"), 0},
    {"sbSetXY", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "设置显示范围"), 0},
    {"sbAutoSize", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "显示全部数据"), 0},
    {"sbMovePan", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "移动"), 1},
    {"sbMoveH", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "左右移动"), 1},
    {"sbMoveV", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "上下移动"), 1},
    {"sbCrossBoth", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "交叉参考线"), 3},
    {"sbSelect", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "选区"), 4},
    {"sbSave", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "保存图像..."), 0},
    {"spMarker", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "增加标记"), 0},
    {"spDelMarker", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "删除标记"), 0},
    {"spDeletePoints", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "删除数据点"), 0},
    {"btnDrawByHand", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "手工绘图"), 1},
    {"btnMoveLineByHand", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "移动手工绘图线"), 1},
    {"btnZoomLineByHand", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "放缩手工绘图线"), 1},
    {"SpLineEditer", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "编辑手工绘图线"), 1},
    {"btnUndo", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "撤销"), 0},
    {"btnSnap", QT_TRANSLATE_NOOP("qlx::TFrame2DChart", "快照"), 0},
};

// Handed to Graph2D as the selection colour each time a selection rectangle is dragged in
// tmSelect.
constexpr int kSelectedColor = 15780518;

// Picks the number format for a statistics figure. The workbook's own format for the key wins.
// Without a workbook, a key that starts with "count@" in any case gets whole numbers, so "Count@A"
// gives "0", and every other key gets four decimals.
QString ZeroFormat(TWorkBook* workbook, const QString& key)
{
    if (workbook)
        return workbook->GetFormatStr(key);
    return key.startsWith(QLatin1String("count@"), Qt::CaseInsensitive) ? QStringLiteral("0")
                                                                        : QStringLiteral("0.0000");
}

// A picture where the painter has one; otherwise the words themselves.
void SetToolFace(QToolButton* button, const QString& hint)
{
    // The picture is looked up by object name, so the name in kButtons also decides which glyph
    // the button gets.
    const QIcon glyph = ToolGlyph(button->objectName());
    if (glyph.isNull()) {
        // With no glyph the hint doubles as the button's text, so the button is never blank.
        button->setText(hint);
    } else {
        button->setIcon(glyph);
        button->setIconSize(QSize(16, 16));
        // Icon only: the hint is not written beside the picture, and it stays reachable through
        // the tool tip set below.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // Set in both branches, so every button keeps its words as a hint whether it shows a picture
    // or text.
    button->setToolTip(hint);
    button->setAutoRaise(true);
}

} // namespace

// Looks up a button by object name and returns nullptr for an unknown name. Callers that use the
// result at once, such as those asking for "sbNone", need BuildToolBar to have run first.
QToolButton* TFrame2DChart::Button(const QString& name) const
{
    return m_buttons.value(name, nullptr);
}

void TFrame2DChart::BuildToolBar()
{
    // In a narrow panel the buttons wrap onto a further row rather than being cut
    // or hidden; the manager's button stays at the right end.
    auto* bar = new TWrapLayout(pnlControlBtn);
    // Tight margins and spacing, so that as many buttons as possible fit on one row before
    // TWrapLayout wraps.
    bar->setContentsMargins(1, 0, 1, 0);
    bar->setSpacing(1);
    // The table order is the order on screen.
    for (const TButtonDef& def : kButtons) {
        auto* button = new QToolButton(pnlControlBtn);
        button->setObjectName(QLatin1String(def.name));
        // tr runs in this class's context, which matches the context given to QT_TRANSLATE_NOOP in
        // kButtons, so the marked hints find their translations.
        SetToolFace(button, def.hint ? tr(def.hint) : QString());
        button->setCheckable(def.group != 0);
        // Read back by GroupOneDown to find the mutually exclusive mode buttons.
        button->setProperty("group", def.group);
        bar->addWidget(button);
        // Keyed by object name. A second button with the same name would replace the first in
        // m_buttons.
        m_buttons.insert(button->objectName(), button);
        // Every table button goes through ButtonClicked, which tells them apart by object name.
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonClicked(button); });
    }
    // The manager's button is made apart from the table. It has no "group" property and is not
    // connected to ButtonClicked here.
    auto* config = new QToolButton(pnlControlBtn);
    config->setObjectName(QStringLiteral("sbConfig"));
    SetToolFace(config, tr("图线管理器..."));
    // Enabled by Setup, when there are series for the controller to show.
    config->setEnabled(false);
    // addRightWidget keeps this button at the right end of the last row, however the others wrap.
    bar->addRightWidget(config);
    m_buttons.insert(config->objectName(), config);
    // The frame starts with the pointer tool pressed.
    Button(QStringLiteral("sbNone"))->setChecked(true);
}

// Builds two context menus. suiPopupMenu1 is the usual menu, with view toggles, line sound,
// manager and prediction removal. PopupMenu1 is created empty and is chosen only while hand lines
// are being edited with popup switching on. The graph's custom context menu request picks one of
// them.
void TFrame2DChart::BuildMenu()
{
    suiPopupMenu1 = new QMenu(this);
    suiPopupMenu1->setObjectName(QStringLiteral("suiPopupMenu1"));
    N6 = suiPopupMenu1->addAction(LangTexts().UAddLine);
    N6->setObjectName(QStringLiteral("N6"));
    suiPopupMenu1->addSeparator();
    // Helper for checkable entries. The check state is set before the handler is connected, so the
    // initial state does not call the handler.
    auto addTick = [this](const QString& text, bool on, auto&& apply) {
        QAction* action = suiPopupMenu1->addAction(text);
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::toggled, this, apply);
        return action;
    };
    addTick(tr("显示工具栏"), true, [this](bool on) { pnlControlBtn->setVisible(on); });
    addTick(tr("显示状态栏"), true, [this](bool on) { pnlStatBar->setVisible(on); });
    suiPopupMenu1->addSeparator();
    addTick(tr("显示图例"), true, [this](bool on) { RtLegend1->setVisible(on); });
    // Moves the X axis between top and bottom. The entry starts unchecked, matching the bottom
    // position.
    addTick(tr("X轴置于上端"), false, [this](bool on) { XAxis()->SetPosition(on ? AxTopPos : AxBottomPos); });
    suiPopupMenu1->addSeparator();
    // The check mark follows the sound. PlayLine sets it to whether playback started, and StopLine
    // and the player's Finished signal clear it.
    NSpeak = suiPopupMenu1->addAction(tr("朗读图线"));
    NSpeak->setObjectName(QStringLiteral("NSpeak"));
    NSpeak->setCheckable(true);
    // Shown in the menu; the graph takes the key itself when it has the focus.
    NSpeak->setShortcut(QKeySequence(Qt::Key_Space));
    // With WidgetShortcut the key only fires while the menu itself has focus, so the menu shows
    // Space without competing with GraphKey.
    NSpeak->setShortcutContext(Qt::WidgetShortcut);
    // triggered carries the new check state: checking starts the line, unchecking stops it.
    connect(NSpeak, &QAction::triggered, this, [this](bool on) {
        if (on)
            PlayLine();
        else
            StopLine();
    });
    suiPopupMenu1->addSeparator();
    NConfig = suiPopupMenu1->addAction(tr("图线管理器"));
    NConfig->setObjectName(QStringLiteral("NConfig"));
    // Disabled like the sbConfig button until there are series to manage.
    NConfig->setEnabled(false);
    // Shown only while there is a prediction to take away.
    NDelPrediction = suiPopupMenu1->addAction(tr("删除预测曲线"));
    NDelPrediction->setObjectName(QStringLiteral("NDelPrediction"));
    NDelPrediction->setVisible(false);
    connect(NDelPrediction, &QAction::triggered, this, [this] { RemovePrediction(); });
    // Recomputed each time the menu opens, so the entry follows predictions added or removed since
    // the last time.
    connect(suiPopupMenu1, &QMenu::aboutToShow, this, [this] { NDelPrediction->setVisible(HasPrediction()); });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // A right click then emits customContextMenuRequested instead of Qt's default handling, and
    // the lambda below picks the menu.
    Graph2D->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Graph2D, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // PopupMenu1 is used only when popup switching is on and the hand-line editor mode is
        // active; otherwise the usual menu is used.
        QMenu* menu = (m_popupSwitching && m_mode == tmEditHand) ? PopupMenu1 : suiPopupMenu1;
        // An empty menu is not shown at all, so PopupMenu1 with no actions gives no popup.
        if (!menu->isEmpty())
            menu->popup(Graph2D->mapToGlobal(at));
    });
}

// Lifts every other checked group-1 button, then enters the given mode. The pressed button itself
// is left as Qt set it. Lifting the freehand draw button also ends the line being drawn, as if
// that button had been clicked up.
void TFrame2DChart::GroupOneDown(QToolButton* button, int mode)
{
    for (QToolButton* other : std::as_const(m_buttons))
        if (other != button && other->property("group").toInt() == 1 && other->isChecked()) {
            other->setChecked(false);
            // Leaving freehand drawing this way drops the undo target and calls EndHandLine, which
            // removes a line that got no points.
            if (other->objectName() == QLatin1String("btnDrawByHand")) {
                m_undoTarget = nullptr;
                m_drawing = false;
                EndHandLine();
            }
        }
    // Runs after the buttons are lifted. If the old mode was tmDraw, SetMode also ends the hand
    // line.
    SetMode(mode);
}

// Dispatches a tool button click by object name. For checkable buttons, isChecked already holds
// the state after the click, so down means the button was just pressed in.
void TFrame2DChart::ButtonClicked(QToolButton* button)
{
    const QString name = button->objectName();
    const bool down = button->isChecked();
    // Plain mode buttons: pressing enters the mode and lifts the other group-1 buttons, and
    // lifting goes back to the pointer.
    static const QHash<QString, int> kModeButtons = {
        {QStringLiteral("sbMovePan"), tmPan},
        {QStringLiteral("sbMoveH"), tmMoveH},
        {QStringLiteral("sbMoveV"), tmMoveV},
        {QStringLiteral("btnMoveLineByHand"), tmMoveHand},
        {QStringLiteral("btnZoomLineByHand"), tmScaleHand},
        {QStringLiteral("SpLineEditer"), tmEditHand},
        {QStringLiteral("sbTangent"), tmTangent},
        {QStringLiteral("sbBoxZoom"), tmBoxZoom},
    };
    QToolButton* none = Button(QStringLiteral("sbNone"));
    if (name == QLatin1String("sbNone")) {
        // The pointer button cannot be lifted by clicking it; it is pressed in again and the other
        // group-1 buttons are lifted.
        button->setChecked(true);
        GroupOneDown(button, tmPointer);
    } else if (name == QLatin1String("sbZoomDrag")) {
        // Drag zoom first turns off the selection button and clears the selection. It then passes
        // through tmPointer, so m_previousMode ends as tmPointer and RestoreMode would come back
        // to the pointer.
        if (down) {
            Button(QStringLiteral("sbSelect"))->setChecked(false);
            ClearSelection();
            GroupOneDown(button, tmPointer);
            SetMode(tmDragZoom);
        } else {
            SetMode(tmPointer);
        }
    } else if (kModeButtons.contains(name)) {
        if (down)
            GroupOneDown(button, kModeButtons.value(name));
        else
            SetMode(tmPointer);
    } else if (name == QLatin1String("sbSelect")) {
        // click() emits clicked at once, so the pointer branch above runs first. It lifts the
        // group-1 mode buttons before the selection mode is set.
        if (!none->isChecked())
            none->click();
        // Lifting the selection button also removes the rectangle and its statistics.
        if (!down) {
            ClearSelection();
            SetMode(tmPointer);
        } else {
            SetMode(tmSelect);
        }
    } else if (name == QLatin1String("spMarker")) {
        if (!none->isChecked())
            none->click();
        // One-shot mode: PlaceMarkerAt sets tmPointer again after the first click, whether or not
        // a marker was made.
        SetMode(tmPlaceMarker);
    } else if (name == QLatin1String("btnDrawByHand")) {
        if (down) {
            // The mode is set first and the line made after. BeginHandLine clears m_drawing again
            // when the manager has no free slot.
            GroupOneDown(button, tmDraw);
            m_drawing = true;
            BeginHandLine();
        } else {
            // The undo target is dropped, so Undo stops taking points from this line. SetMode ends
            // the hand line when leaving tmDraw, and EndHandLine is also called directly.
            m_undoTarget = nullptr;
            SetMode(tmPointer);
            m_drawing = false;
            EndHandLine();
        }
    } else if (name == QLatin1String("sbZoomIn")) {
        ZoomStep(true);
    } else if (name == QLatin1String("sbZoomOut")) {
        ZoomStep(false);
    } else if (name == QLatin1String("sbZoomNormal")) {
        // The restored view becomes the new base for ZoomStep and the drag tools.
        Graph2D->RestoreZoom();
        RememberView();
    } else if (name == QLatin1String("sbSetXY")) {
        SetAxisRangeDialog();
    } else if (name == QLatin1String("sbAutoSize")) {
        ShowAll();
    } else if (name == QLatin1String("sbCrossBoth")) {
        // The cross-hair is shown exactly while the button is down.
        RtCrossLine->setVisible(down);
        if (down) {
            // The separate horizontal and vertical lines give way to the cross. The cross starts
            // at the middle of the shown ranges: X from 0 to 10 puts it at 5.
            RtHLine->hide();
            RtVLine->hide();
            RtCrossLine->SetX((XAxis()->Start() + XAxis()->Stop()) / 2);
            RtCrossLine->SetY((YAxis()->Start() + YAxis()->Stop()) / 2);
            RtCrossLine->UpdatePosition();
            RtCrossLine->raise();
        }
    } else if (name == QLatin1String("sbSave")) {
        SaveJpegDialog();
    } else if (name == QLatin1String("spDelMarker")) {
        DeleteSelectedMarker();
    } else if (name == QLatin1String("spDeletePoints")) {
        DeletePoints();
    } else if (name == QLatin1String("btnUndo")) {
        Undo();
    } else if (name == QLatin1String("btnSnap")) {
        Snapshot();
    }
}

// Switches the mouse tool. It records the old mode for RestoreMode, tidies up what the old mode
// left on screen and sets the matching cursor. m_previousMode is written even when the mode does
// not change, so calling this twice with the same mode makes RestoreMode a no-op.
void TFrame2DChart::SetMode(int mode)
{
    const int leaving = m_mode;
    m_previousMode = m_mode;
    m_mode = mode;
    // Any way out of drawing ends the hand line, so an empty line is not left behind.
    if (leaving == tmDraw && mode != tmDraw)
        EndHandLine();
    // The tangent line, its state and the coordinate read-out are cleared only when tangent mode
    // is really left.
    if (m_overlay && mode != tmTangent && leaving == tmTangent) {
        m_overlay->HideTangent();
        m_tangent = {};
        pnlXY->clear();
    }
    // The zoom band is hidden for every mode but box zoom, whether or not it was showing.
    if (m_overlay && mode != tmBoxZoom)
        m_overlay->HideBand();
    SetCursorForMode();
}

// Only one step back. The call itself overwrites m_previousMode, which then holds the mode just
// left.
void TFrame2DChart::RestoreMode()
{
    SetMode(m_previousMode);
}

// Chooses the cursor from the current mode. Modes not listed, such as the pointer and the axis
// drags, get the arrow.
void TFrame2DChart::SetCursorForMode()
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (m_mode) {
    case tmDragZoom:
    case tmScaleHand:
        shape = Qt::SizeAllCursor;
        break;
    case tmPan:
    case tmMoveH:
    case tmMoveV:
    case tmDraw:
    case tmPredict:
        shape = Qt::PointingHandCursor;
        break;
    case tmSelect:
    case tmTangent:
    case tmBoxZoom:
        shape = Qt::CrossCursor;
        break;
    case tmPlaceMarker:
        shape = Qt::UpArrowCursor;
        break;
    case tmMoveHand:
        shape = Qt::DragMoveCursor;
        break;
    default:
        break;
    }
    // Set on the graph and on its drawing world, so the shape shows whichever of the two is under
    // the mouse.
    Graph2D->setCursor(shape);
    Graph2D->DrawingWorld()->setCursor(shape);
}

// Stores the shown ranges and spans as the base for ZoomStep and the mouse drags. Every drag
// measures from this view, not from the last move. The zoom factor goes back to 1, so zoom steps
// count from here.
void TFrame2DChart::RememberView()
{
    m_memory.X0 = XAxis()->Start();
    m_memory.X1 = XAxis()->Stop();
    m_memory.Y0 = YAxis()->Start();
    m_memory.Y1 = YAxis()->Stop();
    m_memory.W = m_memory.X1 - m_memory.X0;
    m_memory.H = m_memory.Y1 - m_memory.Y0;
    m_zoomFactor = 1.0;
}

// Refuses a reversed, empty or non-finite range and leaves the axis as it was. For example, start
// 5 and stop 5 gives false. A good range goes through SetZoomRange.
bool TFrame2DChart::SetRangeChecked(TRtAxis* axis, double start, double stop)
{
    if (!(start < stop) || !std::isfinite(start) || !std::isfinite(stop))
        return false;
    axis->SetZoomRange(start, stop);
    return true;
}

// Zooms around the remembered view. Each side moves in by (factor − 1) × span. With X from 0 to
// 10, a factor of 1.1 gives a margin of 1 and a range from 1 to 9. A factor below 1 moves the
// sides out.
void TFrame2DChart::ZoomStep(bool in)
{
    const double previous = m_zoomFactor;
    m_zoomFactor += in ? kZoomStep : -kZoomStep;
    const double bx = m_memory.W * m_zoomFactor - m_memory.W;
    const double by = m_memory.H * m_zoomFactor - m_memory.H;
    const double xs = m_memory.X0 + bx, xe = m_memory.X1 - bx;
    const double ys = m_memory.Y0 + by, ye = m_memory.Y1 - by;
    // Refused once the sides meet or cross. With a span of 10, a factor of 1.5 moves each side in
    // by 5, so start and stop are both 5.
    if (!(xs < xe) || !(ys < ye)) {
        // Refused: the next click starts again from the last good factor.
        m_zoomFactor = previous;
        return;
    }
    // Both ranges passed the order test above, so SetRangeChecked can only refuse non-finite
    // values here.
    SetRangeChecked(XAxis(), xs, xe);
    SetRangeChecked(YAxis(), ys, ye);
}

// With a selection, zooms to the selected rectangle; otherwise fits the axes to all the data.
void TFrame2DChart::ShowAll()
{
    if (Graph2D->SelectVisible) {
        const QRect r = Graph2D->SelectionRect;
        const double xs = XAxis()->PixelToValue(r.left()), xe = XAxis()->PixelToValue(r.right());
        // Pixel rows grow downwards, so the bottom edge gives the lower Y value. The min and max
        // below keep the result right either way.
        const double ys = YAxis()->PixelToValue(r.bottom()), ye = YAxis()->PixelToValue(r.top());
        // The values are taken from the rectangle before clearing it, because it is in pixels of
        // the view about to change.
        ClearSelection();
        // A selection with no width leaves X as it is; the same test follows for Y.
        if (xs != xe) {
            XAxis()->SetStart(std::min(xs, xe));
            XAxis()->SetStop(std::max(xs, xe));
        }
        if (ys != ye) {
            YAxis()->SetStart(std::min(ys, ye));
            YAxis()->SetStop(std::max(ys, ye));
        }
        // The zoomed view becomes the base for later zoom steps and drags.
        RememberView();
        return;
    }
    FitToData();
}

// Fits each axis to the finite data of the series drawn on it, with a margin, and makes the result
// the remembered view.
void TFrame2DChart::FitToData()
{
    // The bounds start inverted, so the first finite value sets both. If no finite value is found,
    // lo stays above hi and fit leaves the axis alone.
    constexpr double inf = std::numeric_limits<double>::infinity();
    double x0 = inf, x1 = -inf, y0 = inf, y1 = -inf;
    auto grow = [](TRtCustomRealVector* v, double& lo, double& hi) {
        if (v)
            WidenToFiniteValues(*v, lo, hi);
    };
    // Only series drawn on this frame's X axis count towards X, and the same holds for Y.
    for (TRtSeries* series : Graph2D->SeriesList()) {
        if (series->XAxis() == XAxis())
            grow(series->XData(), x0, x1);
        // A line on an axis of its own at the right does not scale the left one.
        if (series->YAxis() == YAxis())
            grow(series->YData(), y0, y1);
    }
    // The data and a twentieth of their span at each end, so that no point sits on
    // the frame; the origin is not pulled in.
    auto fit = [](TRtAxis* axis, double lo, double hi) {
        // A single distinct value (lo equal to hi) or no data at all leaves the axis untouched
        // rather than setting a zero span.
        if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
            return;
        // With data from 0 to 100 and a margin of a twentieth, the axis runs from −5 to 105.
        const double margin = kRtAutoMargin * (hi - lo);
        axis->SetStart(lo - margin);
        axis->SetStop(hi + margin);
    };
    fit(XAxis(), x0, x1);
    fit(YAxis(), y0, y1);
    // After a fit, zoom steps start from the fitted view.
    RememberView();
}

// Removes the selection. A fit that followed the selection stops following, the rectangle is
// hidden and repainted, and the statistics bar is emptied.
void TFrame2DChart::ClearSelection()
{
    m_fitFollowsSelection = false;
    Graph2D->SelectVisible = false;
    Graph2D->DrawingWorld()->Invalidate();
    Graph2D->update();
    Graph2D->DrawingWorld()->update();
    UpdateSelectionStats(false, 0, 0);
}

// Runs on every drag step that creates or moves the selection. It repaints the rectangle and
// recomputes the statistics over its X span. While the active fit follows the selection, the fit
// is redone over the new span.
void TFrame2DChart::SelectionRefresh()
{
    Graph2D->DrawingWorld()->Invalidate();
    Graph2D->DrawingWorld()->update();
    const QRect r = Graph2D->SelectionRect;
    const double from = XAxis()->PixelToValue(r.left()), to = XAxis()->PixelToValue(r.right());
    UpdateSelectionStats(true, from, to);
    // FitRangeChanged is called only when a fit is marked, follows the selection and RefitOnRange
    // reports that it refitted.
    if (m_fitFollowsSelection && ActiveFit() >= 0 && RefitOnRange(*m_manager, m_activeFit, from, to))
        FitRangeChanged();
    // RefitAll runs here, so the selection branches of GraphMouseMove return without calling it
    // again.
    RefitAll();
}

// Builds one status line for a series: its caption, then maximum, minimum, difference and mean of
// the Y values whose X lies in [xFrom, xTo], both ends included. For Y values 2, 5 and 3 this
// gives max 5, min 2, difference 3 and mean 3.3333. With no point in range it returns an empty
// string, which callers skip.
QString TFrame2DChart::SeriesRangeStats(TRtSeries* series, const QString& yKey, const QString& yUnit, double xFrom,
                                        double xTo) const
{
    if (!series || !series->XData() || !series->YData())
        return {};
    const TRtCustomRealVector& x = *series->XData();
    const TRtCustomRealVector& y = *series->YData();
    const int n = std::min(x.Count(), y.Count());
    double maxY = 0, minY = 0, sum = 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const double xv = x.GetValue(i);
        const double yv = y.GetValue(i);
        // Empty values have no place in the figures.
        if (!(xv >= xFrom && xv <= xTo) || std::isnan(yv))
            continue;
        // The first counted point sets both the maximum and the minimum; later points only widen
        // them.
        if (count == 0 || yv > maxY)
            maxY = count == 0 ? yv : std::max(maxY, yv);
        if (count == 0 || yv < minY)
            minY = count == 0 ? yv : std::min(minY, yv);
        sum += yv;
        ++count;
    }
    if (count == 0)
        return {};
    // The format comes from the Y key, so counts and measured values can show different decimals.
    const QString format = ZeroFormat(m_workbook, yKey);
    const TLanguageTexts& t = LangTexts();
    // Each figure is formatted, passed through ShownNumber and followed by the unit.
    auto f = [&](double v) { return ShownNumber(FormatFloat(format, v)) + yUnit; };
    return series->Caption() + QStringLiteral(" (") + t.UFrameGraph2D_Max_Num + f(maxY) + QLatin1Char(' ') +
           t.UFrameGraph2D_Min_Num + f(minY) + QLatin1Char(' ') + t.UFrameGraph2D_DIff + f(maxY - minY) +
           QLatin1Char(' ') + t.UFrameGraph2D_Aver_Num + f(sum / count) + QLatin1Char(')');
}

// Rebuilds the statistics bar. Everything is cleared first, so a call with show set to false just
// empties it. With show set, it collects one line per data series that has points in the X span.
void TFrame2DChart::UpdateSelectionStats(bool show, double xFrom, double xTo)
{
    pnlStat->clear();
    pnlStat->setToolTip(QString());
    // Tag is the index of the line shown, which StatClick steps through.
    pnlStat->Tag = 0;
    m_statLines.clear();
    if (!show || !m_manager)
        return;
    // Slots are scanned in order, so the line shown first belongs to the lowest slot with points
    // in range.
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        TRtDataSeries* series = m_manager->DataSeriesOf(slot);
        if (!series)
            continue;
        const TSerieSetting& r = m_manager->Setting(slot);
        const QString line = SeriesRangeStats(series, r.YKey, r.YUnit, xFrom, xTo);
        if (!line.isEmpty())
            m_statLines.append(QLatin1Char(' ') + line);
    }
    if (m_statLines.isEmpty())
        return;
    // The bar is one line high: it shows the first line, the hint all of them.
    pnlStat->setText(m_statLines.first());
    pnlStat->setToolTip(m_statLines.join(QLatin1Char('\n')));
}

// Each click shows the next statistics line, wrapping round. With three lines the index goes 0, 1,
// 2, then back to 0.
void TFrame2DChart::StatClick()
{
    // With no lines there is nothing to step through, so the bar is kept empty.
    if (m_statLines.isEmpty()) {
        pnlStat->clear();
        pnlStat->Tag = 0;
        return;
    }
    pnlStat->Tag = pnlStat->Tag + 1;
    if (pnlStat->Tag >= m_statLines.size())
        pnlStat->Tag = 0;
    pnlStat->setText(m_statLines.at(pnlStat->Tag));
}

// Deletes the points of chosen plain series whose X lies in the selection's X span. Everything
// removed is kept as one undo step.
void TFrame2DChart::DeletePoints()
{
    // Needs a selection; the user is told so instead of nothing happening.
    if (!Graph2D->SelectVisible) {
        ShowWarning(LangTexts().USelectDeletePoints);
        return;
    }
    const QRect r = Graph2D->SelectionRect;
    const double from = XAxis()->PixelToValue(r.left());
    const double to = XAxis()->PixelToValue(r.right());
    QList<int> candidates;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
        if (m_manager->IsPlainSeries(slot))
            candidates.append(slot);
    QList<int> chosen;
    // A single candidate is used without asking. With none, the list stays empty and the function
    // returns below.
    if (candidates.size() == 1) {
        chosen = candidates;
    } else if (candidates.size() > 1) {
        TFrmLineList chooser(this);
        for (int slot : candidates) {
            const TSerieSetting& s = m_manager->Setting(slot);
            chooser.AddLine(s.Name + QStringLiteral(" (X: ") + s.XName + QStringLiteral("  Y: ") + s.YName +
                                QLatin1Char(')'),
                            slot);
        }
        // Cancelling the chooser deletes nothing.
        if (ExecModal(chooser) != QDialog::Accepted)
            return;
        chosen = chooser.CheckedValues();
    }
    TDeletion deletion;
    for (int slot : chosen) {
        // Series with no points in range give an empty record, which is not kept.
        TSerieManager::TDeletedPoints deleted = m_manager->DeletePointsInRange(slot, from, to);
        if (!deleted.Empty())
            deletion.Series.push_back(std::move(deleted));
    }
    if (deletion.Series.empty())
        return;
    // The stamp shares its counter with freehand points, so Undo can tell which came last.
    deletion.Stamp = ++m_actionStamp;
    m_deletions.push_back(std::move(deletion));
    // Deleted from the line, so from the line's data table too; the measured rows
    // (the experiment's table) stay as they were measured.
    ControllerPointsChanged();
    // The statistics are recomputed so that they no longer count the removed points.
    RefreshSelectionStats();
}

// Undoes the newest deletion only: last in, first out. It returns false when there is none.
bool TFrame2DChart::UndoDeletion()
{
    if (m_deletions.empty())
        return false;
    const TDeletion deletion = std::move(m_deletions.back());
    m_deletions.pop_back();
    // Each series of that deletion gets its removed points back.
    for (const TSerieManager::TDeletedPoints& deleted : deletion.Series)
        TSerieManager::RestorePoints(deleted);
    ControllerPointsChanged();
    RefreshSelectionStats();
    return true;
}

// Recomputes the statistics for the selection still shown. It does nothing when there is no
// selection.
void TFrame2DChart::RefreshSelectionStats()
{
    if (!Graph2D->SelectVisible)
        return;
    const QRect r = Graph2D->SelectionRect;
    UpdateSelectionStats(true, XAxis()->PixelToValue(r.left()), XAxis()->PixelToValue(r.right()));
}

// ---- mouse

bool TFrame2DChart::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the graph, its drawing world, the axes and Panel1. Key presses on the graph go to
    // GraphKey, and mouse events from the graph widgets are turned into graph coordinates and sent
    // to the mouse handlers.
    const QEvent::Type type = event->type();
    // A resize is only noted, not consumed, so Panel1 still lays itself out.
    if (watched == Panel1 && type == QEvent::Resize)
        FitControllerWidth();
    // Keys the graph handles stop here; others go on to the default handling.
    if (type == QEvent::KeyPress && watched == Graph2D) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (GraphKey(key->key(), key->modifiers()))
            return true;
    }
    // Below this point only mouse presses, moves and releases are handled.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Mouse events are taken only from the graph, its drawing world and the two axes.
    if (!widget || (widget != Graph2D && widget != Graph2D->DrawingWorld() && widget != XAxis() && widget != YAxis()))
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Positions from the child widgets are mapped into Graph2D's coordinates, so every handler
    // works in one pixel frame.
    const QPoint at =
        widget == Graph2D ? mouse->position().toPoint() : widget->mapTo(Graph2D, mouse->position().toPoint());
    if (type == QEvent::MouseButtonPress) {
        // A right press is passed on outside the hand-line editor, so the context menu still
        // works. In the editor, a right press deletes the point under the mouse.
        if (mouse->button() == Qt::RightButton && m_mode != tmEditHand)
            return QWidget::eventFilter(watched, event);
        GraphMouseDown(at, mouse->button(), watched);
    } else if (type == QEvent::MouseMove) {
        // Moves are always consumed. Without a button down they drive the hover read-outs.
        GraphMouseMove(at, m_pressed);
    } else {
        // A release whose press was not seen here is passed on untouched.
        if (!m_pressed)
            return QWidget::eventFilter(watched, event);
        // Decided from the mode and button at release, before GraphMouseUp runs.
        const bool click = m_mode == tmPlaceMarker && mouse->button() == Qt::LeftButton;
        GraphMouseUp(at);
        if (click)
            GraphClick(at);
    }
    // Every mouse event handled above is consumed, so the widgets underneath do not also react.
    return true;
}

// Starts a drag. It records where it began, takes the view as the base for the drag, and prepares
// whatever the mode needs. A bound of the active fit, an axis press, prediction, freehand drawing,
// moving or scaling a hand line, and editing a vertex each get their own set-up.
void TFrame2DChart::GraphMouseDown(QPoint at, Qt::MouseButton button, QObject* source)
{
    // The press point, the last move point and the remembered view are the bases that
    // GraphMouseMove measures from.
    m_pressed = true;
    m_pressPos = at;
    m_lastMovePos = at;
    RememberView();
    // A bound of the marked fit is taken before any tool.
    m_boundDrag = button == Qt::LeftButton && (m_mode == tmPointer || m_mode == tmSelect || m_mode == tmMoveSelection)
                      ? FitBoundAt(at)
                      : -1;
    // A grabbed fit bound takes the whole drag; no tool set-up runs.
    if (m_boundDrag >= 0)
        return;
    // A new selection lets go of the fit made on the old one.
    if (m_mode == tmSelect)
        m_fitFollowsSelection = false;
    // The axes lie above the drawing world and take their own presses.
    if (m_axisDragAllowed && source && source == XAxis())
        SetMode(tmXAxisDrag);
    else if (m_axisDragAllowed && source && source == YAxis())
        SetMode(tmYAxisDrag);
    // Prediction handles its own press and nothing else runs.
    if (m_mode == tmPredict) {
        predictionPress(at);
        return;
    }
    // The first freehand point is where the press landed. From then on the timer appends the
    // pointer's value at each tick.
    if (m_drawing) {
        m_drawX = XAxis()->PixelToValue(at.x());
        m_drawY = YAxis()->PixelToValue(at.y());
        tmrDrawByHand->start();
    }
    // The hand line's points are copied at the press. Each move then applies its offset to these
    // copies, so offsets do not add up over the moves.
    if ((m_mode == tmMoveHand || m_mode == tmScaleHand) && m_manager && m_manager->CurrentHandLine()) {
        TRtSeries* line = m_manager->CurrentHandLine();
        m_savedX.clear();
        m_savedY.clear();
        // The least values start at 0, so they end as min(0, smallest value). Values 3 and 5 give
        // 0, and values −2 and 4 give −2.
        m_leastX = 0;
        m_leastY = 0;
        if (line->XData())
            for (int i = 0; i < line->XData()->Count(); ++i) {
                m_savedX.push_back(line->XData()->GetValue(i));
                m_leastX = std::min(m_leastX, m_savedX.back());
            }
        if (line->YData())
            for (int i = 0; i < line->YData()->Count(); ++i) {
                m_savedY.push_back(line->YData()->GetValue(i));
                m_leastY = std::min(m_leastY, m_savedY.back());
            }
    }
    // Editing starts only if some used slot holds a hand-drawn line.
    if (m_mode == tmEditHand && m_manager) {
        bool anyHand = false;
        for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
            anyHand = anyHand || (m_manager->IsUsed(slot) && m_manager->Setting(slot).HandDrawn);
        if (!anyHand)
            return;
        // The old edit target is dropped before the hit test chooses a new one.
        m_manager->EditedLine = nullptr;
        m_manager->EditedIndex = -1;
        // A hit on a segment inserts a new vertex, so a plain left press on a line adds a point
        // there.
        const THandHit hit = HitTestHandLine(at.x(), at.y());
        // A right press on an existing vertex deletes it from both vectors. The edit target and
        // the red point marker go with it.
        if (hit.Hit && hit.OnPoint && button == Qt::RightButton) {
            if (TRtRealVector* v = RealVector(hit.Line->XData()); v && hit.Index < v->Count())
                v->Delete(hit.Index);
            if (TRtRealVector* v = RealVector(hit.Line->YData()); v && hit.Index < v->Count())
                v->Delete(hit.Index);
            m_manager->EditedLine = nullptr;
            m_manager->EditedIndex = -1;
            if (m_manager->PointMarker) {
                RemoveSeriesAndRefresh(m_manager->PointMarker->Tag());
                m_manager->PointMarker = nullptr;
            }
        }
    }
}

// Handles hover without a button and drags with one. Drags measure from the press point against
// the view remembered at the press, so the result depends only on the total movement. Cases that
// change the view or a line end in RefitAll.
void TFrame2DChart::GraphMouseMove(QPoint at, bool pressed)
{
    TRtAxis* xa = XAxis();
    TRtAxis* ya = YAxis();
    // Without a button: the coordinate read-out in pointer mode, the switch between drawing and
    // moving a selection, and the live tangent.
    if (!pressed) {
        if (m_mode == tmPointer) {
            // The value under the mouse, with four decimals.
            pnlXY->setText(ShownNumber(
                QStringLiteral("X:") + FloatToStrF(xa->PixelToValue(at.x()), TFloatFormat::ffFixed, 4, 4) +
                QStringLiteral(" Y:") + FloatToStrF(ya->PixelToValue(at.y()), TFloatFormat::ffFixed, 4, 4)));
        } else if (m_mode == tmSelect) {
            const QRect r = Graph2D->SelectionRect;
            // Hovering inside the selection switches to moving it and leaving switches back.
            // SetMode swaps the cross cursor for the arrow.
            if (Graph2D->SelectVisible && at.x() >= r.left() && at.x() <= r.right() && at.y() >= r.top() &&
                at.y() <= r.bottom())
                SetMode(tmMoveSelection);
        } else if (m_mode == tmMoveSelection) {
            const QRect r = Graph2D->SelectionRect;
            if (!(at.x() >= r.left() && at.x() <= r.right() && at.y() >= r.top() && at.y() <= r.bottom()))
                SetMode(tmSelect);
        } else if (m_mode == tmTangent) {
            UpdateTangent(at);
        }
        return;
    }
    // A grabbed fit bound follows the mouse whatever the mode.
    if (m_boundDrag >= 0) {
        DragFitBound(at);
        return;
    }
    // Offsets from the press point, not from the last move.
    const int dx = at.x() - m_pressPos.x();
    const int dy = at.y() - m_pressPos.y();
    // At least one pixel, so a collapsed widget cannot cause a division by zero.
    const double W = std::max(1, Graph2D->width());
    const double H = std::max(1, Graph2D->height());
    const TViewMemory& m = m_memory;
    switch (m_mode) {
    case tmDragZoom:
    case tmXAxisDrag:
    case tmYAxisDrag: {
        // Dragging right narrows X and dragging down widens Y. With a widget 500 px wide, a span
        // of 10 and dx = 50, each X side moves in by 1. SetRangeChecked refuses once the sides
        // would cross.
        const double b = dx * m.W / W;
        const double c = dy * m.H / H;
        // An axis drag changes only its own axis.
        if (m_mode != tmYAxisDrag)
            SetRangeChecked(xa, m.X0 + b, m.X1 - b);
        if (m_mode != tmXAxisDrag)
            SetRangeChecked(ya, m.Y0 - c, m.Y1 + c);
        break;
    }
    case tmPan:
    case tmMoveH:
    case tmMoveV: {
        if (m_mode != tmMoveV) {
            // Shifts the range by the value distance between the press and the mouse and keeps the
            // remembered span, so the zoom does not change while panning.
            const double start = m.X0 + (xa->PixelToValue(m_pressPos.x()) - xa->PixelToValue(at.x()));
            xa->SetStart(start);
            xa->SetStop(start + m.W);
        }
        if (m_mode != tmMoveH) {
            const double start = m.Y0 + (ya->PixelToValue(m_pressPos.y()) - ya->PixelToValue(at.y()));
            ya->SetStart(start);
            ya->SetStop(start + m.H);
        }
        break;
    }
    case tmSelect:
        // The rectangle runs from the press point to the mouse. The return skips RefitAll because
        // SelectionRefresh already ran it.
        Graph2D->SelectVisible = true;
        Graph2D->SelectedColor = kSelectedColor;
        Graph2D->SetSelectRect(m_pressPos, at);
        SelectionRefresh();
        return;
    case tmMoveSelection: {
        QRect r = Graph2D->SelectionRect;
        // Moves by the step since the last move, not since the press. Only the left and top edges
        // are held at 0.
        r.translate(at - m_lastMovePos);
        if (r.left() < 0)
            r.moveLeft(0);
        if (r.top() < 0)
            r.moveTop(0);
        Graph2D->SelectVisible = true;
        Graph2D->SetSelectRect(r.topLeft(), r.bottomRight());
        m_lastMovePos = at;
        SelectionRefresh();
        return;
    }
    case tmDraw:
        // Only the target is updated here; HandTimerTick appends it at its own pace.
        m_drawX = xa->PixelToValue(at.x());
        m_drawY = ya->PixelToValue(at.y());
        return;
    case tmPredict:
        predictionMove(at);
        return;
    case tmTangent:
        UpdateTangent(at);
        return;
    case tmBoxZoom:
        // The band only shows the box. The zoom happens on release.
        m_overlay->ShowBand(BoxOf(m_pressPos, at));
        return;
    case tmEditHand:
        // The chosen vertex follows the mouse, and the one-point red marker moves with it.
        if (m_manager && m_manager->EditedLine && m_manager->EditedIndex >= 0) {
            TRtSeries* line = m_manager->EditedLine.data();
            const double vx = xa->PixelToValue(at.x()), vy = ya->PixelToValue(at.y());
            if (line->XData() && m_manager->EditedIndex < line->XData()->Count())
                line->XData()->SetValue(m_manager->EditedIndex, vx);
            if (line->YData() && m_manager->EditedIndex < line->YData()->Count())
                line->YData()->SetValue(m_manager->EditedIndex, vy);
            if (TRtDataSeries* marker = m_manager->PointMarker.data();
                marker && marker->XData() && marker->XData()->Count() > 0) {
                marker->XData()->SetValue(0, vx);
                marker->YData()->SetValue(0, vy);
            }
        }
        break;
    case tmMoveHand:
        if (TRtSeries* line = m_manager ? m_manager->CurrentHandLine() : nullptr) {
            // A zero pixel offset gives exactly 0, so a purely vertical drag leaves the X values
            // exactly as saved.
            const double DX = dx == 0 ? 0 : xa->PixelToValue(at.x()) - xa->PixelToValue(m_pressPos.x());
            const double DY = dy == 0 ? 0 : ya->PixelToValue(at.y()) - ya->PixelToValue(m_pressPos.y());
            // Offsets are added to the copies taken at the press, not to the values already moved.
            for (size_t i = 0; i < m_savedX.size() && i < m_savedY.size(); ++i) {
                line->XData()->SetValue(static_cast<int>(i), m_savedX[i] + DX);
                line->YData()->SetValue(static_cast<int>(i), m_savedY[i] + DY);
            }
        }
        break;
    case tmScaleHand:
        if (TRtSeries* line = m_manager ? m_manager->CurrentHandLine() : nullptr) {
            // The drag is taken as a fraction of the widget size, and points stretch away from the
            // least value. With a 400 px widget and dx = 100, sx is 0.25, so x = 10 with a least X
            // of 0 becomes 12.5. Dragging up stretches Y.
            const double sx = dx / W, sy = dy / H;
            for (size_t i = 0; i < m_savedX.size() && i < m_savedY.size(); ++i) {
                line->XData()->SetValue(static_cast<int>(i), m_savedX[i] + (m_savedX[i] - m_leastX) * sx);
                line->YData()->SetValue(static_cast<int>(i), m_savedY[i] - (m_savedY[i] - m_leastY) * sy);
            }
        }
        break;
    default:
        break;
    }
    // Fits are redone after view or line changes. The cases that return early skip this.
    RefitAll();
}

// Ends a drag. A fit bound, prediction or box zoom finishes on its own and returns. Otherwise axis
// drags restore the old mode, vertex editing and move or scale state are cleared, and the view is
// remembered as the new base.
void TFrame2DChart::GraphMouseUp(QPoint at)
{
    m_pressed = false;
    // The bound takes the release point as its final place.
    if (m_boundDrag >= 0) {
        DragFitBound(at);
        m_boundDrag = -1;
        return;
    }
    if (m_mode == tmPredict) {
        predictionRelease();
        return;
    }
    if (m_mode == tmBoxZoom) {
        // The box from press to release becomes the new view.
        BoxZoom(BoxOf(m_pressPos, at));
        return;
    }
    // An axis drag is a mode only for the length of a press, so the mode before it comes back.
    if ((m_mode == tmXAxisDrag || m_mode == tmYAxisDrag) && m_axisDragAllowed)
        RestoreMode();
    // Releasing ends the vertex edit and removes the red marker series.
    if (m_mode == tmEditHand && m_manager && m_manager->EditedIndex >= 0) {
        m_manager->EditedLine = nullptr;
        m_manager->EditedIndex = -1;
        if (m_manager->PointMarker) {
            RemoveSeriesAndRefresh(m_manager->PointMarker->Tag());
            m_manager->PointMarker = nullptr;
        }
    }
    // The copies are needed only during one drag.
    if (m_mode == tmMoveHand || m_mode == tmScaleHand) {
        m_savedX.clear();
        m_savedY.clear();
    }
    // Drawing stays on, so the next press goes on adding points; only the sampling stops.
    if (m_drawing)
        tmrDrawByHand->stop();
    // After any pan or zoom, the view reached becomes the base for the next drag and zoom step.
    RememberView();
}

// A completed left click in marker mode places a marker at that point.
void TFrame2DChart::GraphClick(QPoint at)
{
    if (m_mode == tmPlaceMarker)
        PlaceMarkerAt(at);
}

// ---- cross-hair and caption markers

void TFrame2DChart::CrossHairMoved()
{
    // Shows the cross-hair's values. While it is dragged, its stored X and Y lag behind, so the
    // value is read from the drag position plus the hot spot.
    double x = RtCrossLine->X(), y = RtCrossLine->Y();
    if (RtCrossLine->Dragging()) {
        const QPoint pixel = RtCrossLine->DragPosition() + RtCrossLine->HotSpot();
        x = XAxis()->PixelToValue(pixel.x());
        y = YAxis()->PixelToValue(pixel.y());
    }
    // Fixed four decimals, whatever the workbook's formats.
    pnlXY->setText(ShownNumber(QStringLiteral("X:") + FormatFloat(QStringLiteral("0.0000"), x) +
                               QStringLiteral("  Y:") + FormatFloat(QStringLiteral("0.0000"), y)));
}

// Asks for a caption and, if accepted, places a caption marker at the clicked values. Clicking a
// marker selects it and double-clicking edits it.
void TFrame2DChart::PlaceMarkerAt(QPoint at)
{
    // The marker goes where the user clicked, not where the mouse is after the editor.
    const double x = XAxis()->PixelToValue(at.x());
    // Values are taken before the modal editor opens, while the axes still match the click.
    const double y = YAxis()->PixelToValue(at.y());
    {
        // The marker is made only when the editor is accepted.
        TFrmMarkerEditor editor(this);
        if (ExecModal(editor) == QDialog::Accepted) {
            auto* marker = new TCaptionMarker(Graph2D, this);
            marker->setObjectName(UniqueComponentName(this, QStringLiteral("Marker")));
            marker->SetXAxis(XAxis());
            marker->SetYAxis(YAxis());
            marker->SetCaptionFont(editor.edtCaption->font());
            marker->SetCaption(editor.edtCaption->text());
            marker->LineStyle()->SetColor(FromQColor(editor.CaptionColor()));
            // The arrow angle is fixed at 45 for every new marker.
            marker->SetArrowAngle(45);
            marker->SetX(x);
            marker->SetY(y);
            marker->OnClick = [this](TCaptionMarker* m) { SelectCaptionMarker(m); };
            marker->OnDoubleClick = [this](TCaptionMarker* m) { EditCaptionMarker(m); };
            marker->show();
            // Positioned after show, so the values just set are turned into pixels.
            marker->UpdatePosition();
            marker->raise();
        }
    }
    // Back to the pointer whether or not a marker was made, so each marker needs its own button
    // press.
    SetMode(tmPointer);
}

// Marks one caption marker as selected by drawing it at width 2. The one selected before goes back
// to width 1.
void TFrame2DChart::SelectCaptionMarker(TCaptionMarker* marker)
{
    if (!marker)
        return;
    if (m_selectedMarker)
        m_selectedMarker->LineStyle()->SetWidth(1);
    m_selectedMarker = marker;
    marker->LineStyle()->SetWidth(2);
}

void TFrame2DChart::EditCaptionMarker(TCaptionMarker* marker)
{
    SelectCaptionMarker(marker);
    if (!marker)
        return;
    // The marker can be deleted while the dialog runs; the guard turns null, and then nothing is
    // written back.
    QPointer<TCaptionMarker> guard(marker);
    TFrmMarkerEditor editor(this);
    editor.LoadFrom(marker->Caption(), marker->CaptionFont(), ToQColor(marker->LineStyle()->Color()));
    if (ExecModal(editor) != QDialog::Accepted || !guard)
        return;
    marker->SetCaptionFont(editor.edtCaption->font());
    marker->SetCaption(editor.edtCaption->text());
    marker->LineStyle()->SetColor(FromQColor(editor.CaptionColor()));
}

void TFrame2DChart::DeleteSelectedMarker()
{
    // With no marker selected this deletes a null pointer, which does nothing.
    delete m_selectedMarker.data();
    m_selectedMarker = nullptr;
}

// ---- hand lines

void TFrame2DChart::BeginHandLine()
{
    // Creates an empty hand-drawn series as the target for freehand points and for the move, scale
    // and undo tools.
    if (!m_manager)
        return;
    TSerieSetting record;
    record.HandDrawn = true;
    record.Parent = -99;
    int n = 1;
    // The first free name is taken, e.g. suffix 1, then 2; the search stops at 9999.
    while (n < 9999 &&
           m_manager->NameExists(LangTexts().UFrameGraph2D_HandLine + QLatin1Char(' ') + QString::number(n)))
        ++n;
    record.Name = LangTexts().UFrameGraph2D_HandLine + QLatin1Char(' ') + QString::number(n);
    record.TableAllowed = true;
    record.SetAllRights(true);
    record.RightOverlay = false;
    // Without a free slot no series is made and drawing is turned off, so the timer adds nothing.
    const TNewDataSeries made = m_manager->AddDataSeries(record, true);
    if (!made.Made()) {
        // No slot: no line to draw into.
        m_drawing = false;
        return;
    }
    // The vectors start empty, so the first timer tick gives the first point.
    made.X->Clear();
    made.Y->Clear();
    TRtDataSeries* series = made.Series;
    // Tag holds the slot, which EndHandLine uses to remove the line again.
    series->SetTag(made.Slot);
    series->SetCaption(record.Name);
    auto* random = QRandomGenerator::global();
    // Random colours for line and points, kept within non-negative int.
    series->LineStyle()->SetColor(static_cast<int>(random->bounded(0x7FFFFFFF)));
    series->LineStyle()->SetVisible(true);
    series->LineStyle()->SetStyle(TRtLineStyle::psSolid);
    series->LineStyle()->SetWidth(1);
    series->PointStyle()->SetColor(static_cast<int>(random->bounded(0x7FFFFFFF)));
    series->PointStyle()->SetVisible(true);
    series->PointStyle()->SetSize(1);
    series->SetXAxis(XAxis());
    series->SetYAxis(YAxis());
    series->SetXData(made.X);
    series->SetYData(made.Y);
    // The new line becomes both Undo's target and the manager's current hand line, which the timer
    // and the move and scale tools use.
    m_undoTarget = series;
    m_manager->SetCurrentHandLineSeries(series);
}

// Ends freehand drawing. A line that got no points is removed, so a press without drawing leaves
// no empty series.
void TFrame2DChart::EndHandLine()
{
    if (m_manager) {
        TRtSeries* line = m_manager->CurrentHandLine();
        if (line && (!line->XData() || line->XData()->Count() == 0)) {
            const int slot = line->Tag();
            m_manager->SetCurrentHandLineSeries(nullptr);
            RemoveSeriesAndRefresh(slot);
        }
    }
    m_drawing = false;
    tmrDrawByHand->stop();
}

// Appends the pointer's value to the current hand line while drawing. It does nothing if the value
// has not changed, so holding still adds no copies.
void TFrame2DChart::HandTimerTick()
{
    TRtSeries* line = m_manager ? m_manager->CurrentHandLine() : nullptr;
    if (!line || !m_drawing || !line->XData() || !line->YData())
        return;
    // The first point is always added, even if it equals the last point of an earlier line.
    if (line->XData()->Count() > 0 && m_drawX == m_lastX && m_drawY == m_lastY)
        return;
    line->XData()->Add(m_drawX);
    line->YData()->Add(m_drawY);
    // Stamped so Undo can compare it with the newest deletion.
    m_handStamp = ++m_actionStamp;
    m_lastX = m_drawX;
    m_lastY = m_drawY;
}

void TFrame2DChart::Undo()
{
    // The later of the last deletion and the last point drawn by hand goes first.
    if (!m_deletions.empty() && (!m_undoTarget || m_deletions.back().Stamp > m_handStamp)) {
        UndoDeletion();
        return;
    }
    // Otherwise the step undone belongs to the hand-drawn line.
    TRtSeries* target = m_undoTarget.data();
    if (!target)
        return;
    TRtRealVector* x = RealVector(target->XData());
    TRtRealVector* y = RealVector(target->YData());
    // A line with no points has nothing left to undo, so the target is dropped.
    if (!x || !y || x->Count() == 0 || y->Count() == 0) {
        m_undoTarget = nullptr;
        return;
    }
    if (x->Count() > 1 && y->Count() > 1) {
        x->Delete(x->Count());
        y->Delete(y->Count());
    } else if (x->Count() == 1 && y->Count() == 1) {
        x->Delete(x->Count());
        y->Delete(y->Count());
        Button(QStringLiteral("sbNone"))->click();
        m_undoTarget = nullptr;
    }
}

// Pixel distance from p to the segment ab. If the angle at a or b is obtuse, the nearest point is
// that end. Otherwise it is the height of the triangle found by Heron's formula. For p = (0,3), a
// = (−4,0), b = (4,0): da = db = 5, g = 8, s = 9, area = 12, and the result is 2·12/8 = 3.
double TFrame2DChart::PointSegmentDistance(QPointF p, QPointF a, QPointF b)
{
    auto dist = [](QPointF u, QPointF v) { return std::hypot(u.x() - v.x(), u.y() - v.y()); };
    const double da = dist(p, a), db = dist(p, b), g = dist(a, b);
    if (db > std::sqrt(da * da + g * g))
        return da;
    if (da > std::sqrt(db * db + g * g))
        return db;
    // Near right angles at an end, the truncated lengths are compared so that rounding still picks
    // that end.
    if (std::trunc(db) == std::trunc(std::sqrt(da * da + g * g)))
        return da;
    if (std::trunc(da) == std::trunc(std::sqrt(db * db + g * g)))
        return db;
    if (g >= 0.0001) {
        const double s = (da + db + g) / 2;
        // fabs keeps a product that rounding made slightly negative from giving NaN.
        const double area = std::sqrt(std::fabs(s * (s - da) * (s - db) * (s - g)));
        return 2 * area / g;
    }
    // When a and b almost coincide there is no usable height, and the larger end distance is used.
    return std::max(da, db);
}

// Finds where the mouse meets a hand-drawn line, within 5 pixels. A vertex hit selects that
// vertex. A segment hit inserts a new vertex at the mouse and selects it. The first line hit wins.
// The hit becomes the manager's edit target, and the red marker gets its value.
TFrame2DChart::THandHit TFrame2DChart::HitTestHandLine(int mx, int my)
{
    THandHit hit;
    if (!m_manager)
        return hit;
    const QPointF mouse(mx, my);
    for (int slot = 0; slot < TSerieManager::kSlots && !hit.Hit; ++slot) {
        if (!m_manager->IsUsed(slot) || !m_manager->Setting(slot).HandDrawn)
            continue;
        TRtSeries* line = m_manager->SeriesOf(slot);
        if (!line || !line->XData() || !line->YData())
            continue;
        TRtRealVector* rx = RealVector(line->XData());
        TRtRealVector* ry = RealVector(line->YData());
        if (!rx || !ry)
            continue;
        TRtRealVector& X = *rx;
        TRtRealVector& Y = *ry;
        const int n = std::min(X.Count(), Y.Count());
        auto pixel = [&](int i) {
            return QPointF(XAxis()->ValueToPixel(X.GetValue(i)), YAxis()->ValueToPixel(Y.GetValue(i)));
        };
        for (int i = 0; i < n; ++i) {
            const QPointF p = pixel(i);
            // Vertices are tried before segments, so a press near a point takes that point rather
            // than adding one.
            if (std::hypot(p.x() - mx, p.y() - my) <= 5) {
                hit = {true, true, i, line};
                break;
            }
        }
        for (int i = 0; !hit.Hit && i + 1 < n; ++i) {
            const QPointF a = pixel(i), b = pixel(i + 1);
            // Only segments whose X span contains the mouse are tried.
            if (!(mx >= std::min(a.x(), b.x()) && mx <= std::max(a.x(), b.x())))
                continue;
            const double d = PointSegmentDistance(mouse, a, b);
            // A distance of exactly 0 does not count as a hit.
            if (d > 0 && d < 5) {
                // The line itself changes here: the new vertex goes between i and i + 1.
                X.Insert(i + 1, XAxis()->PixelToValue(mx));
                Y.Insert(i + 1, YAxis()->PixelToValue(my));
                hit = {true, false, i + 1, line};
            }
        }
    }
    if (hit.Hit) {
        m_manager->EditedLine = hit.Line;
        m_manager->EditedIndex = hit.Index;
        // Made on first need and then reused, so each hit adds one point to the same marker
        // series.
        EnsurePointMarker();
        if (TRtDataSeries* marker = m_manager->PointMarker.data()) {
            marker->XData()->Add(hit.Line->XData()->GetValue(hit.Index));
            marker->YData()->Add(hit.Line->YData()->GetValue(hit.Index));
        }
    }
    return hit;
}

// Creates, once, the series that shows the vertex being edited: a red circle of size 4 with no
// line, kept out of the legend. It stays in the manager until a release or a point deletion
// removes it.
void TFrame2DChart::EnsurePointMarker()
{
    if (!m_manager || m_manager->PointMarker)
        return;
    TSerieSetting record;
    record.SetAllRights(true);
    record.TableAllowed = true;
    const TNewDataSeries made = m_manager->AddDataSeries(record, true);
    if (!made.Made())
        return;
    TRtDataSeries* series = made.Series;
    series->SetTag(made.Slot);
    series->SetCaption(QString());
    series->PointStyle()->SetColor(RtColor::Red);
    series->PointStyle()->SetStyle(TRtPointStyle::SyCircle);
    series->PointStyle()->SetSize(4);
    series->PointStyle()->SetVisible(true);
    series->LineStyle()->SetVisible(false);
    series->LineStyle()->SetStyle(TRtLineStyle::psSolid);
    series->LineStyle()->SetWidth(1);
    series->SetIncludeInLegend(false);
    series->SetXAxis(XAxis());
    series->SetYAxis(YAxis());
    series->SetXData(made.X);
    series->SetYData(made.Y);
    m_manager->PointMarker = series;
}

// ---- dialogs, picture and snapshot

void TFrame2DChart::SetAxisRangeDialog()
{
    TFrmXYRange dialog(this);
    // SetRanges takes Y first, then X.
    dialog.SetRanges(YAxis()->Start(), YAxis()->Stop(), XAxis()->Start(), XAxis()->Stop());
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // Applied one bound at a time, then remembered as the base for zoom steps and drags.
    SetYMin(dialog.ymin->value());
    SetYMax(dialog.ymax->value());
    SetXMin(dialog.xmin->value());
    SetXMax(dialog.xmax->value());
    RememberView();
}

void TFrame2DChart::SaveJpegDialog()
{
    QString file = ChooseSaveFile(this, TFileKind::Picture, tr("保存图像..."),
                                  ExperimentFileName(QStringLiteral("jpg")), QStringLiteral("JPEG (*.jpg)"));
    if (file.isEmpty())
        return;
    // Only a name with no suffix gets ".JPG"; any other suffix is kept, and SaveJpeg writes JPEG
    // regardless.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".JPG");
    // Painted first, so the picture shows the current state.
    Graph2D->repaint();
    SaveJpeg(file);
}

bool TFrame2DChart::SaveJpeg(const QString& fileName)
{
    const QImage picture = GetPicture();
    // An empty picture and a failed write both lead to the same error message, naming the file.
    if (picture.isNull() || !picture.save(fileName, "JPG")) {
        ShowError(LangTexts().UFrameGraph2D_SavePicError + fileName);
        return false;
    }
    return true;
}

// Captures the whole frame, writes it as Snap.bmp in the data folder and sends it with
// SnapshotBlock and SendSnapshotBlock. It returns false if any step fails.
bool TFrame2DChart::Snapshot()
{
    // The folder is joined without a separator, so DataDir is expected to end with one.
    const QString path = Globals().DataDir + QStringLiteral("Snap.bmp");
    // grab() takes the whole frame widget, tool bar and panels included, not only the chart
    // picture used for JPEG.
    const QImage picture = grab().toImage();
    // Written aside and renamed, so that a reader never sees half a picture.
    QSaveFile file(path);
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "BMP") || !file.commit()) {
        ShowError(LangTexts().UFrameGraph2D_SavePicError + path);
        return false;
    }
    const QByteArray block = SnapshotBlock(path);
    // An empty block ends the snapshot without a message and sends nothing.
    if (block.isEmpty())
        return false;
    return SendSnapshotBlock(SnapshotServerName(), block);
}

} // namespace qlx
