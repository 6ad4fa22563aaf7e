// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRunControl.h"

#include "TExpWindowParts.h"
#include "TLayoutPages.h"
#include "TRunBar.h"
#include "TSensorStrip.h"
#include "TfMainExp.h"
#include "engine/acquisition/TFilter.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/startup/TAppObjects.h"
#include "engine/views/uMainThread.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TTypedSamples.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "uAcquireParking.h"
#include "uExpHelpers.h"
#include "uSetupDialogs.h"
#include "ui/dialogs/TFrmTypedSampling.h"
#include "ui/dialogs/TFrmTypedValue.h"
#include "ui/views/TFGridViewForm.h"
#include "widgets/TAnnouncer.h"
#include "widgets/uSeams.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace qlx {

namespace {

// The replay panel's buttons in one of the states a replay passes through; back to
// recording is offered only while no replay is under way.
void SetReplayButtons(TExpWindowParts& p, bool toCollect, bool start, bool pause, bool stop)
{
    p.btnToCollect->setEnabled(toCollect);
    p.ReplayStart->setEnabled(start);
    p.ReplayPause->setEnabled(pause);
    p.ReplayStop->setEnabled(stop);
}

} // namespace

// Marks a start under way; at its end, a stop or a lost run that came meanwhile is
// carried out.
class TRunControl::TStarting {
public:
    // Turns on m_starting and clears both pending flags, so news left from an earlier start is not
    // carried out at this start's end.
    explicit TStarting(TRunControl& run)
        : m_run(run)
        , m_self(&run)
    {
        m_run.m_starting = true;
        m_run.m_stopPending = false;
        m_run.m_endedPending = false;
    }
    // Runs when the start's scope ends, also on an early return. From then on StopClicked and
    // RunEndedByItself act directly again instead of only setting a pending flag.
    ~TStarting()
    {
        // The control may be destroyed while the start runs through a nested event loop; then
        // nothing of it is touched.
        if (!m_self)
            return;
        m_run.m_starting = false;
        // No exception may leave a destructor, where it would end the program, so any exception
        // the deferred handling throws is dropped here.
        try {
            // A run that ended by itself goes before a plain stop, because RunEndedByItself also
            // clicks stop and then reports its reason.
            if (m_run.m_endedPending)
                m_run.RunEndedByItself(m_run.m_endedFallback);
            else if (m_run.m_stopPending)
                m_run.StopClicked();
        } catch (...) { }
        // Both flags are cleared again, so the next start begins without old news.
        m_run.m_stopPending = m_run.m_endedPending = false;
    }
    TStarting(const TStarting&) = delete;
    TStarting& operator=(const TStarting&) = delete;

private:
    TRunControl& m_run;
    QPointer<TRunControl> m_self;
};

TRunControl::TRunControl(TExpWindowParts& parts)
    : m_p(parts)
{ }

TRunControl::~TRunControl()
{
    // Events still in flight find the serial changed and do nothing.
    ++m_runSerial;
}

TWorkBook* TRunControl::workbook() const
{
    return CurrentWorkBook();
}

bool TRunControl::connected() const
{
    // There is no connection when no link object exists.
    return App().LinkObject && App().LinkObject->Connected();
}

TGatherMode TRunControl::Mode() const
{
    // When neither radio button is checked the mode is None, and ApplySampling then shows a total
    // of 0.
    if (m_p.rbTime->isChecked())
        return TGatherMode::Time;
    if (m_p.rbCount->isChecked())
        return TGatherMode::Count;
    return TGatherMode::None;
}

void TRunControl::FillIntervalList()
{
    m_intervals = IntervalTexts();
}

void TRunControl::rebuildRule(const QStringList& rows)
{
    // The blocker keeps clear and addItems from calling RuleChanged with passing indices, so
    // callers call RuleChanged themselves once row 6 is current.
    const QSignalBlocker block(m_p.cbRule);
    m_p.cbRule->clear();
    m_p.cbRule->addItems(rows);
    m_p.cbRule->setCurrentIndex(6);
}

void TRunControl::TimeModeClicked()
{
    // The check is set under a blocker so the button's own signals do not run this handler again
    // when it is called from code, as ApplyStoredSampling does.
    if (!m_p.rbTime->isChecked()) {
        const QSignalBlocker block(m_p.rbTime);
        m_p.rbTime->setChecked(true);
    }
    rebuildRule(TimeLimitTexts());
    RuleChanged();
    // GatherType 0 stands for time mode and 1 for count mode. ApplyStoredSampling reads it back.
    if (TWorkBook* wb = workbook())
        wb->Property().GatherType = 0;
}

