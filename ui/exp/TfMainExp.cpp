// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TfMainExp.h"

#include "TClassViewShare.h"
#include "TExpViewWindowFactory.h"
#include "TExpWindowParts.h"
#include "TLayoutPages.h"
#include "TProjectorMode.h"
#include "TRunControl.h"
#include "TSensorStrip.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/acquisition/TFilter.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TCalibrationLinkAdapter.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/startup/TAppObjects.h"
#include "engine/views/uMainThread.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TTypedSamples.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TViewKinds.h"
#include "engine/workbook/TViewThread.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "uAcquireParking.h"
#include "uExpHelpers.h"
#include "uSetupDialogs.h"
#include "ui/dialogs/TFrmEquation.h"
#include "ui/dialogs/TFrmRuns.h"
#include "ui/dialogs/TFrmTypedSampling.h"
#include "ui/forms/TfProcessAnimator.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/report/TReportTextEdit.h"
#include "ui/report/TfReportEditor.h"
#include "ui/report/uReportGeneration.h"
#include "ui/rtf/uPictureFile.h"
#include "ui/views/TFGridViewForm.h"
#include "ui/views/TFrmGrid.h"
#include "ui/views/uViewWindowsCreate.h"
#include "widgets/TAnnouncer.h"
#include "widgets/uSeams.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

#include <optional>

