// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TfMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include "TdmLanguages.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TCalibrationLinkAdapter.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TfMainExp.h"
#include "ui/forms/TFrmAppConfig.h"
#include "ui/forms/TfWelcome.h"
#include "ui/help/TUserGuideWindow.h"
#include "ui/main/TCompanionPrograms.h"
#include "ui/main/TMainTitleBar.h"
#include "ui/main/TRecentBar.h"
#include "ui/main/TRecentHistory.h"
#include "widgets/uFileFolders.h"
#include "widgets/uSeams.h"

#include <utility>

namespace qlx {

namespace {

TfMain::TPackageOpener g_opener;
TfMain::TStoredDataImporter g_importer;
TfMain::TFileReader g_csvImporter;
std::function<void()> g_givenUp;
int g_busy = 0;

// Keeps keys, clicks and closing out while a step pumps events.
struct TBusyScope {
    TBusyScope() { ++g_busy; }
    ~TBusyScope() { --g_busy; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
};

bool anyoneBusy()
{
    return g_busy > 0 || TfMainExp::Busy();
}

void clearChannelSensorIds()
{
    if (!Globals().Objects)
        return;
    TSensorDLLDeclare* dll = App().SensorDll.get();
    if (!dll || !dll->IsLoaded())
        return;
    const int channels = dll->MaxChannel();
    for (int channel = 1; channel <= channels; ++channel)
        dll->SetChannelSensorID(channel, 0);
}

TUSBComm* programLink()
{
    return Globals().Objects ? App().LinkObject.get() : nullptr;
}

} // namespace

void TfMain::SetPackageOpener(TPackageOpener opener)
{
    g_opener = std::move(opener);
}

void TfMain::SetStoredDataImporter(TStoredDataImporter importer)
{
    g_importer = std::move(importer);
}

void TfMain::SetCsvImporter(TFileReader importer)
{
    g_csvImporter = std::move(importer);
}

void TfMain::SetExperimentGivenUpHook(std::function<void()> hook)
{
    g_givenUp = std::move(hook);
}

bool TfMain::Busy()
{
    return g_busy > 0;
}

TfMain::TfMain(TSkinController* skin, QWidget* parent, bool showWhileSettingUp)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_skin(skin)
    , m_quit([] { QCoreApplication::quit(); })
{
    setObjectName(QStringLiteral("fMain"));
    Globals().StoredDataOpen = false;
    // The taskbar names the program as its own title bar does (logo and title picture).
    setWindowTitle(LangTexts().QLX_WindowTitle);
    setMinimumSize(792, 589);

    auto* central = new QWidget(this);
    m_title = new TMainTitleBar(central);
    m_recent = new TRecentBar(central);
    ViewPanel = new QWidget(central);
    ViewPanel->setObjectName(QStringLiteral("ViewPanel"));
    auto* viewLayout = new QVBoxLayout(ViewPanel);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    body->addWidget(m_recent);
    body->addWidget(ViewPanel, 1);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    StatusLeft = new QLabel(this);
    StatusLeft->setFixedWidth(200);
    StatusRight = new QLabel(this);
    StatusRight->setFixedWidth(50);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(StatusLeft);
    statusBar()->addWidget(StatusRight);

    createActions();
    createMenus();
    m_title->SetMenus(mFile, mSettings, MainPop, mHelp);
    m_title->imgCorvel->show();
    connect(m_title, &TMainTitleBar::CloseRequested, this, [this] {
        if (!anyoneBusy())
            close();
    });
    connect(m_title, &TMainTitleBar::ExperimentNameDoubleClicked, this, [this] {
        if (!m_exp || anyoneBusy())
            return;
        try {
            m_exp->RenameExperiment();
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    });
    connect(m_recent, &TRecentBar::FileChosen, this, &TfMain::recentChosen);
    // A program that quits without closing this window (the session ends) still
    // stops the run and the collector while everything is whole: tearing down waits,
    // and events run meanwhile.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { endExperimentNow(); });
    qApp->installEventFilter(this);
    resize(1024, 700);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::max(minimumWidth(), area.width() * 19 / 20), std::max(minimumHeight(), area.height() * 19 / 20));
        move(area.center() - rect().center());
    }