void TRunControl::CountModeClicked()
{
    if (!m_p.rbCount->isChecked()) {
        const QSignalBlocker block(m_p.rbCount);
        m_p.rbCount->setChecked(true);
    }
    rebuildRule(CountLimitTexts());
    RuleChanged();
    if (TWorkBook* wb = workbook())
        wb->Property().GatherType = 1;
}

void TRunControl::RuleChanged()
{
    // A row outside the table, such as -1 from an empty list, keeps the limit already set.
    const int row = m_p.cbRule->currentIndex();
    std::vector<int> offered;
    if (Mode() == TGatherMode::Count) {
        if (row >= 0 && row < kCountLimitRows)
            m_countLimit = kCountLimits[row];
        // Count mode offers every interval. Time mode offers only those that OfferedIntervals
        // allows for the time limit.
        for (int i = 0; i < kIntervalCount; ++i)
            offered.push_back(i);
    } else {
        if (row >= 0 && row < kTimeLimitRows)
            m_timeLimitSeconds = kTimeLimitSeconds[row];
        offered = OfferedIntervals(m_timeLimitSeconds);
    }
    {
        const QSignalBlocker block(m_p.cbShowFreq);
        m_p.cbShowFreq->clear();
        for (const int i : offered)
            m_p.cbShowFreq->addItem(m_intervals.value(i));
        // The default interval is chosen when it is offered, else the first offered one.
        const int preferred = m_p.cbShowFreq->findText(DefaultIntervalText());
        m_p.cbShowFreq->setCurrentIndex(preferred >= 0 ? preferred : 0);
    }
    // The refill ran with signals blocked, so the sampling is applied here once.
    ApplySampling(m_p.cbShowFreq->currentText());
    if (TWorkBook* wb = workbook())
        wb->Property().GatherIndex = row;
}

void TRunControl::IntervalChanged()
{
    ApplySampling(m_p.cbShowFreq->currentText());
}

void TRunControl::ApplySampling(const QString& intervalText)
{
    // The row is looked up in the full interval list, not in the combo box, which may show only
    // some of the intervals. So the row is an interval index that PlanSampling can use.
    const int row = m_intervals.indexOf(intervalText);
    // An empty list or a text of another language: nothing to apply.
    if (row < 0)
        return;
    // The sensor IDs stay zero when no sensor DLL is loaded.
    std::array<std::int32_t, 6> ids{};
    TSensorDLLDeclare* dll = App().SensorDll.get();
    if (dll && dll->IsLoaded()) {
        for (int n = 1; n <= 6; ++n)
            ids[n - 1] = dll->GetChannelSensorID(n);
    }
    const TGatherMode mode = Mode();
    const TSamplingPlan plan = PlanSampling(row, ids, mode, m_timeLimitSeconds, m_countLimit);

    // One plan feeds every consumer: the global index, the filter's decimation and the
    // calculators' interval count, then the DLL's interval in milliseconds and the filter's time
    // and point limits.
    Globals().SamplingIndex = plan.SamplingIndex;
    TFilter* filter = App().GlobalFilter.get();
    if (filter)
        filter->SetDecimation(plan.Decimation);
    if (App().ZdManager)
        App().ZdManager->SetIntervalCount(plan.Decimation);
    if (dll && dll->IsLoaded())
        dll->SetInterval(0, &m_p.Window, plan.IntervalMs);
    if (filter) {
        filter->SetTimeLimit(plan.TimeLimitMs);
        filter->SetPointLimit(plan.PointLimit);
    }

    // A rule without a limit hides the total. Otherwise the label reads "[" plus the total text,
    // ":", the point limit and "]".
    if (m_p.cbRule->currentText() == LangTexts().frmMain_NoLimit) {
        m_p.lblTotal->hide();
    } else {
        m_p.lblTotal->setText(QStringLiteral("[") + LangTexts().frmMain_Total + QLatin1Char(':') +
                              QString::number(mode == TGatherMode::None ? 0 : plan.PointLimit) + QStringLiteral("]"));
        m_p.lblTotal->show();
    }
}