namespace qlx {

int& BusyDepth();

namespace {
TfMainExp* g_current = nullptr;
TfMainExp::TWorkBookSetupFactory g_setupFactory;

// A slot must never let an exception reach Qt's event loop.
template <typename F>
auto guarded(F f)
{
    return [f](auto&&...) {
        try {
            f();
        } catch (...) { }
    };
}
// The title picture from the logo archive's member, or its fallback member. The
// members are read straight into memory: the start window shows the picture on its
// first paint, and a temporary folder for a few kilobytes would cost more than the rest.
void loadTitleLogo(const QPointer<QLabel>& image, const QString& member, const QString& fallback = QString())
{
    const QString archive = Globals().AppDir + QStringLiteral("Zelt.dll");
    if (!image || !QFileInfo::exists(archive))
        return;
    // The archive holds a few small logos; a larger one is not unpacked.
    const qint64 limit = TPictureLimits().MaxBytes;
    const auto read = [&](const QString& name) {
        const std::optional<QByteArray> bytes = UnzipMember(archive, Globals().LogoPassword, name, limit);
        return bytes ? ReadPicture(*bytes) : QImage();
    };
    QImage picture;
    try {
        picture = read(member);
        if (picture.isNull() && !fallback.isEmpty())
            picture = read(fallback);
    } catch (...) {
        return;
    }
    if (!picture.isNull() && image)
        image->setPixmap(QPixmap::fromImage(picture));
}
} // namespace

TfMainExp::TfMainExp(QWidget* parent, const TExperimentHost& host)
    : QWidget(parent)
    , m_parts(std::make_unique<TExpWindowParts>(*this, host))
{
    setObjectName(QStringLiteral("fMainExp"));
    g_current = this;
    connectControls();
}

TfMainExp::~TfMainExp()
{
    // Only frees: the waiting of a tear-down (stop command, parking) belongs to the
    // close path, before destruction begins, because waiting runs events and an
    // event must never reach a window half destroyed. A window freed without it
    // ends its run without a word to the collector beyond the one the acquisition
    // thread sends itself.
    try {
        TExpWindowParts& p = *m_parts;
        if (p.setUp && !p.done) {
            p.done = true;
            stopTimers();
            if (TWorkBook* wb = App().CurrentWorkBook.get()) {
                wb->StopAcquisition();
                WaitAcquisitionParked(wb->Acquisition(), std::chrono::milliseconds(2000));
            }
            detachEvents();
            releaseExperiment();
        }
    } catch (...) { }
    if (g_current == this)
        g_current = nullptr;
}

TfMainExp* TfMainExp::Current()
{
    return g_current;
}
bool TfMainExp::Busy()
{
    return BusyDepth() > 0;
}
void TfMainExp::SetWorkBookSetupFactory(TWorkBookSetupFactory factory)
{
    g_setupFactory = std::move(factory);
}

bool TfMainExp::Running() const
{
    return m_parts->running;
}
bool TfMainExp::ReplayMode() const
{
    return m_parts->replayMode;
}

void TfMainExp::connectControls()
{
    TExpWindowParts& p = *m_parts;
    TRunControl* run = p.Run.get();
    TLayoutPages* pages = p.Pages.get();
    const auto click = [this](QPushButton* b, auto handler) {
        connect(b, &QPushButton::clicked, this, guarded(handler));
    };
    click(p.btnStart, [run] { run->StartClicked(); });
    click(p.btnPause, [run] { run->PauseClicked(); });
    click(p.btnHand, [run] { run->HandClicked(); });
    click(p.BtnStop, [run] { run->StopClicked(); });
    click(p.btnToReplay, [run] { run->ToReplayClicked(); });
    click(p.btnToCollect, [run] { run->ToCollectClicked(); });
    click(p.ReplayStart, [run] { run->ReplayStartClicked(); });
    click(p.ReplayPause, [run] { run->ReplayPauseClicked(); });
    click(p.ReplayStop, [run] { run->ReplayStopClicked(); });
    click(p.btnNew, [pages] { pages->NewLayoutClicked(); });
    click(p.btnFast, [pages] { pages->QuickExperimentClicked(); });
    click(p.btnLine, [pages] { pages->LineEditorClicked(); });
    click(p.btnReport, [this] {
        TExpWindowParts& q = *m_parts;
        if (!q.btnReport->isEnabled())
            return;
        GenerateReport(*q.pgcLayouts, q.tabHelp, q.tabReport, *q.Report1, q.reportGenerated);
        if (q.reportGenerated)
            MarkExperimentChanged();
    });
    // The set-up dialogs; a button disabled meanwhile (a run started) opens nothing.
    // Their settings are stored with the experiment.
    for (QPushButton* b : {p.btnTrigger, p.btnGDM, p.btnZD}) {
        click(b, [this, b, trigger = p.btnTrigger, gdm = p.btnGDM] {
            if (!b->isEnabled())
                return;
            bool accepted = false;
            if (b == trigger)
                accepted = RunTriggerDialog(this);
            else if (b == gdm)
                accepted = RunPhotogateWizard(this);
            else
                accepted = RunRotationDialog(this);
            if (accepted)
                MarkExperimentChanged();
        });
    }
    // The report is stored with the experiment once generated.
    connect(p.Report1->Editor(), &QTextEdit::textChanged, this, [] { MarkExperimentChanged(); });
    click(p.btnSensors, [this] { sensorsClicked(); });
    click(p.btnTolvane, [this] { sensorsClicked(); });
    click(p.BtnVarEdit, [this] { varEditClicked(); });
    click(p.btnFunc, [this] { funcClicked(); });
    click(p.btnRuns, [this] { runsClicked(); });
    click(p.btnTyped, [this] { typedClicked(); });
    click(p.btnPredict, [this] { predictClicked(); });
    click(p.btnProjector, [this] { m_parts->Projector->Toggle(); });
    click(p.btnMould, [this] { TExperimentPackage::Of(*this).SaveClicked(); });
    // The person's choice of limit and interval is stored with the experiment.
    const auto chosen = [](auto handler) {
        return guarded([handler] {
            handler();
            MarkExperimentChanged();
        });
    };
    connect(p.rbTime, &QRadioButton::clicked, this, chosen([run] { run->TimeModeClicked(); }));
    connect(p.rbCount, &QRadioButton::clicked, this, chosen([run] { run->CountModeClicked(); }));
    connect(p.cbRule, &QComboBox::activated, this, chosen([run] { run->RuleChanged(); }));
    connect(p.cbShowFreq, &QComboBox::activated, this, chosen([run] { run->IntervalChanged(); }));
    connect(p.replayspeedctrl, &QSlider::valueChanged, this, guarded([run] { run->SpeedChanged(); }));

    connect(p.TimerRefreshSensor, &QTimer::timeout, this, guarded([this] { refreshSensorTick(); }));
    connect(p.TimerReflash, &QTimer::timeout, this, guarded([this] { reflashTick(); }));
    connect(p.TimerHFS, &QTimer::timeout, this, guarded([this] { hfsTick(); }));
    connect(p.TimerReplay, &QTimer::timeout, this, guarded([run] { run->ReplayTimerTick(); }));
    connect(p.TimerCloseLayputPanel, &QTimer::timeout, this, guarded([pages] { pages->CloseFreePanel(); }));

    connect(p.pgcLayouts, &QTabWidget::tabCloseRequested, this, [pages](int i) {
        try {
            pages->CloseTab(i);
        } catch (...) { }
    });
    connect(p.pgcLayouts, &QTabWidget::currentChanged, this, guarded([pages] { pages->TabChanged(); }));
    connect(p.pgcLayouts->tabBar(), &QTabBar::tabBarDoubleClicked, this,
            guarded([pages] { pages->RenameLayoutTab(); }));

    connect(p.AcShowCaption, &QAction::triggered, this, [this](bool on) { ShowCaption(on); });
    connect(p.AcShowSensors, &QAction::triggered, this, [this](bool on) { ShowSensors(on); });
    connect(p.AcShowControlPanel, &QAction::triggered, this, [this](bool on) { ShowControlPanel(on); });
    connect(p.AcShowAll, &QAction::triggered, this, [this] { ShowAllBars(); });
    connect(p.AcHideAll, &QAction::triggered, this, [this] { HideAllBars(); });
    connect(p.AcClassView, &QAction::triggered, this, [this] {
        m_parts->ClassView->Toggle();
        // A share that could not start (its module missing, its port taken) leaves the
        // item unchecked: the click checked it before the share was tried.
        m_parts->AcClassView->setChecked(m_parts->ClassView->Running());
    });
    connect(p.ClassView.get(), &TClassViewShare::RunningChanged, p.AcClassView, &QAction::setChecked);
    p.ClassView->SetRunState([this] {
        const TExpWindowParts& parts = *m_parts;
        return TClassViewShare::TRunFlags{parts.running, parts.paused, !parts.running && !parts.firstRun};
    });
    connect(p.NReArrange, &QAction::triggered, this, guarded([pages] { pages->ReArrange(); }));

    p.WebBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(p.WebBrowser, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu;
        menu.setObjectName(QStringLiteral("PopupMenu1"));
        menu.addAction(QStringLiteral("Zelt Okavi V8.5"));
        QTextBrowser* browser = m_parts->WebBrowser;
        const QPoint where = browser->rect().contains(at) ? at : QPoint(1, 1);
        menu.exec(browser->mapToGlobal(where));
    });
}