    // At the program's start the window is on screen before its experiment window
    // is made: that is most of the start's work, and the window is complete without
    // it. The experiment window appears when its set-up is over, as every later one
    // does.
    if (showWhileSettingUp) {
        showBeforeExperiment();
        m_holdBackExperiment = true;
    }
    // An empty experiment is ready at start.
    NewExperimentWindow();
    LoadHistory();
    updateActions();
}

void TfMain::showBeforeExperiment()
{
    TBusyScope busy;
    // The title picture the experiment window's set-up would set shows from the first.
    LoadLanguageTitleLogo(m_title->Image, Globals().LanguageIndex);
    show();
    // Until the window has been painted: a window that is never exposed (a screen
    // that paints nothing) holds the start up for a second at most.
    class TPaintWatch : public QObject {
    public:
        explicit TPaintWatch(QWidget& window)
            : m_window(window)
        { }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched == &m_window)
                Painted = true;
            return false;
        }
        bool Painted = false;

    private:
        QWidget& m_window;
    } watch(*this);
    installEventFilter(&watch);
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(1000);
    while (!watch.Painted && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // What the paint left queued runs before the experiment window's set-up holds the
    // thread for a while.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    removeEventFilter(&watch);
}

TfMain::~TfMain()
{
    qApp->removeEventFilter(this);
    // Only frees: an experiment still open here ends without the waiting of its
    // tear-down (see endExperimentNow), as events must not reach a window being
    // destroyed.
    delete std::exchange(m_exp, nullptr);
}

void TfMain::endExperimentNow()
{
    // Nothing can be refused any more: the experiment goes without a question.
    if (!m_exp)
        return;
    TBusyScope busy;
    TfMainExp* exp = std::exchange(m_exp, nullptr);
    exp->DoneExperiment();
    delete exp;
}

void TfMain::createActions()
{
    // Every action runs through one guard: nothing while a step pumps events, and no
    // exception out of a slot.
    const auto action = [this](const char* name, const QString& text, std::function<void()> step) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [step = std::move(step)] {
            if (anyoneBusy())
                return;
            try {
                step();
            } catch (const std::exception& e) {
                ShowError(QString::fromUtf8(e.what()));
            } catch (...) {
                ShowError(LangTexts().UUnknownError);
            }
        });
        return a;
    };
    actNewExpr = action("actNewExpr", tr("新建实验"), [this] { NewExperimentWindow(); });
    actOpenExpr = action("actOpenExpr", tr("打开实验"), [this] { openExperiment(); });
    actFinishExpr = action("actFinishExpr", tr("结束实验"), [this] { CloseExperiment(); });
    actImport = action("actImport", tr("导入实验文件"), [this] { importExperiment(); });
    actImportCsv = action("actImportCsv", tr("导入CSV数据"), [this] { importCsv(); });
    actExport = action("actExport", tr("导出实验文件"), [this] { startReadoutTool(); });
    actCalibration = action("actCalibration", tr("校准"), [this] { calibrate(); });
    actParame = action("actParame", tr("环境参数"), [this] { settings(); });
    actAbout = action("actAbout", tr("关于?"), [this] {
        TfWelcome about(this);
        ExecModal(about);
    });
    actGuide = action("actGuide", tr("用户指南"), [this] { ShowUserGuide(); });
    actCCD = action("actCCD", tr("CCD光分布"), [this] { startAndClose(int(TCompanion::Camview)); });
    actSound = action("actSound", tr("声音软件"), [this] { startAndClose(int(TCompanion::Wavescope)); });
    actExit = action("actExit", tr("退出"), [this] { exitProgram(); });
    actShowSensors = action("actShowSensors", tr("传感器"), [this] {
        if (m_exp)
            m_exp->ShowSensors(actShowSensors->isChecked());
        viewToggled();
    });
    actShowControlPanel = action("actShowControlPanel", tr("操作栏"), [this] {
        if (m_exp)
            m_exp->ShowControlPanel(actShowControlPanel->isChecked());
        viewToggled();
    });
    actShowAll = action("actShowAll", tr("全部显示"), [this] { showAllBars(); });
    actHideAll = action("actHideAll", tr("全部隐藏"), [this] { hideAllBars(); });
    for (QAction* a : {actShowSensors, actShowControlPanel, actShowAll, actHideAll})
        a->setCheckable(true);
}