void TRunControl::UpdateButtons()
{
    // Every editing and set-up control is enabled only while no run is going on.
    const bool idle = !m_p.running;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_p.BtnVarEdit, m_p.btnFast, m_p.btnNew, m_p.btnClose, m_p.btnFunc,
                                         m_p.btnStart, m_p.btnHand, m_p.btnMould, m_p.btnReport, m_p.cbShowFreq,
                                         m_p.cbRule, m_p.rbTime, m_p.rbCount, m_p.btnToReplay, m_p.btnRuns})
        SetEnabledIfAvailable(w, idle);
    // Both of these buttons also need a 2D view in the active layout.
    if (m_p.Pages)
        SetEnabledIfAvailable(m_p.btnLine, idle && m_p.Pages->ActiveLayoutHas2DView());
    if (m_p.Pages)
        SetEnabledIfAvailable(m_p.btnPredict, idle && m_p.Pages->ActiveLayoutHas2DView());
    m_p.BtnStop->setEnabled(m_p.running);
    if (m_p.Pages)
        m_p.Pages->ShowTabCloseButtons(idle);
    // Buttons that talk to the device also need a live link.
    const bool linked = idle && connected();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_p.btnTrigger, m_p.btnSensors, m_p.btnGDM, m_p.btnZD, m_p.btnTolvane})
        SetEnabledIfAvailable(w, linked);
    SetEnabledIfAvailable(m_p.btnTyped, idle);
    showSamplingMode();
}

void TRunControl::showSamplingMode()
{
    // The hand button's first caption is kept on the first call so it can come back once typed
    // sampling ends.
    if (m_handCaption.isEmpty())
        m_handCaption = m_p.btnHand->text();
    TWorkBook* wb = workbook();
    const bool typed = wb && wb->TypedSamples().Active() && wb->TypedColumn();
    const QString caption = typed ? TFrmTypedSampling::KeepCaption() : m_handCaption;
    // The text and tooltip are set only when the caption changes. The tooltip names the key that
    // takes a sample in each state.
    if (m_p.btnHand->text() != caption) {
        m_p.btnHand->setText(caption);
        m_p.btnHand->setToolTip(caption + (typed ? QStringLiteral("(Enter)") : QStringLiteral("(F7)")));
    }
}

int TRunControl::sampleRows() const
{
    // Gives the highest item count among the raw columns, or 0 without a workbook.
    int rows = 0;
    if (TWorkBook* wb = workbook())
        for (const TColumnPtr& column : wb->Columns().Columns())
            if (column->Type() == kColumnTypeRaw)
                rows = std::max(rows, column->ItemCount());
    return rows;
}

void TRunControl::askTypedValue(int rowsBefore)
{
    TWorkBook* wb = workbook();
    const TColumnPtr column = wb ? wb->TypedColumn() : nullptr;
    if (!column)
        return;
    // The modal dialog runs a nested event loop, in which this control or the workbook may go
    // away. Both are checked after it returns and after every pump.
    QPointer<TRunControl> self(this);
    TFrmTypedValue dialog(column->Name(), column->UnitLocal(), rowsBefore + 1, &m_p.Window);
    // A value counts only when the dialog was accepted and returned a value.
    const bool accepted = ExecModal(dialog) == QDialog::Accepted && dialog.Value().has_value();
    if (!self || workbook() != wb)
        return;
    // The sample is taken while the value is typed; a quick hand may be faster than
    // the rows, which the data thread hands on in batches.
    QElapsedTimer waited;
    waited.start();
    // The wait is for up to 3000 ms, in 20 ms pumps, while the single shot has not re-enabled the
    // hand button or no row beyond rowsBefore has arrived yet. It stops early if the run ends.
    while (m_p.running && (!m_p.btnHand->isEnabled() || sampleRows() <= rowsBefore) && waited.elapsed() < 3000) {
        PumpWithoutInput(20);
        if (!self || workbook() != wb)
            return;
    }
    // A cancelled dialog, or a sample whose row never came, stores nothing.
    if (!accepted || sampleRows() <= rowsBefore)
        return;
    if (const std::optional<std::uint32_t> key = wb->LatestSampleKey()) {
        const int countBefore = column->ItemCount();
        const std::uint64_t editsBefore = column->EditCount();
        wb->SetTypedValue(*key, *dialog.Value());
        // The value of the latest sample comes after every other: the tables read it
        // as a new row and put it beside its readings. One that replaced or went
        // before another value changed rows the tables have read: they read all again.
        const bool appended = column->ItemCount() == countBefore + 1 && column->EditCount() == editsBefore + 1 &&
                              column->LastItem().TimeKey == *key;
        for (TFGridViewForm* grid : m_p.Window.findChildren<TFGridViewForm*>()) {
            if (appended)
                grid->FetchNew();
            else
                grid->ReloadWhole();
        }
    }
}