// ---- set-up and tear-down --------------------------------------------------------

void TfMainExp::Setup()
{
    TExpWindowParts& p = *m_parts;
    if (p.setUp)
        return;
    TBusyGuard busy;
    QPointer<TfMainExp> self(this);
    p.setUp = true;
    p.done = false;
    TAppObjects& app = App();
    TGlobals& g = Globals();

    // 1
    p.PauseHandStack->setCurrentWidget(p.btnHand);
    // 2
    // The link is the experiment's from here: a start-up answer not read yet is read
    // by the workbook's acquisition with whatever follows it.
    app.ConnectAnswer.reset();
    app.CurrentWorkBook =
        g_setupFactory ? std::make_unique<TWorkBook>(this, g_setupFactory()) : std::make_unique<TWorkBook>(this);
    app.CurrentWorkBook->SetExperimentWindow(this);
    app.CurrentWorkBook->SetWindowFactory(p.Factory.get());
    // 3
    p.pgcLayouts->setTabVisible(p.pgcLayouts->indexOf(p.tabHelp), false);
    p.pgcLayouts->setTabVisible(p.pgcLayouts->indexOf(p.tabReport), false);
    p.replayMode = false;
    // 4
    for (const bool replay : {true, false})
        for (const TFunctionKey& k : FunctionKeys(replay))
            k.Button->setToolTip(k.Button->text() + u'(' + QKeySequence(k.Key).toString(QKeySequence::NativeText) +
                                 u')');
    // 5
    p.Strip->ShowSixChannels(g.InterfaceType == 8);
    // 6
    {
        const std::uint32_t skin = SkinBackgroundColor();
        p.Report1->Initialise(QColor(int(skin & 0xFF), int((skin >> 8) & 0xFF), int((skin >> 16) & 0xFF)));
    }
    // 7
    LoadLanguageTitleLogo(p.HostTitleImage, g.LanguageIndex);
    // 8
    // English names are as long as Russian ones.
    if (g.LanguageIndex != 0)
        p.Strip->RelayForLongNames();
    // 9
    p.Run->FillIntervalList();
    // 10
    if (TUSBComm* link = app.LinkObject.get()) {
        // A lost line may be noticed by the acquisition thread, or by a command in
        // the middle of a start: the window hears of it on the main thread, from the
        // event loop, once the handler that noticed it is through.
        link->SetOnLinkState([self](TQLXComm*, bool connected) {
            PostToMainThread([self, connected] {
                if (self)
                    self->LinkStateChanged(connected);
            });
        });
        link->SendConnect();
        LinkStateChanged(link->Connected());
    } else {
        LinkStateChanged(false);
    }
    if (!self)
        return;
    // 11
    p.firstRun = true;
    p.paused = false;
    if (app.CurrentWorkBook->Acquisition())
        app.CurrentWorkBook->Acquisition()->RequestStop();
    app.CurrentWorkBook->ResumeDataThread();
    if (p.HostSettling)
        p.HostSettling();
    PumpWithoutInput(50);
    if (!self)
        return;
    p.TimerRefreshSensor->start();
    p.Run->TimeModeClicked();
    if (app.GdmManager)
        app.GdmManager->ClearCalculators();
    if (app.ZdManager)
        app.ZdManager->ClearCalculators();
    PumpWithoutInput(1000);
    if (!self)
        return;
    // 12
    p.running = false;
    p.Run->UpdateButtons();
    p.btnToReplay->setEnabled(false);
    // 13
    p.Strip->ClearCaptions();
    // A fresh experiment holds nothing to lose.
    if (TWorkBook* wb = CurrentWorkBook())
        wb->ClearModified();
}