void TfMain::createMenus()
{
    mFile = new QMenu(this);
    mFile->setObjectName(QStringLiteral("mFile"));
    mFile->addActions({actNewExpr, actOpenExpr, actFinishExpr});
    mFile->addSeparator();
    mFile->addActions({actImport, actImportCsv, actExport});
    mFile->addSeparator();
    mFile->addAction(actExit);
    mSettings = new QMenu(this);
    mSettings->setObjectName(QStringLiteral("mSettings"));
    mSettings->addActions({actParame, actCalibration});
    mHelp = new QMenu(this);
    mHelp->setObjectName(QStringLiteral("mHelp"));
    mHelp->addActions({actGuide, actAbout});
    MainPop = new QMenu(this);
    MainPop->setObjectName(QStringLiteral("MainPop"));
    MainPop->addActions({actShowSensors, actShowControlPanel, actShowAll, actHideAll});
    // The experiment window's own menu can change the bars too.
    connect(MainPop, &QMenu::aboutToShow, this, &TfMain::updateActions);
}

TUserGuideWindow* TfMain::ShowUserGuide()
{
    const QString page =
        UserGuideStartPage(Globals().AppDir, TdmLanguages::DispatcherLanguage(Globals().LanguageIndex));
    if (!QFileInfo(page).isFile()) {
        ShowError(LangTexts().frmMain_NoUserGuide + QDir::toNativeSeparators(page));
        return nullptr;
    }
    // One guide window: asking again brings it forward where the reader left it.
    if (!m_guide || m_guide->StartPage() != page) {
        if (m_guide)
            m_guide->close();
        m_guide = new TUserGuideWindow(page, this);
    }
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
    return m_guide;
}

void TfMain::updateActions()
{
    const TGlobals& g = Globals();
    actParame->setEnabled(!g.TabletMode);
    actExport->setEnabled(g.InterfaceType != 9);
    actImport->setEnabled(g.InterfaceType != 9 && bool(g_importer));
    actImportCsv->setEnabled(bool(g_csvImporter));
    actOpenExpr->setEnabled(bool(g_opener));
    actFinishExpr->setEnabled(m_exp != nullptr);
    for (QAction* a : {actShowSensors, actShowControlPanel, actShowAll, actHideAll})
        a->setEnabled(m_exp != nullptr);
    if (m_exp) {
        actShowSensors->setChecked(m_exp->SensorsShown());
        actShowControlPanel->setChecked(m_exp->ControlPanelShown());
        viewToggled();
    }
}

void TfMain::viewToggled()
{
    const bool all = actShowSensors->isChecked() && actShowControlPanel->isChecked();
    actShowAll->setChecked(all);
    actHideAll->setChecked(!all);
}

void TfMain::showAllBars()
{
    actShowSensors->setChecked(true);
    actShowControlPanel->setChecked(true);
    actShowAll->setChecked(true);
    actHideAll->setChecked(false);
    if (m_exp)
        m_exp->ShowAllBars();
}

void TfMain::hideAllBars()
{
    actShowSensors->setChecked(false);
    actShowControlPanel->setChecked(false);
    actShowAll->setChecked(false);
    actHideAll->setChecked(true);
    if (m_exp)
        m_exp->HideAllBars();
}

bool TfMain::NewExperimentWindow()
{
    if (!CloseExperiment())
        return false;
    TBusyScope busy;
    reopenReleasedLink();
    clearChannelSensorIds();
    TExperimentHost host;
    host.TitlePanel = m_title;
    host.ExperimentName = m_title->lblexprname;
    host.TitleImage = m_title->Image;
    host.StatusBar = statusBar();
    auto* exp = new TfMainExp(ViewPanel, host);
    m_exp = exp;
    // Not shown by its layout while the set-up runs events on the window on screen.
    if (std::exchange(m_holdBackExperiment, false))
        exp->hide();
    ViewPanel->layout()->addWidget(exp);
    exp->Setup();
    if (!m_exp)
        return false;
    // The sensor strip and the control bar offer the start window's view menu.
    const TExpWindowParts& parts = exp->Parts();
    for (QWidget* bar : {static_cast<QWidget*>(parts.PnlSensors), static_cast<QWidget*>(parts.PnlControlPanel)}) {
        if (!bar)
            continue;
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [this, bar](const QPoint& pos) { MainPop->popup(bar->mapToGlobal(pos)); });
    }
    exp->show();
    updateActions();
    return true;
}