// Without a link nothing can start, and the user is told so: the six-channel
// setting (which has no device link) asks for its collector model, every other
// setting for the collector.
void TRunControl::refuseWithoutLink() const
{
    const TGlobals& g = Globals();
    // The number is compared as it stands; both checks share this test with
    // refusedByCollectorOrSensors.
    if (g.InterfaceType == 8 && !g.CollectorModelFlag)
        ShowWarning(LangTexts().frmMain_ConnectHexbox);
    else
        ShowWarning(LangTexts().UUSBCOMM_LinkAdaptor);
}

// Returns true after showing the first warning that applies. The checks run in order: interface 8
// without a collector model, a collector model on any other interface, then a missing or unloaded
// DLL or no connected sensor.
bool TRunControl::refusedByCollectorOrSensors() const
{
    const TGlobals& g = Globals();
    if (g.InterfaceType == 8 && !g.CollectorModelFlag) {
        ShowWarning(LangTexts().frmMain_ConnectHexbox);
        return true;
    }
    if (g.InterfaceType != 8 && g.CollectorModelFlag) {
        ShowWarning(LangTexts().frmMain_SetHexbox);
        return true;
    }
    TSensorDLLDeclare* dll = App().SensorDll.get();
    if (!dll || !dll->IsLoaded() || NoSensorConnected(*dll)) {
        ShowWarning(LangTexts().UMainNoSensor);
        return true;
    }
    return false;
}

// The GDM manager is checked before the ZD manager, and the first failure returns false. A warning
// appears only when the failing check gave a message, and the message is cleared between the two
// checks.
bool TRunControl::checkCalculators() const
{
    QString message;
    // A set-up from a file may lack its gate channels; the gate dialog asks for them.
    if (App().GdmManager)
        InstallGdmGateChooser(*App().GdmManager);
    if (App().GdmManager && !App().GdmManager->CheckSensor(message)) {
        if (!message.isEmpty())
            ShowWarning(message);
        return false;
    }
    message.clear();
    if (App().ZdManager && !App().ZdManager->CheckSensor(message)) {
        if (!message.isEmpty())
            ShowWarning(message);
        return false;
    }
    return true;
}

// Returns true when the start may go on. Having no workbook or no run rows also counts as yes.
bool TRunControl::confirmReplaceRows()
{
    TWorkBook* wb = workbook();
    if (!wb || !wb->HoldsRunRows())
        return true;
    // Every run kept by itself: the recorded rows move aside, nothing is replaced.
    if (wb->Runs().KeepEveryRun()) {
        wb->KeepCurrentRun();
        return true;
    }
    // A non-zero setting skips the question and lets the rows be replaced.
    if (Globals().AskSaveBeforeStart != 0)
        return true;
    switch (AskSaveChanges(LangTexts().frmMain_ReplaceRows)) {
    case TSaveAnswer::Cancel:
        return false;
    case TSaveAnswer::DontSave:
        return true;
    case TSaveAnswer::Save:
        break;
    }
    // A save the person cancels, or one that fails, keeps the rows: no run begins.
    return m_p.Window.SaveExperiment();
}

void TRunControl::installFilterEvents()
{
    TFilter* filter = App().GlobalFilter.get();
    if (!filter)
        return;
    // The callbacks carry this run's serial. A callback from an earlier run finds the serial
    // changed and is ignored by LimitReached and SingleShotDone.
    const int serial = m_runSerial.load();
    // The QPointer lets the queued call skip a control that was destroyed before the call reached
    // the main thread.
    QPointer<QObject> self(this);
    // Raised on the acquisition thread: hand over without blocking it.
    filter->SetOnLimitReached([self, serial] {
        RunOnMainThread([self, serial] {
            if (self)
                static_cast<TRunControl*>(self.data())->LimitReached(serial);
        });
    });
    filter->SetOnSingleShotDone([self, serial] {
        RunOnMainThread([self, serial] {
            if (self)
                static_cast<TRunControl*>(self.data())->SingleShotDone(serial);
        });
    });
}