bool TfMainExp::OfferToSave()
{
    TExpWindowParts& p = *m_parts;
    TWorkBook* wb = CurrentWorkBook();
    if (!p.setUp || p.done || !wb || !wb->HasUnsavedChanges())
        return true;
    switch (AskSaveChanges(LangTexts().frmMain_SaveChanges)) {
    case TSaveAnswer::Cancel:
        return false;
    case TSaveAnswer::DontSave:
        return true;
    case TSaveAnswer::Save:
        break;
    }
    QPointer<TfMainExp> self(this);
    if (p.running)
        p.BtnStop->click();
    if (p.replayMode) {
        // The rows are back in their columns once replay mode is left.
        p.Run->ReplayStopClicked();
        p.Run->ToCollectClicked();
    }
    return self && SaveExperiment();
}

bool TfMainExp::SaveExperiment()
{
    return TExperimentPackage::Of(*this).SaveClicked();
}

void TfMainExp::DoneExperiment()
{
    TExpWindowParts& p = *m_parts;
    if (!p.setUp || p.done)
        return;
    TBusyGuard busy;
    p.done = true;
    // The start window gets its bars and size back before the experiment goes.
    p.Projector->Leave();
    TAppObjects& app = App();
    // The pupils' pages stop following before the run and the workbook go.
    p.ClassView->Stop();
    stopTimers();
    Globals().RestartRequested = false;
    if (TWorkBook* wb = app.CurrentWorkBook.get()) {
        wb->StopAcquisition();
        // The link is the acquisition thread's until it has parked.
        WaitAcquisitionParked(wb->Acquisition(), std::chrono::milliseconds(2000));
    }
    detachEvents();
    if (TUSBComm* link = app.LinkObject.get())
        link->SendCommand(10);
    releaseExperiment();
}

void TfMainExp::stopTimers()
{
    TExpWindowParts& p = *m_parts;
    for (QTimer* t : {p.TimerRefreshSensor, p.TimerReflash, p.TimerHFS, p.TimerReplay, p.TimerCloseLayputPanel})
        t->stop();
}

void TfMainExp::detachEvents()
{
    // After the acquisition has parked: the filter raises its events on its thread.
    TAppObjects& app = App();
    if (app.GlobalFilter) {
        app.GlobalFilter->SetOnLimitReached({});
        app.GlobalFilter->SetOnSingleShotDone({});
    }
    if (TUSBComm* link = app.LinkObject.get())
        link->SetOnLinkState({});
}

void TfMainExp::releaseExperiment()
{
    App().CurrentWorkBook.reset();
    ResetExperimentObjects();
    try {
        m_parts->WebBrowser->clear();
    } catch (...) { }
}

// ---- timers ------------------------------------------------------------------------