bool TfMain::CloseExperiment(bool offerToSave)
{
    if (!m_exp)
        return true;
    // Asked before anything of the experiment is stopped or waited for.
    if (offerToSave && (!m_exp->OfferToSave() || !m_exp))
        return false;
    TBusyScope busy;
    TfMainExp* exp = m_exp;
    m_exp = nullptr;
    exp->DoneExperiment();
    // Freed at once, so that no one finds an ended window as the current one. Every
    // way here starts outside the experiment window (menus, keys it did not take,
    // the recent bar, the title bar), so none of its own code is still running.
    delete exp;
    if (g_givenUp)
        g_givenUp();
    // The name belonged to the experiment just ended; the empty start window has none.
    m_title->lblexprname->clear();
    m_title->lblexprname->setToolTip(tr("双击修改实验名称"));
    updateActions();
    return true;
}

void TfMain::OpenExperimentFile(const QString& path)
{
    if (!g_opener)
        return;
    if (g_opener(*this, path))
        AddHistory(m_title->lblexprname->text(), path);
    updateActions();
}

void TfMain::ImportDataFile(const QString& path)
{
    const TFileReader& importer =
        TRecentHistory::KindOf(path) == TRecentHistory::TKind::Csv ? g_csvImporter : g_importer;
    if (importer)
        importer(*this, path);
    updateActions();
}

QString TfMain::HistoryIniPath() const
{
    return Globals().DataDir + QStringLiteral("History.ini");
}

void TfMain::AddHistory(const QString& caption, const QString& path)
{
    TRecentHistory(HistoryIniPath()).Add(caption, path);
}

void TfMain::LoadHistory()
{
    m_recent->SetEntries(TRecentHistory(HistoryIniPath()).Load(),
                         [this](const QString& path) { return canOpen(path); });
}

QStringList TfMain::HistoryFiles() const
{
    QStringList files;
    for (const TRecentHistory::Entry& e : m_recent->Entries())
        files.append(e.Path);
    return files;
}

bool TfMain::canOpen(const QString& path) const
{
    switch (TRecentHistory::KindOf(path)) {
    case TRecentHistory::TKind::Package:
        return bool(g_opener);
    case TRecentHistory::TKind::StoredData:
        return bool(g_importer);
    case TRecentHistory::TKind::Csv:
        return bool(g_csvImporter);
    case TRecentHistory::TKind::None:
        return false;
    }
    return false;
}

void TfMain::recentChosen(const QString& path)
{
    if (anyoneBusy())
        return;
    try {
        switch (TRecentHistory::KindOf(path)) {
        case TRecentHistory::TKind::StoredData:
        case TRecentHistory::TKind::Csv:
            ImportDataFile(path);
            break;
        case TRecentHistory::TKind::Package:
            OpenExperimentFile(path);
            break;
        case TRecentHistory::TKind::None:
            break;
        }
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(LangTexts().UUnknownError);
    }
}

void TfMain::OpenDocument(const QString& path)
{
    // The person asked for this window by opening a file: bring it to the front.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // Only one experiment is open at a time: a later file replaces one still waiting.
    m_pendingDocument = path;
    openPendingDocument();
}

void TfMain::openPendingDocument()
{
    if (m_pendingDocument.isEmpty())
        return;
    // Not in the middle of a dialog, a menu or a step of this window: wait for its end.
    if (anyoneBusy() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(250, this, &TfMain::openPendingDocument);
        return;
    }
    recentChosen(std::exchange(m_pendingDocument, QString()));
    LoadHistory();
}

void TfMain::openExperiment()
{
    if (!g_opener)
        return;
    // The menu entry's name without its key mark.
    const QString path =
        ChooseOpenFile(this, TFileKind::Experiment, QString(actOpenExpr->text()).remove(u'&'), tr("实验文件(*.vkp)"));
    if (path.isEmpty())
        return;
    // The package is read before the open experiment is asked about or closed.
    OpenExperimentFile(path);
    LoadHistory();
}

void TfMain::importExperiment()
{
    // The read-out tool writes ".zqv"; older exports were ".swr".
    if (g_importer)
        importChosen(*actImport, tr("导出实验文件(*.zqv *.swr)"));
}

void TfMain::importCsv()
{
    if (g_csvImporter)
        importChosen(*actImportCsv, tr("CSV 文件 (*.csv)"));
}

void TfMain::importChosen(const QAction& action, const QString& filter)
{
    const QString path = ChooseOpenFile(this, TFileKind::Table, action.text(), filter);
    if (path.isEmpty())
        return;
    ImportDataFile(path);
    LoadHistory();
}