void TRunControl::StartClicked()
{
    if (!m_p.btnStart->isEnabled() || TfMainExp::Busy())
        return;
    {
        // The debug lines are cleared under the same lock that writeDiagnosticDumps takes to copy
        // them.
        std::lock_guard lock(Globals().DebugLinesLock);
        Globals().DebugLinesCh1.clear();
        Globals().DebugLinesCh2.clear();
    }
    if (!connected()) {
        refuseWithoutLink();
        return;
    }
    if (refusedByCollectorOrSensors())
        return;
    TFilter* filter = App().GlobalFilter.get();
    TWorkBook* wb = workbook();
    if (!filter || !wb)
        return;
    // A paused run is only resumed. The filter is not reset, the serial stays the same and the
    // rows are kept.
    if (m_p.paused) {
        wb->ResumeRun(*filter);
        m_p.btnPause->setEnabled(true);
        m_p.btnStart->setEnabled(false);
        m_p.paused = false;
        m_p.PauseHandStack->setCurrentWidget(m_p.btnPause);
        TAnnouncer::Announce(&m_p.Window, LangTexts().UAnnounce_RunResumed);
        return;
    }
    if (!checkCalculators())
        return;
    // The new run clears the recorded rows: asked every time there are any, also in
    // an opened experiment's first run.
    if (!confirmReplaceRows())
        return;
    // With firstRun cleared, a later HandClicked neither resets the filter nor checks the
    // calculators as if this were the first run.
    m_p.firstRun = false;

    // From here to the end of this method, a stop or a self-ended run that arrives is only noted,
    // and TStarting carries it out at return.
    TStarting starting(*this);
    // Raising the serial makes callbacks still queued from the previous run stale before new ones
    // are installed.
    ++m_runSerial;
    filter->Reset();
    filter->SetActive(true);
    installFilterEvents();
    TSensorDLLDeclare* dll = App().SensorDll.get();
    // refusedByCollectorOrSensors has already returned false, so dll is not null and is loaded
    // here.
    for (int n = 1; n <= 6; ++n)
        dll->ReSet(n);
    wb->ResetAllSeries();

    m_p.running = true;
    UpdateButtons();
    m_p.btnPause->setEnabled(true);
    wb->SetViewsEditable(false);
    if (m_p.Pages)
        m_p.Pages->ShowPanelButtons(false);

    App().LinkObject->SendCommand(10);
    Globals().ReplayActive = false;
    wb->ClearRunData();
    if (App().GdmManager)
        App().GdmManager->ResetCalculators();
    if (App().ZdManager)
        App().ZdManager->ResetCalculators();

    // Sampling is applied again to the freshly reset filter before acquisition starts, and the
    // resulting index is stored as the workbook's frequency.
    ApplySampling(m_p.cbShowFreq->currentText());
    wb->Property().Frequency = Globals().SamplingIndex.load();
    wb->StartAcquisition();
    // The interval table is in microseconds and the DLL takes milliseconds, so for example 1000
    // becomes 1.0.
    dll->SetInterval(0, &m_p.Window, kIntervalMicros[Globals().SamplingIndex.load()] / 1000.0);
    filter->StartLimitTimer();

    m_p.TimerReflash->start();
    m_p.TimerHFS->start();
    m_p.PauseHandStack->setCurrentWidget(m_p.btnPause);
    TAnnouncer::Announce(&m_p.Window, LangTexts().UAnnounce_RunStarted);
}

void TRunControl::PauseClicked()
{
    // The workbook pauses through the filter when there is a workbook; without one only the filter
    // pauses. Start then acts as resume.
    if (!m_p.btnPause->isEnabled() || !App().GlobalFilter)
        return;
    if (TWorkBook* wb = workbook())
        wb->PauseRun(*App().GlobalFilter);
    else
        App().GlobalFilter->Pause();
    m_p.btnPause->setEnabled(false);
    m_p.btnStart->setEnabled(true);
    m_p.paused = true;
    TAnnouncer::Announce(&m_p.Window, LangTexts().UAnnounce_RunPaused);
}