void TfMainExp::refreshSensorTick()
{
    TExpWindowParts& p = *m_parts;
    TAppObjects& app = App();
    TWorkBook* wb = app.CurrentWorkBook.get();
    // Between runs the strip's timer is the link's one user: it takes a serial line
    // that went away up again once its device is there (the link-state event then
    // reconnects, and may run events), drains the link and asks for the readings the
    // strip shows.
    if (!p.running && app.LinkObject && (!wb || AcquisitionParked(wb->Acquisition()))) {
        QPointer<TfMainExp> self(this);
        app.LinkObject->ReconnectLine();
        if (!self || !App().LinkObject)
            return;
        if (app.CalibrationLink)
            p.Live.Poll(*app.CalibrationLink);
        else
            app.LinkObject->Drain();
    } else {
        p.Live.Forget();
    }
    RefreshSensorStrip();
    const bool columns = wb && wb->Columns().VisibleColumnCount() >= 1;
    SetEnabledIfAvailable(p.btnFast, !p.running && columns);
    // A parked acquisition thread with an error ended the run on its own (a start
    // that could not be written, an exception, a lost line): stop as the user would,
    // and say why. Not from inside this tick: the box that says why waits for the
    // user, and a timer does not fire again while its own handler runs, so a collector
    // that comes back meanwhile would not be taken up.
    if (p.running && wb && AcquisitionParked(wb->Acquisition()) && !AcquisitionError(wb->Acquisition()).isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { m_parts->Run->RunEndedByItself(QString()); }, Qt::QueuedConnection);
}

void TfMainExp::reflashTick()
{
    if (TWorkBook* wb = CurrentWorkBook())
        wb->ViewThread().RefreshNow();
}

void TfMainExp::hfsTick()
{
    TSensorDLLDeclare* dll = App().SensorDll.get();
    if (!dll || !dll->IsLoaded())
        return;
    for (int n = 1; n <= 6; ++n) {
        if (dll->GetChannelSensorID(n) == SensorIDs().SensorID67)
            dll->ReSet(n);
    }
}

void TfMainExp::RefreshSensorStrip()
{
    m_parts->Strip->Refresh(m_parts->running, m_parts->running ? nullptr : &m_parts->Live);
}

// ---- link state ----------------------------------------------------------------------

void TfMainExp::drawPortImage(int state)
{
    // 0 serial down, 1 serial up (setting 2), 2 USB down, 3 USB up (settings 1 and 9).
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool up = state == 1 || state == 3;
    painter.setBrush(up ? QColor(0x3C, 0xB3, 0x71) : QColor(0xC0, 0x39, 0x2B));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(4, 4, 32, 32));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(4, 4, 32, 32), Qt::AlignCenter, state >= 2 ? QStringLiteral("USB") : QStringLiteral("COM"));
    painter.end();
    m_parts->imgPort->setPixmap(picture);
    m_parts->imgPort->setProperty("PortState", state);
}

void TfMainExp::LinkStateChanged(bool connected)
{
    TExpWindowParts& p = *m_parts;
    // News that was on its way when the tear-down began.
    if (p.done)
        return;
    const int type = Globals().InterfaceType;
    TUSBComm* link = App().LinkObject.get();
    // Only a change is news: the first state seen is what the window shows anyway.
    const int up = connected && link ? 1 : 0;
    if (p.linkAnnounced >= 0 && p.linkAnnounced != up)
        TAnnouncer::Announce(this, up ? LangTexts().UAnnounce_LinkBack : LangTexts().UAnnounce_LinkLost);
    p.linkAnnounced = up;
    if (!connected || !link) {
        if (type == 1 || type == 9)
            drawPortImage(2);
        else if (type == 2)
            drawPortImage(0);
        // The run cannot go on without the collector: it ends as a stop would, and the
        // user learns why it ended.
        if (p.running) {
            QPointer<TfMainExp> self(this);
            p.Run->RunEndedByItself(LangTexts().UUSBCOMM_LinkLostRun);
            if (!self)
                return;
        }
    } else {
        QPointer<TfMainExp> self(this);
        link->SendCommand(3);
        p.TimerRefreshSensor->start();
        link->Drain();
        if (type == 1 || type == 9)
            drawPortImage(3);
        else if (type == 2)
            drawPortImage(1);
        PumpWithoutInput(80);
        if (!self || !App().LinkObject)
            return;
        link->SendCommand(12);
        p.TimerRefreshSensor->start();
        link->Drain();
    }
    p.Run->UpdateButtons();
}

