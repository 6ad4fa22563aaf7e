// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TExpWindowParts.h"

#include "ui/report/TfReportEditor.h"

#include "TClassViewShare.h"
#include "TExpViewWindowFactory.h"
#include "TLayoutPages.h"
#include "TProjectorMode.h"
#include "TRunBar.h"
#include "TRunControl.h"
#include "TSensorStrip.h"
#include "TfMainExp.h"
#include "engine/core/TLanguageTexts.h"
#include "uExpHelpers.h"
#include "widgets/TWrapLayout.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

namespace qlx {

namespace {
// Makes a named button with the bars' common minimum height of 30. With no `into` layout, the
// caller places it; btnPause and btnHand go into the stacked layout that way.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QBoxLayout* into = nullptr)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(30);
    if (into)
        into->addWidget(b);
    return b;
}

// The timer is only configured (name and interval in milliseconds), not started. The owner deletes
// it with itself.
QTimer* timer(QObject* owner, const char* name, int ms)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    return t;
}

// Gives a fixed-height frame a QHBoxLayout as its own layout. The replay bar later fetches that
// layout back through layout() and casts it.
QFrame* bar(QWidget* parent, const char* name, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFixedHeight(height);
    auto* row = new QHBoxLayout(f);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(4);
    return f;
}

// A bar whose groups of controls go onto a second row when the window is too narrow
// for one (a 1024 x 768 screen, longer texts in English and Russian): no control is
// squeezed below the width its text needs.
QFrame* wrapBar(QWidget* parent, const char* name, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setMinimumHeight(height);
    f->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* rows = new TWrapLayout(f);
    rows->setContentsMargins(4, 1, 4, 1);
    rows->setSpacing(6);
    return f;
}

// Controls that stay together on one row of a wrapping bar.
QHBoxLayout* group(QWidget* bar, const char* name, bool right = false)
{
    auto* g = new QWidget(bar);
    g->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(g);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Precondition: `bar` must come from wrapBar, so that its layout is a TWrapLayout; the cast is
    // not checked. The group's inner row has zero margins, so only the wrap layout spaces the
    // groups.
    auto* rows = static_cast<TWrapLayout*>(bar->layout());
    if (right)
        rows->addRightWidget(g);
    else
        rows->addWidget(g);
    return row;
}
} // namespace