void TRunControl::HandClicked()
{
    if (!m_p.btnHand->isEnabled() || TfMainExp::Busy())
        return;
    if (!connected()) {
        refuseWithoutLink();
        return;
    }
    if (refusedByCollectorOrSensors())
        return;
    TFilter* filter = App().GlobalFilter.get();
    TWorkBook* wb = workbook();
    if (!filter || !wb)
        return;
    // Counted before the filter lets the sample through; a new series starts empty.
    const int rowsBefore = m_p.running ? sampleRows() : 0;
    // A new series of single samples clears the recorded rows.
    if (!m_p.running && !confirmReplaceRows())
        return;
    // The first hand sample resets the filter and checks the calculators. A single-shot series
    // already going keeps its filter, while a switch from continuous sampling resets it.
    if (m_p.firstRun) {
        m_p.firstRun = false;
        filter->Reset();
        if (!checkCalculators())
            return;
    } else if (!filter->SingleShot()) {
        filter->Reset();
    }
    // The serial changes only when a new series begins, so the single-shot callbacks of an ongoing
    // series stay valid.
    if (!m_p.running)
        ++m_runSerial;
    filter->SetPointLimit(0);
    installFilterEvents();
    filter->SetActive(true);
    filter->SetSingleShot(true);
    // TStarting is made only for a new series and lives until this method returns, after
    // askTypedValue. A stop during the typed-value dialog therefore waits until the dialog is
    // over.
    std::unique_ptr<TStarting> starting;
    if (!m_p.running) {
        starting = std::make_unique<TStarting>(*this);
        m_p.running = true;
        UpdateButtons();
        App().LinkObject->SendCommand(10);
        wb->ClearRunData();
        ApplySampling(m_p.cbShowFreq->currentText());
        // These limits are zeroed after ApplySampling, which has just set them from the rule:
        // single samples have no time or point limit.
        filter->SetTimeLimit(0);
        filter->SetPointLimit(0);
        wb->Property().Frequency = Globals().SamplingIndex.load();
        wb->StartAcquisition();
        m_p.TimerReflash->start();
        wb->SetViewsEditable(false);
        if (m_p.Pages)
            m_p.Pages->ShowPanelButtons(false);
        m_p.TimerHFS->start();
    }
    // The hand button stays off until SingleShotDone turns it back on for this serial.
    m_p.btnHand->setEnabled(false);
    if (wb->TypedSamples().Active())
        askTypedValue(rowsBefore);
}

void TRunControl::SingleShotDone(int runSerial)
{
    // A stale serial or a run that has already stopped leaves the button as it is.
    if (runSerial != m_runSerial.load() || !m_p.running)
        return;
    m_p.btnHand->setEnabled(true);
}

void TRunControl::StopClicked()
{
    if (!m_p.BtnStop->isEnabled())
        return;
    // A start is still under way, so the stop is noted and TStarting's end carries it out.
    if (m_starting) {
        m_stopPending = true;
        return;
    }
    // The serial is raised first, so limit and single-shot callbacks already queued arrive stale.
    ++m_runSerial;
    m_p.TimerHFS->stop();
    if (App().GdmManager)
        App().GdmManager->ResetCalculators();
    if (App().ZdManager)
        App().ZdManager->ResetCalculators();
    m_p.paused = false;
    m_p.running = false;
    m_p.btnPause->setEnabled(false);
    UpdateButtons();

    TWorkBook* wb = workbook();
    if (wb) {
        wb->StopAcquisition();
        // The link belongs to the acquisition thread until it has parked. Until then
        // the samples the collector sent before the stop are still coming in: the
        // filter lets them through, and is reset only once the run is over.
        WaitAcquisitionParked(wb->Acquisition(), std::chrono::milliseconds(2000));
    }
    if (App().GlobalFilter)
        App().GlobalFilter->Reset();
    if (wb) {
        if (Globals().SmoothOn)
            wb->RestyleViews();
        wb->SetViewsEditable(true);
        // The live range ran ahead of the data; the finished run is shown whole, again
        // once the data thread has handed on its last rows.
        wb->FitViewsToData();
        // The second fit runs 300 ms later. It is tied to BtnStop, so it is dropped if the button
        // is gone, and it is skipped if a new run has started meanwhile.
        QTimer::singleShot(300, m_p.BtnStop, [this] {
            if (TWorkBook* last = workbook(); last && !m_p.running)
                last->FitViewsToData();
        });
    }
    if (m_p.Pages)
        m_p.Pages->ShowPanelButtons(true);
    m_p.PauseHandStack->setCurrentWidget(m_p.btnHand);
    TAnnouncer::Announce(&m_p.Window, LangTexts().UAnnounce_RunStopped);
    if (Globals().SaveTempDataOn)
        writeDiagnosticDumps();
}

void TRunControl::RunEndedByItself(const QString& fallback)
{
    // Only a running run can end. The click below goes through StopClicked and its checks.
    if (!m_p.running)
        return;
    if (m_starting) {
        // Until the start has reached the acquisition, its error is the last run's:
        // only news that brings its own reason waits for the start's end. A start
        // that fails leaves its own error, which the strip's tick finds afterwards.
        if (fallback.isEmpty())
            return;
        m_endedPending = true;
        m_endedFallback = fallback;
        return;
    }
    m_p.BtnStop->click();
    // The acquisition has parked once the stop is through, so its error is final.
    TWorkBook* wb = workbook();
    // The acquisition's own error goes before the fallback text. With neither, the run stops
    // without a message.
    QString why = AcquisitionError(wb ? wb->Acquisition() : nullptr);
    if (why.isEmpty())
        why = fallback;
    if (!why.isEmpty())
        ShowError(why);
}