// ---- keys ------------------------------------------------------------------------------

bool TfMainExp::HandleKey(int key)
{
    if (Busy())
        return false;
    TExpWindowParts& p = *m_parts;
    if (!p.replayMode && key == Qt::Key_F11) {
        p.Projector->Toggle();
        return true;
    }
    if (p.Projector->Active()) {
        if (key == Qt::Key_Escape) {
            p.Projector->Leave();
            return true;
        }
        // Only the run's own keys reach the hidden bar: nothing else of the
        // experiment is to be changed (or stored enlarged) from the projector.
        if (key != Qt::Key_F6 && key != Qt::Key_F7 && key != Qt::Key_F8)
            return true;
    }
    if (!p.replayMode && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Samples with a typed value: Enter keeps the next one and asks for its
        // value, unless it belongs to a field or a table being typed into.
        if (!typedEnterKeeps())
            return false;
        if (p.btnHand->isEnabled())
            p.btnHand->click();
        return true;
    }
    QPushButton* target = nullptr;
    if (!p.replayMode && key == Qt::Key_F7) {
        TFilter* filter = App().GlobalFilter.get();
        target = p.running && filter && !filter->SingleShot() ? p.btnPause : p.btnHand;
    } else {
        for (const TFunctionKey& k : FunctionKeys(p.replayMode))
            if (k.Key == key) {
                target = k.Button;
                break;
            }
    }
    if (!target)
        return false;
    // A button hidden on its own (not with a bar the user folded away) is not the
    // user's to press, whatever its enabled state says.
    const bool stacked = target == p.btnPause || target == p.btnHand;
    if (target->isEnabled() && (stacked || !target->isHidden()))
        target->click();
    return true;
}

QList<TfMainExp::TFunctionKey> TfMainExp::FunctionKeys(bool replay) const
{
    const TExpWindowParts& p = *m_parts;
    if (replay)
        return {{Qt::Key_F1, p.ReplayStart},
                {Qt::Key_F2, p.ReplayPause},
                {Qt::Key_F3, p.ReplayStop},
                {Qt::Key_F4, p.btnToCollect}};
    return {{Qt::Key_F1, p.btnFast},     {Qt::Key_F2, p.btnNew},     {Qt::Key_F3, p.btnLine},
            {Qt::Key_F4, p.btnFunc},     {Qt::Key_F5, p.BtnVarEdit}, {Qt::Key_F6, p.btnStart},
            {Qt::Key_F7, p.btnPause},    {Qt::Key_F7, p.btnHand},    {Qt::Key_F8, p.BtnStop},
            {Qt::Key_F9, p.btnReport},   {Qt::Key_F10, p.btnMould},  {Qt::Key_F11, p.btnProjector},
            {Qt::Key_F12, p.btnToReplay}};
}

// ---- start-window parts ----------------------------------------------------------------

void TfMainExp::RenameExperiment()
{
    TExpWindowParts& p = *m_parts;
    TWorkBook* wb = CurrentWorkBook();
    if (!wb || !p.HostExperimentName)
        return;
    const std::optional<QString> text = InputBoxes().GetText(
        this, LangTexts().UMain_DLG_EDIT, LangTexts().UMain_DLG_ExprName, p.HostExperimentName->text());
    if (!text)
        return;
    const QString name = text->trimmed();
    if (name != wb->Property().Name)
        wb->MarkModified();
    wb->Property().Name = name;
    if (p.HostExperimentName)
        p.HostExperimentName->setText(name);
}

void TfMainExp::LoadTitleLogo(const QString& member, const QString& fallback)
{
    loadTitleLogo(m_parts->HostTitleImage, member, fallback);
}

void LoadLanguageTitleLogo(QLabel* image, int languageIndex)
{
    // Russian has a picture of its own; an older archive without it gives Russian
    // the picture of the other languages.
    if (languageIndex == 0)
        loadTitleLogo(image, QStringLiteral("0.bmp"));
    else if (languageIndex == 2)
        loadTitleLogo(image, QStringLiteral("2.bmp"), QStringLiteral("1.bmp"));
    else
        loadTitleLogo(image, QStringLiteral("1.bmp"));
}

void TfMainExp::ResizeSplitPanels()
{
    m_parts->Pages->ResizeSplitPanels();
}

void TfMainExp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_parts->Pages)
        m_parts->Pages->ResizeSplitPanels();
}