// Builds the window from top to bottom into one column: sensor strip, sheet pages, control bar,
// replay bar. Then come the timers, the context menu and the class view share. The helper objects
// that take *this are made last, after every widget member is set.
TExpWindowParts::TExpWindowParts(TfMainExp& window, const TExperimentHost& host)
    : Window(window)
    , HostTitlePanel(host.TitlePanel)
    , HostExperimentName(host.ExperimentName)
    , HostTitleImage(host.TitleImage)
    , HostSettling(host.Settling)
{
    // The column is installed on the window itself, with no margins or spacing, so the bars meet
    // each other and the window edges.
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Sensor strip.
    PnlSensors = wrapBar(&window, "PnlSensors", 52);
    QHBoxLayout* channels = group(PnlSensors, "SensorChannels");
    // The strip is parented to the group's widget, so it wraps with that group. imgPort is
    // reparented there by addWidget, because a layout hands its widgets to its own parent widget.
    Strip = new TSensorStrip(channels->parentWidget());
    imgPort = new QLabel(PnlSensors);
    imgPort->setObjectName(QStringLiteral("imgPort"));
    imgPort->setFixedSize(40, 40);
    channels->addWidget(imgPort);
    QHBoxLayout* strip = group(PnlSensors, "SensorSetup", true);
    btnZD = button(PnlSensors, "btnZD", tr("转动设置(&R)"), strip);
    btnGDM = button(PnlSensors, "btnGDM", tr("光电门、滴定设置(&G)"), strip);
    btnSensors = button(PnlSensors, "btnSensors", tr("传感器校准(&C)"), strip);
    btnTrigger = button(PnlSensors, "btnTrigger", tr("触发设置(&I)"), strip);
    // btnTolvane gets no text and starts hidden; it still has a place in the SensorSetup group.
    btnTolvane = button(PnlSensors, "btnTolvane", QString(), strip);
    btnTolvane->hide();
    column->addWidget(PnlSensors);

    // Pages with the two fixed sheets.
    pgcLayouts = new QTabWidget(&window);
    pgcLayouts->setObjectName(QStringLiteral("pgcLayouts"));
    pgcLayouts->setTabsClosable(true);
    // The pages' own tabs only: tab bars on the pages (the chart controller's) keep
    // the width of their captions.
    pgcLayouts->setStyleSheet(
        QStringLiteral("QTabWidget#pgcLayouts > QTabBar::tab { height: 25px; min-width: 120px; }"));
    // tabHelp and tabReport are made without a parent; addTab below gives them to pgcLayouts,
    // which then owns them.
    tabHelp = new QWidget;
    tabHelp->setObjectName(QStringLiteral("tabHelp"));
    WebBrowser = new QTextBrowser(tabHelp);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // With both set to false, the browser follows no link itself, internal or external, and a
    // click only emits anchorClicked.
    WebBrowser->setOpenExternalLinks(false);
    WebBrowser->setOpenLinks(false);
    (new QVBoxLayout(tabHelp))->addWidget(WebBrowser);
    tabHelp->layout()->setContentsMargins(0, 0, 0, 0);
    tabReport = new QWidget;
    tabReport->setObjectName(QStringLiteral("tabReport"));
    Report1 = new TfReportEditor(tabReport);
    Report1->setObjectName(QStringLiteral("Report1"));
    (new QVBoxLayout(tabReport))->addWidget(Report1);
    tabReport->layout()->setContentsMargins(0, 0, 0, 0);
    // The help sheet is added first and the report second. The stretch of 1 in addWidget lets the
    // pages take all height the bars leave.
    pgcLayouts->addTab(tabHelp, tr("实验指导"));
    pgcLayouts->addTab(tabReport, tr("实验报告"));
    column->addWidget(pgcLayouts, 1);

    // Control bar.
    PnlControlPanel = wrapBar(&window, "PnlControlPanel", 46);
    QHBoxLayout* controls = group(PnlControlPanel, "LayoutButtons");
    btnFast = button(PnlControlPanel, "btnFast", tr("快速实验"), controls);
    btnNew = button(PnlControlPanel, "btnNew", tr("新建活页夹"), controls);
    btnClose = button(PnlControlPanel, "btnClose", tr("删除活页夹(&D)"), controls);
    btnClose->hide();
    btnLine = button(PnlControlPanel, "btnLine", tr("增加线"), controls);
    btnFunc = button(PnlControlPanel, "btnFunc", tr("公式编辑"), controls);
    BtnVarEdit = button(PnlControlPanel, "BtnVarEdit", tr("变量编辑"), controls);
    controls = group(PnlControlPanel, "RunButtons");
    btnPredict = button(PnlControlPanel, "btnPredict", tr("预测(&E)"), controls);
    btnPredict->setToolTip(tr("开始之前，用鼠标在图表上画出你预测的曲线"));
    btnStart = button(PnlControlPanel, "btnStart", tr("开始"), controls);
    // The pause and manual-sampling buttons share one slot, and the stacked layout shows one at a
    // time. The slot's fixed height of 30 matches the buttons' minimum height.
    auto* pauseHand = new QWidget(PnlControlPanel);
    pauseHand->setFixedHeight(30);
    PauseHandStack = new QStackedLayout(pauseHand);
    btnPause = button(pauseHand, "btnPause", tr("暂停"));
    btnHand = button(pauseHand, "btnHand", tr("手动采集"));
    PauseHandStack->addWidget(btnHand);
    PauseHandStack->addWidget(btnPause);
    // The manual-sampling button shows first; the pause button takes the slot only when the stack
    // is switched to it.
    PauseHandStack->setCurrentWidget(btnHand);
    controls->addWidget(pauseHand);
    BtnStop = button(PnlControlPanel, "BtnStop", tr("停止"), controls);
    btnTyped = button(PnlControlPanel, "btnTyped", tr("输入值采样(&Y)"), controls);
    controls = group(PnlControlPanel, "ResultButtons");
    btnReport = button(PnlControlPanel, "btnReport", tr("实验报告"), controls);
    btnMould = button(PnlControlPanel, "btnMould", tr("保存实验"), controls);
    btnToReplay = button(PnlControlPanel, "btnToReplay", tr("回放模式"), controls);
    btnRuns = button(PnlControlPanel, "btnRuns", tr("各次数据(&U)"), controls);
    controls = group(PnlControlPanel, "ProjectorButtons");
    btnProjector = button(PnlControlPanel, "btnProjector", tr("投影模式"), controls);
    btnProjector->setCheckable(true);
    btnProjector->setAccessibleDescription(tr("图表和仪表占满屏幕，字和线放大，便于全班看清；按 Esc 或再按一次退出"));
    controls = group(PnlControlPanel, "SamplingControls", true);
    rbTime = new QRadioButton(tr("时间(&T)"), PnlControlPanel);
    rbTime->setObjectName(QStringLiteral("rbTime"));
    rbCount = new QRadioButton(tr("点数(&P)"), PnlControlPanel);
    rbCount->setObjectName(QStringLiteral("rbCount"));
    cbRule = new QComboBox(PnlControlPanel);
    cbRule->setObjectName(QStringLiteral("cbRule"));
    cbRule->setMaxVisibleItems(15);
    // AdjustToContents widens each combo to its longest entry, so the wrap bar never squeezes its
    // text.
    cbRule->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label1 = new QLabel(tr("间隔"), PnlControlPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbShowFreq = new QComboBox(PnlControlPanel);
    cbShowFreq->setObjectName(QStringLiteral("cbShowFreq"));
    cbShowFreq->setMaxVisibleItems(20);
    cbShowFreq->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblTotal = new QLabel(PnlControlPanel);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    for (QWidget* w : std::initializer_list<QWidget*>{rbTime, rbCount, cbRule, Label1, cbShowFreq, lblTotal})
        controls->addWidget(w);
    // Both wrapping bars get the same small button padding, which keeps button widths close to
    // their text.
    PnlControlPanel->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 5px; }"));
    PnlSensors->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 5px; }"));
    column->addWidget(PnlControlPanel);

    // Replay bar.
    PnlReplayPanel = bar(&window, "PnlReplayPanel", 46);
    // This cast is valid only because bar() installed a QHBoxLayout on PnlReplayPanel.
    auto* replay = static_cast<QHBoxLayout*>(PnlReplayPanel->layout());
    ReplayStart = button(PnlReplayPanel, "ReplayStart", tr("开始"), replay);
    ReplayPause = button(PnlReplayPanel, "ReplayPause", tr("暂停"), replay);
    ReplayStop = button(PnlReplayPanel, "ReplayStop", tr("停止"), replay);
    btnToCollect = button(PnlReplayPanel, "btnToCollect", tr("采集模式"), replay);
    replayspeedctrl = new QSlider(Qt::Horizontal, PnlReplayPanel);
    replayspeedctrl->setObjectName(QStringLiteral("replayspeedctrl"));
    // Single and page steps are both 1, so any key press moves the slider one of its 21 positions;
    // it starts at 10, the middle.
    replayspeedctrl->setRange(0, 20);
    replayspeedctrl->setSingleStep(1);
    replayspeedctrl->setPageStep(1);
    replayspeedctrl->setValue(10);
    replayspeedctrl->setFixedWidth(120);
    // Its hint tells the speed only once it is moved; a screen reader needs its name from the start.
    replayspeedctrl->setAccessibleName(QString(LangTexts().frmMain_ReplaySpeed).remove(u':').trimmed());
    replay->addWidget(replayspeedctrl);
    auto* progressColumn = new QVBoxLayout;
    progressColumn->setSpacing(1);
    ReplayShow = new TRunBar(PnlReplayPanel);
    ReplayProcess = new QProgressBar(PnlReplayPanel);
    ReplayProcess->setObjectName(QStringLiteral("ReplayProcess"));
    ReplayProcess->setTextVisible(false);
    ReplayProcess->setFixedHeight(12);
    progressColumn->addWidget(ReplayShow);
    progressColumn->addWidget(ReplayProcess);
    // A stretch of 1 gives the progress column all width left after the buttons and the slider.
    replay->addLayout(progressColumn, 1);
    // The replay bar starts hidden, so a window opens with the control bar and not the replay bar.
    PnlReplayPanel->hide();
    column->addWidget(PnlReplayPanel);

    // All five timers are owned by the window and stay stopped here. Their intervals are 333 ms,
    // 100 ms, one minute, 500 ms and 50 ms.
    TimerRefreshSensor = timer(&window, "TimerRefreshSensor", 333);
    TimerReflash = timer(&window, "TimerReflash", 100);
    TimerHFS = timer(&window, "TimerHFS", 60000);
    TimerReplay = timer(&window, "TimerReplay", 500);
    TimerCloseLayputPanel = timer(&window, "TimerCloseLayputPanel", 50);

    PopMain = new QMenu(&window);
    PopMain->setObjectName(QStringLiteral("PopMain"));
    AcShowCaption = PopMain->addAction(tr("标题栏"));
    AcShowSensors = PopMain->addAction(tr("传感器"));
    AcShowControlPanel = PopMain->addAction(tr("操作栏"));
    AcShowAll = PopMain->addAction(tr("全部显示"));
    AcHideAll = PopMain->addAction(tr("全部隐藏"));
    // Only the three per-part show actions are checkable, and they start checked; "show all" and
    // "hide all" are plain commands.
    for (QAction* a : {AcShowCaption, AcShowSensors, AcShowControlPanel}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    PopSeparator = PopMain->addSeparator();
    NReArrange = PopMain->addAction(tr("重新排列"));
    // The separator and the rearrange action are created but hidden, so the menu starts without
    // them.
    PopSeparator->setVisible(false);
    NReArrange->setVisible(false);
    PopMain->addSeparator();
    AcClassView = PopMain->addAction(tr("分享到课堂"));
    AcClassView->setObjectName(QStringLiteral("AcClassView"));
    AcClassView->setCheckable(true);
    // The share gets the host's status bar as given, which may be null; the share then shows no
    // viewer count.
    ClassView = std::make_unique<TClassViewShare>(window, host.StatusBar);

    // Windows this program cannot make keep their buttons disabled.
    if (!TExpViewWindowFactory::CanCreateChart())
        MarkUnavailable(btnFast);
    if (!TExpViewWindowFactory::CanCreateGrid())
        MarkUnavailable(BtnVarEdit);

    // Run, Pages and Projector each receive this parts object, so they are made after all its
    // widgets, the share and the factory.
    Factory = std::make_unique<TExpViewWindowFactory>();
    Run = std::make_unique<TRunControl>(*this);
    Pages = std::make_unique<TLayoutPages>(*this);
    Projector = std::make_unique<TProjectorMode>(*this);
}

// The destructor is defaulted here, where the types held by unique_ptr members are complete, as
// their deletion requires.
TExpWindowParts::~TExpWindowParts() = default;

} // namespace qlx