void TRunControl::LimitReached(int runSerial)
{
    // A limit from an older run, or one that comes after a stop, does nothing.
    if (runSerial != m_runSerial.load() || !m_p.running)
        return;
    m_p.BtnStop->click();
    ShowInfo(LangTexts().frmMain_GatherOK);
}

void TRunControl::writeDiagnosticDumps()
{
    TGlobals& g = Globals();
    QStringList ch1;
    QStringList ch2;
    {
        std::lock_guard lock(g.DebugLinesLock);
        // The lines are copied under the lock and written outside it, so the lock is not held
        // during file input and output.
        ch1 = g.DebugLinesCh1;
        ch2 = g.DebugLinesCh2;
    }
    const auto write = [](const QString& path, const QStringList& lines) {
        QFile file(path);
        // A file that cannot be opened is skipped without a message. Each entry becomes one line.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return;
        QTextStream out(&file);
        for (const QString& line : lines)
            out << line << '\n';
    };
    write(g.DataDir + QStringLiteral("Channel1.txt"), ch1);
    write(g.DataDir + QStringLiteral("Channel2.txt"), ch2);
}

void TRunControl::ApplyStoredSampling()
{
    TWorkBook* wb = workbook();
    if (!wb)
        return;
    // Values from a file: used only inside their tables, else the defaults stay.
    const int type = wb->Property().GatherType;
    const int index = wb->Property().GatherIndex;
    const int frequency = wb->Property().Frequency;
    // The order matters. The mode rebuilds the rule list, the rule row rebuilds the offered
    // intervals, and only then can the interval be found.
    if (type == 1)
        CountModeClicked();
    else
        TimeModeClicked();
    const int rows = type == 1 ? kCountLimitRows : kTimeLimitRows;
    if (index >= 0 && index < rows) {
        m_p.cbRule->setCurrentIndex(index);
        RuleChanged();
    }
    if (frequency >= 0 && frequency < kIntervalCount) {
        // The stored frequency indexes the full interval list. It is applied only if the current
        // rule offers that interval.
        const int row = m_p.cbShowFreq->findText(m_intervals.value(frequency));
        if (row >= 0) {
            m_p.cbShowFreq->setCurrentIndex(row);
            IntervalChanged();
        }
    }
}

// ---- replay -----------------------------------------------------------------------

void TRunControl::ToReplayClicked()
{
    if (!m_p.btnToReplay->isEnabled())
        return;
    TWorkBook* wb = workbook();
    if (!wb)
        return;
    // Without recorded runs the replay is refused and nothing changes.
    m_replayRuns = wb->GetReplayRuns();
    if (m_replayRuns.empty()) {
        ShowWarning(LangTexts().frmMain_NoData);
        return;
    }
    m_p.replayMode = true;
    m_p.Window.ShowControlPanel(m_p.Window.ControlPanelShown());
    m_replayTotal = 0;
    // The total is the sum of every run's duration in milliseconds, including runs beyond the ten
    // that get a label.
    for (const TaReplayInfo& run : m_replayRuns)
        m_replayTotal += run.DurationMs;
    wb->EnterReplayMode();
    Globals().ReplayActive = true;
    wb->ClearAllData();
    {
        const QSignalBlocker block(m_p.replayspeedctrl);
        // Slider value 10 gives rate 1 by SpeedChanged's formula. The blocker holds off
        // SpeedChanged until the labels are ready, and it runs at the end.
        m_p.replayspeedctrl->setValue(10);
    }
    m_replayRate = 1.0;
    wb->SetReplayRate(1.0);
    const QString second = LangTexts().Unit_Second;
    m_p.ReplayShow->Clear();
    // At most ten runs get their own segment, while the capacity still covers every run.
    const int shown = std::min<int>(10, static_cast<int>(m_replayRuns.size()));
    for (int k = 1; k <= shown; ++k) {
        const std::int32_t ms = m_replayRuns[k - 1].DurationMs;
        // A kept run is told by its name.
        const TKeptRun* kept = wb->Runs().Find(m_replayRuns[k - 1].Run);
        // A kept run is labelled "name " and any other by its place, as "3)". The duration follows
        // with one decimal, for example "3)2.5" plus the seconds unit.
        const QString label = kept ? kept->Name + QLatin1Char(' ') : QString::number(k) + QLatin1Char(')');
        m_p.ReplayShow->AddItem(label + QString::number(ms / 1000.0, 'f', 1) + second,
                                static_cast<int>(RoundHalfUp(ms)));
    }
    // The total is clamped to INT32_MAX for the int-based bar and progress widgets.
    const int capacity = static_cast<int>(std::min<std::int64_t>(m_replayTotal, INT32_MAX));
    m_p.ReplayShow->SetCapacity(capacity);
    m_p.ReplayProcess->setMaximum(capacity);
    m_p.ReplayProcess->setValue(0);
    // The free text reads "1-N)" followed by the total in seconds with one decimal.
    m_p.ReplayShow->SetFreeDescription(QStringLiteral("1-") + QString::number(shown) + QLatin1Char(')') +
                                       QString::number(m_replayTotal / 1000.0, 'f', 1) + second);
    SetReplayButtons(m_p, true, true, false, false);
    SpeedChanged();
}