void TfMainExp::contextMenuEvent(QContextMenuEvent* event)
{
    TExpWindowParts& p = *m_parts;
    // Its entries bring the bars back, which the projector hides.
    if (p.Projector->Active())
        return;
    TLayout* layout = p.Pages->ActiveLayout();
    const bool normal = layout && layout->Type.compare(QLatin1String("NORMAL"), Qt::CaseInsensitive) == 0;
    p.PopSeparator->setVisible(normal);
    p.NReArrange->setVisible(normal);
    p.AcShowCaption->setChecked(CaptionShown());
    p.AcShowSensors->setChecked(SensorsShown());
    p.AcShowControlPanel->setChecked(ControlPanelShown());
    p.PopMain->popup(event->globalPos());
}

// ---- view toggles ------------------------------------------------------------------------

bool TfMainExp::CaptionShown() const
{
    return m_parts->HostTitlePanel && !m_parts->HostTitlePanel->isHidden();
}
bool TfMainExp::SensorsShown() const
{
    return !m_parts->PnlSensors->isHidden();
}
bool TfMainExp::ControlPanelShown() const
{
    return !m_parts->PnlControlPanel->isHidden() || !m_parts->PnlReplayPanel->isHidden();
}

void TfMainExp::ShowCaption(bool on)
{
    if (m_parts->HostTitlePanel)
        m_parts->HostTitlePanel->setVisible(on);
    m_parts->AcShowCaption->setChecked(on);
}

void TfMainExp::ShowSensors(bool on)
{
    m_parts->PnlSensors->setVisible(on);
    // The strip lives in this window's own column under the start window's title
    // bar, so it returns to its place at the top whenever it is shown again.
    m_parts->AcShowSensors->setChecked(on);
}

void TfMainExp::ShowControlPanel(bool on)
{
    TExpWindowParts& p = *m_parts;
    p.PnlControlPanel->setVisible(on && !p.replayMode);
    p.PnlReplayPanel->setVisible(on && p.replayMode);
    p.AcShowControlPanel->setChecked(on);
}

void TfMainExp::ShowAllBars()
{
    ShowCaption(true);
    ShowSensors(true);
    ShowControlPanel(true);
}

void TfMainExp::HideAllBars()
{
    ShowCaption(false);
    ShowSensors(false);
    m_parts->PnlControlPanel->hide();
    m_parts->PnlReplayPanel->hide();
    m_parts->AcShowControlPanel->setChecked(false);
}

// ---- dialog buttons ----------------------------------------------------------------------

void TfMainExp::sensorsClicked()
{
    TExpWindowParts& p = *m_parts;
    TAppObjects& app = App();
    if (!p.btnSensors->isEnabled() || !app.SensorDll || !app.SensorDll->IsLoaded())
        return;
    p.TimerRefreshSensor->stop();
    app.SensorDll->SetQlxcomm(app.CalibrationLink.get());
    app.SensorDll->SensorSet();
    p.TimerRefreshSensor->start();
}

bool TfMainExp::typedEnterKeeps() const
{
    TWorkBook* wb = CurrentWorkBook();
    if (!wb || !wb->TypedSamples().Active() || !wb->TypedColumn())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
                  qobject_cast<const QTextEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus) ||
                  qobject_cast<const QAbstractItemView*>(focus)))
        return false;
    if (const auto* combo = qobject_cast<const QComboBox*>(focus); combo && combo->isEditable())
        return false;
    return true;
}