void TfMain::startReadoutTool()
{
    if (m_exp) {
        ShowInfo(LangTexts().frmMain_EndExprFirst);
        return;
    }
    // The tool opens the collector itself: the link lets go of it and counts as down
    // until the next experiment opens it again.
    if (TUSBComm* link = programLink(); link && link->Opened()) {
        link->Disconnect();
        m_linkReleased = true;
    }
    StartCompanionProgram(TCompanion::Siphon);
}

void TfMain::reopenReleasedLink()
{
    if (!m_linkReleased)
        return;
    m_linkReleased = false;
    if (TUSBComm* link = programLink(); link && link->Open())
        link->SendConnect();
}

void TfMain::calibrate()
{
    // The link has one user at a time; during a run that is the acquisition thread.
    if (m_exp && m_exp->Running()) {
        ShowInfo(LangTexts().frmMain_EndExprFirst);
        return;
    }
    // After the read-out tool the person may calibrate before beginning anything.
    reopenReleasedLink();
    TUSBComm* link = programLink();
    if (link)
        link->SendConnect();
    TSensorDLLDeclare* dll = Globals().Objects ? App().SensorDll.get() : nullptr;
    if (!link || !link->Connected() || !dll || !dll->IsLoaded()) {
        ShowWarning(LangTexts().UWelcome_ConnError);
        return;
    }
    // The strip's drain timer would read the link while the library's dialog uses it.
    QTimer* drainTimer = m_exp ? m_exp->Parts().TimerRefreshSensor : nullptr;
    const bool draining = drainTimer && drainTimer->isActive();
    if (draining)
        drainTimer->stop();
    TBusyScope busy;
    dll->SetQlxcomm(App().CalibrationLink.get());
    dll->SensorSet();
    if (draining && m_exp)
        drainTimer->start();
}

void TfMain::settings()
{
    TFrmAppConfig dialog(m_skin, this);
    if (ExecModal(dialog) != QDialog::Accepted || !dialog.RestartNeeded())
        return;
    if (!CloseExperiment())
        return;
    Globals().RestartRequested = true;
    showMinimized();
    // The program ends; freeing the application objects starts it again.
    m_quit();
}

void TfMain::startAndClose(int companion)
{
    const auto program = static_cast<TCompanion>(companion);
    // A program that is not there leaves everything as it is.
    const QFileInfo info(CompanionProgramPath(program));
    if (!info.isFile() || !info.isExecutable())
        return;
    if (!CloseExperiment())
        return;
    StartCompanionProgram(program);
    Globals().RestartRequested = false;
    close();
}

void TfMain::exitProgram()
{
    if (!CloseExperiment())
        return;
    Globals().RestartRequested = false;
    close();
}

bool TfMain::HandleKey(int qtKey)
{
    if (anyoneBusy())
        return true;
    if (m_exp)
        return m_exp->HandleKey(qtKey);
    QAction* a = nullptr;
    switch (qtKey) {
    case Qt::Key_Escape:
    case Qt::Key_F9:
        a = actExit;
        break;
    case Qt::Key_F1:
        a = actNewExpr;
        break;
    case Qt::Key_F2:
        a = actCCD;
        break;
    case Qt::Key_F3:
        a = actSound;
        break;
    case Qt::Key_F4:
        a = actOpenExpr;
        break;
    case Qt::Key_F5:
        a = actExport;
        break;
    case Qt::Key_F6:
        a = actImport;
        break;
    case Qt::Key_F7:
        a = actCalibration;
        break;
    case Qt::Key_F8:
        a = actParame;
        break;
    default:
        return false;
    }
    if (a->isEnabled())
        a->trigger();
    return true;
}

bool TfMain::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees every key of its own widgets first; dialogs and other windows
    // keep theirs. A key climbs from the focus widget to its parents, so it is
    // looked at only where it starts.
    if (event->type() == QEvent::KeyPress && !QApplication::activeModalWidget()) {
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (watched == first && first && first->window() == this)
            return HandleKey(static_cast<QKeyEvent*>(event)->key());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfMain::closeEvent(QCloseEvent* event)
{
    if (anyoneBusy() || !CloseExperiment()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TfMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_exp)
        m_exp->ResizeSplitPanels();
}

} // namespace qlx