void TRunControl::ToCollectClicked()
{
    if (!m_p.btnToCollect->isEnabled())
        return;
    m_p.replayMode = false;
    m_p.Window.ShowControlPanel(m_p.Window.ControlPanelShown());
    m_p.TimerReplay->stop();
    if (TWorkBook* wb = workbook())
        wb->LeaveReplayMode();
}

void TRunControl::ReplayStartClicked()
{
    if (!m_p.ReplayStart->isEnabled())
        return;
    TWorkBook* wb = workbook();
    if (!wb)
        return;
    // A replay resets the progress to 0, and only Pause and Stop stay enabled while it plays.
    Globals().ReplayActive = true;
    wb->ReplayStart();
    m_p.ReplayProcess->setValue(0);
    m_p.TimerReplay->start();
    SetReplayButtons(m_p, false, false, true, true);
}

void TRunControl::ReplayPauseClicked()
{
    if (!m_p.ReplayPause->isEnabled())
        return;
    if (TWorkBook* wb = workbook())
        wb->ReplayPause();
    m_p.TimerReplay->stop();
    SetReplayButtons(m_p, false, true, false, true);
}

void TRunControl::ReplayStopClicked()
{
    if (!m_p.ReplayStop->isEnabled())
        return;
    if (TWorkBook* wb = workbook())
        wb->ReplayStop();
    m_p.TimerReplay->stop();
    // After a stop the replay can start again or return to recording.
    SetReplayButtons(m_p, true, true, false, false);
}

void TRunControl::ReplayTimerTick()
{
    TWorkBook* wb = workbook();
    // m_replayEnding keeps ticks that arrive during the pump below from ending the replay a second
    // time.
    if (!wb || m_replayEnding)
        return;
    const int current = wb->ReplayPosition();
    std::int64_t progress = 0;
    // Progress is the durations of the runs before the current one plus the current run's position
    // scaled by 1/1000. For example 4000 + 2500000/1000 gives 6500 when the second run is current.
    for (const TaReplayInfo& run : m_replayRuns) {
        if (run.Run < current)
            progress += run.DurationMs;
    }
    progress += RoundHalfUp(static_cast<double>(wb->ReplayTotal()) / 1000.0);
    m_p.ReplayProcess->setValue(static_cast<int>(std::min<std::int64_t>(progress, m_p.ReplayProcess->maximum())));
    if (progress >= m_p.ReplayProcess->maximum()) {
        m_p.TimerReplay->stop();
        m_replayEnding = true;
        QPointer<TRunControl> self(this);
        // The last points get 1500 ms to show before the replay stops. The control may be
        // destroyed during this pump.
        PumpWithoutInput(1500);
        if (!self)
            return;
        m_replayEnding = false;
        m_p.ReplayStop->click();
        ShowInfo(LangTexts().frmMain_ReplayOK);
    }
}

QString TRunControl::SpeedHint() const
{
    // The playing time is the total divided by the rate. For example 20000 ms at rate 2 gives
    // 10.000 s, and a rate of 0 or below shows 0.
    const double seconds = m_replayRate > 0 ? m_replayTotal / m_replayRate / 1000.0 : 0.0;
    return LangTexts().frmMain_ReplaySpeed + QString::number(m_replayRate, 'f', 3) + LangTexts().frmMain_ReplayTime +
           QString::number(seconds, 'f', 3) + LangTexts().Unit_Second;
}

void TRunControl::SpeedChanged()
{
    // Each two slider steps double the rate. Value 10 gives 1, 12 gives 2, 8 gives 0.5 and 14
    // gives 4.
    m_replayRate = std::pow(2.0, (m_p.replayspeedctrl->value() - 10) / 2.0);
    if (TWorkBook* wb = workbook())
        wb->SetReplayRate(m_replayRate);
    m_p.replayspeedctrl->setToolTip(SpeedHint());
}

} // namespace qlx