void TfMainExp::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfMainExp::typedClicked()
{
    TExpWindowParts& p = *m_parts;
    TWorkBook* wb = CurrentWorkBook();
    if (!p.btnTyped->isEnabled() || !wb)
        return;
    const TColumnPtr column = wb->TypedColumn();
    TFrmTypedSampling dialog(column ? column->Name() : QString(), column ? column->UnitLocal() : QString(),
                             wb->TypedSamples().Active(), this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    if (dialog.TurnedOff()) {
        wb->EndTypedSampling();
    } else {
        const QString varName = wb->BeginTypedSampling(dialog.edtName->text(), dialog.edtUnit->text());
        // The typed values show in every open table at once.
        for (TFGridViewForm* grid : findChildren<TFGridViewForm*>())
            grid->ShowNewColumn(varName);
    }
    p.Run->UpdateButtons();
    MarkExperimentChanged();
}

void TfMainExp::predictClicked()
{
    TExpWindowParts& p = *m_parts;
    if (!p.btnPredict->isEnabled() || p.running)
        return;
    QWidget* page = p.pgcLayouts->currentWidget();
    // The page's first chart takes the drawing.
    if (auto* chart = page ? page->findChild<TFrame2DChart*>() : nullptr)
        chart->BeginPrediction();
}

void TfMainExp::runsClicked()
{
    TWorkBook* wb = CurrentWorkBook();
    if (!m_parts->btnRuns->isEnabled() || !wb)
        return;
    TFrmRuns dialog(
        *wb, [this] { return SaveExperiment(); }, this);
    ExecModal(dialog);
    // Tables show kept runs under their names, and lose deleted ones.
    for (TFGridViewForm* grid : findChildren<TFGridViewForm*>())
        grid->Reload();
}

void TfMainExp::funcClicked()
{
    TWorkBook* wb = CurrentWorkBook();
    if (!m_parts->btnFunc->isEnabled() || !wb)
        return;
    TFrmEquation dialog(*wb, this);
    // A new column shows in every open table at once and can go into the chart
    // of the page in view without the column chooser.
    dialog.OnColumnAdded = [this](const QString& varName) {
        for (TFGridViewForm* grid : findChildren<TFGridViewForm*>())
            grid->ShowNewColumn(varName);
    };
    dialog.SetPlotter([this, wb](const QString& varName) {
        const TLayout* layout = m_parts->Pages ? m_parts->Pages->ActiveLayout() : nullptr;
        return wb->PlotColumn(varName, layout ? layout->Index : -1);
    });
    ExecModal(dialog);
}

void TfMainExp::varEditClicked()
{
    TExpWindowParts& p = *m_parts;
    TWorkBook* wb = CurrentWorkBook();
    if (!p.BtnVarEdit->isEnabled() || !wb)
        return;
    QPointer<TfMainExp> self(this);
    std::unique_ptr<TFrmGrid> editor = CreateVariableEditor(this);
    p.Pages->SetVariableEditorHost(VariableEditorHost(*editor));
    // The temporary view is deleted by name afterwards: give it one no other view has.
    QString name = QStringLiteral("GridEditForm");
    while (wb->FindView(name))
        name = QStringLiteral("GridEditForm_") + NewGuidString();
    // The editor's own view comes and goes: only what is done in it is a change.
    const bool changedBefore = wb->Modified();
    std::unique_ptr<TView> view = wb->NewView();
    view->Type = kViewTypeGrid;
    view->LayoutIndex = ILayoutForm::kVariableEditorLayout;
    view->Position = QStringLiteral("FULL");
    view->Name = name;
    TView* added = nullptr;
    {
        TBusyGuard busy;
        TfProcessAnimator animator(this);
        animator.show();
        added = wb->AddView(std::move(view));
        PumpWithoutInput(0);
    }
    if (!changedBefore)
        wb->ClearModified();
    if (added)
        RunVariableEditor(*editor, *added);
    if (!self)
        return;
    p.Pages->SetVariableEditorHost(nullptr);
    if (TWorkBook* still = CurrentWorkBook()) {
        const bool changedInEditor = still->Modified();
        if (TView* v = still->FindView(name))
            v->FreeForm();
        still->DeleteView(name);
        if (!changedInEditor)
            still->ClearModified();
    }
}

// ---- ILayoutForm ---------------------------------------------------------------------------

void TfMainExp::AddLayoutPage(TLayout& layout)
{
    m_parts->Pages->BuildLayoutPage(layout);
}
void TfMainExp::AddPanel(TLayout& layout, TLayoutPanelInfo& panel)
{
    m_parts->Pages->CreateFreePanel(layout, panel);
}
void TfMainExp::PlaceView(TViewForm& window, int layoutIndex, const QString& position)
{
    m_parts->Pages->PlaceView(window, layoutIndex, position);
}
bool TfMainExp::RemoveLayoutPage(const QString&)
{
    return false;
}
void TfMainExp::StorePanelGeometry()
{
    m_parts->Pages->StorePanelGeometry();
}
void TfMainExp::StoreSplitPositions()
{
    m_parts->Pages->StoreSplitPositions();
}
void TfMainExp::ApplyStoredSampling()
{
    m_parts->Run->ApplyStoredSampling();
}

} // namespace qlx
