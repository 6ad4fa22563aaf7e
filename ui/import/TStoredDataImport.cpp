// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TStoredDataImport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <limits>

#include "base/TIniFile.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/device/TSensorInfo.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/startup/TAppObjects.h"
#include "engine/storeddata/TExplain.h"
#include "engine/views/TLineInfo.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TSerieLineColor.h"
#include "engine/workbook/TViewKinds.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "ui/TfMain.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TRunControl.h"
#include "ui/exp/TfMainExp.h"
#include "ui/exp/uAcquireParking.h"
#include "ui/exp/uExpHelpers.h"
#include "ui/forms/TfProcessAnimator.h"

namespace qlx {

namespace {

// Channels are counted from 1, so the arrays indexed by channel have kImportChannels + 1 slots and
// slot 0 is unused.
constexpr int kImportChannels = 4;
// A time key is a microsecond count that has to fit in 32 bits.
constexpr std::uint64_t kMaxTimeKey = std::numeric_limits<std::uint32_t>::max();

// The caption of an imported experiment is not renamed by a double click.
class TNoDoubleClick : public QObject {
public:
    using QObject::QObject;
    // Only double clicks are consumed; every other event goes on to the caption.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::MouseButtonDblClick; }
};

void pumpNoInput()
{
    // The animator keeps painting, but clicks and keys are held back while the import runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The data thread makes a column for each new sensor on its own tick; wait for them.
void waitForColumns(TWorkBook& wb, std::size_t expected)
{
    QElapsedTimer clock;
    clock.start();
    // This gives up after 5 seconds and the import goes on with the columns that exist by then.
    while (wb.Columns().GetColumnList().size() < expected && clock.elapsed() < 5000)
        PumpWithoutInput(20);
}

// Run controls of an imported experiment: hidden, and disabled for good, so that no
// key reaches them either.
void retire(QWidget* control)
{
    if (!control)
        return;
    // Hiding alone would leave the control open to shortcuts, so it is also marked unavailable and
    // disabled.
    MarkUnavailable(control);
    control->setEnabled(false);
    control->hide();
}

} // namespace

// The words are stored with an offset of 0x8000 or with the exponent in the top four bits of w[1].
// The multiplier is 10 to the power (exponent - 5), truncated: exponent 7 gives 100, and any
// exponent below 5 truncates to 0 and becomes 1. The range is the ini value times the multiplier
// divided by 1000: MaxVal 3 with multiplier 1000 gives 3, but with multiplier 100 it gives 0.
TSensorInfo SensorInfoFromRecord(int channel, const TZqvChannelRecord& record, int maxVal, int minVal)
{
    TSensorInfo info;
    const auto& w = record.Words; // w1..w5
    info.Channel = channel;
    info.SensorID = record.SensorID;
    info.Word1 = int(w[0]) - 0x8000;
    info.Word5 = w[3] & 0x0FFF;
    info.Word7 = w[1] & 0x0FFF;
    info.Word4 = int(w[4]) - 0x8000;
    info.Word6 = int(w[2]) - 0x8000;
    const int exponent = (w[1] >> 12) & 0x0F;
    info.MultiplierExponent = exponent;
    std::int64_t multiplier = static_cast<std::int64_t>(std::trunc(std::pow(10.0, exponent - 5)));
    if (multiplier == 0)
        multiplier = 1;
    info.Multiplier = multiplier;
    info.RangeMax = static_cast<std::int32_t>(std::trunc(double(maxVal) * double(multiplier) / 1000.0));
    info.RangeMin = static_cast<std::int32_t>(std::trunc(double(minVal) * double(multiplier) / 1000.0));
    return info;
}

// A row at x gets counter trunc(x) + 1, so 0 gives 1 and 2.7 gives 3. With a 1000 µs interval the
// last counter allowed is 4294967295 / 1000 = 4294967. Negative, infinite and NaN x are rejected.
bool ImportCounter(double rowX, int samplingIndex, std::uint32_t& counter)
{
    if (!std::isfinite(rowX) || rowX < 0)
        return false;
    const double whole = std::trunc(rowX) + 1.0;
    const auto interval =
        static_cast<std::uint64_t>(std::max<std::int64_t>(1, SamplingIntervalMicroseconds(samplingIndex)));
    // Whole counts only: the last counter whose time key still fits.
    const std::uint64_t lastCounter = kMaxTimeKey / interval;
    if (whole > double(lastCounter))
        return false;
    counter = static_cast<std::uint32_t>(whole);
    return true;
}

// The first line is the trimmed name and the start time. After it comes a mode text for modes 1 to
// 3, and mode 3 also carries the interval in brackets; any other mode adds nothing.
QString ImportTitle(TExplain& decoder, const QString& intervalText)
{
    const TLanguageTexts& t = LangTexts();
    // The collector fills the name field to its width with blanks or zero bytes.
    QString head = TrimText(decoder.GetName()) + QStringLiteral(" - ") +
                   decoder.GetStartTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("\r\n");
    switch (decoder.GetRecordMode()) {
    case 1:
        return head + t.frmMain_Easy;
    case 2:
        return head + t.frmMain_Single;
    case 3:
        return head + t.frmMain_Auto + QStringLiteral(" [") + t.frmMain_Diff + intervalText + QStringLiteral("]");
    default:
        return head;
    }
}

bool ImportDataFile(TfMain& main, const QString& path)
{
    TExplain decoder;
    {
        TfProcessAnimator animator(&main);
        animator.show();
        pumpNoInput();
        // The decoder has told the person what is wrong with the file.
        if (!decoder.LoadFromFile(path))
            return false;
    }
    // A header without rows is no experiment: the open one stays.
    if (decoder.GetRunCount() == 0) {
        ShowInfo(LangTexts().Msg_FileFmtErr);
        return false;
    }
    // If the person keeps the open experiment, nothing has been changed yet and the import stops.
    if (!main.CloseExperiment())
        return false;
    TGlobals& g = Globals();
    // An import changes these for its own experiment only.
    const int interfaceType = g.InterfaceType;
    const bool storedDataOpen = g.StoredDataOpen;
    g.StoredDataOpen = true;
    g.InterfaceType = decoder.IsSixChannel() ? 8 : 1;
    // The previous experiment's sensor IDs are cleared, so the new window starts with no sensors
    // until the file's own are set.
    if (TSensorDLLDeclare* dll = App().SensorDll.get(); dll && dll->IsLoaded())
        for (int c = 1; c <= dll->MaxChannel(); ++c)
            dll->SetChannelSensorID(c, 0);
    // If the window cannot be made, no destroyed-handler exists yet, so the globals are put back
    // here.
    if (!main.NewExperimentWindow() || !main.ExperimentWindow()) {
        g.InterfaceType = interfaceType;
        g.StoredDataOpen = storedDataOpen;
        return false;
    }
    TfMainExp& window = *main.ExperimentWindow();
    // The values saved before the import come back when the imported window goes, whenever that
    // is.
    QObject::connect(&window, &QObject::destroyed, [interfaceType, storedDataOpen] {
        Globals().InterfaceType = interfaceType;
        Globals().StoredDataOpen = storedDataOpen;
    });
    int skipped = 0;
    {
        TfProcessAnimator animator(&main);
        animator.show();
        skipped = ImportStoredData(window, decoder);
    }
    // The rows reach their columns on the data thread's next tick: they are taken in
    // now, so that the experiment starts out as its file, with nothing unsaved.
    if (TWorkBook* wb = CurrentWorkBook()) {
        TDataHandleThread& data = wb->DataThread();
        // Only one tick runs, and it runs synchronously while the thread is suspended. The thread
        // is resumed only if it was running before.
        const bool wasRunning = !data.IsSuspended();
        data.Suspend();
        data.Tick();
        if (wasRunning)
            data.Resume();
        // Fitted once the rows are in: before, the charts had nothing to fit to and
        // the first rows doubled their range.
        wb->FitViewsToData();
        wb->ClearModified();
    }
    if (skipped > 0)
        ShowWarning(LangTexts().UImportRowsOutOfRange.arg(skipped));
    // The history entry uses the caption's text, or an empty name when the caption is missing, and
    // it is added only when the title panel exists.
    if (main.TitlePanel())
        main.AddHistory(window.Parts().HostExperimentName ? window.Parts().HostExperimentName->text() : QString(),
                        path);
    main.LoadHistory();
    return true;
}

// Returns 0, with nothing imported, when there is no current workbook.
int ImportStoredData(TfMainExp& window, TExplain& decoder)
{
    TExpWindowParts& p = window.Parts();
    TWorkBook* wb = CurrentWorkBook();
    if (!wb)
        return 0;
    TBusyGuard busy;
    TAppObjects& app = App();
    TGlobals& g = Globals();
    IAcquireControl* acquisition = wb->Acquisition();
    // 1: live reports no longer reach the workbook.
    if (app.LinkParser) {
        // Empty handlers cut the link, so no live frame can mix with the imported rows.
        app.LinkParser->SetOnData({});
        app.LinkParser->SetOnSensorInfo({});
    }
    // This waits up to 2 seconds for the acquisition thread to park before its handlers are called
    // from here.
    WaitAcquisitionParked(acquisition, std::chrono::milliseconds(2000));
    // 2
    wb->SetViewsEditable(false);
    p.Pages->ShowPanelButtons(false);
    // 3: no lock here; the sensor-information handler takes the slot lock itself.
    const int samplingIndex = std::clamp(decoder.GetSamplingIndex(), 0, 19);
    g.SamplingIndex = samplingIndex;
    if (p.HostExperimentName) {
        // The filter is owned by the window and ends with it.
        p.HostExperimentName->installEventFilter(new TNoDoubleClick(&window));
        p.HostExperimentName->setToolTip(QString());
    }
    const TIniFile sensorsIni(g.LanguageDir + QStringLiteral("Sensors.ini"));
    TSensorDLLDeclare* dll = app.SensorDll && app.SensorDll->IsLoaded() ? app.SensorDll.get() : nullptr;
    // 4
    TSensorInfoList list(kSensorInfoListSize);
    std::size_t sensors = 0;
    for (int c = 1; c <= kImportChannels; ++c) {
        const TZqvChannelRecord record = decoder.GetChannelRecord(c);
        const QString section = QStringLiteral("Sensor") + QString::number(record.SensorID);
        // A sensor without a section in Sensors.ini gets MaxVal 3 and MinVal 0.
        const int maxVal = sensorsIni.ReadInteger(section, QStringLiteral("MaxVal"), 3);
        const int minVal = sensorsIni.ReadInteger(section, QStringLiteral("MinVal"), 0);
        list[c] = SensorInfoFromRecord(c, record, maxVal, minVal);
        if (dll)
            dll->SetChannelSensorID(c, record.SensorID);
        // Only channels with a sensor count, and waitForColumns expects one column for each of
        // them.
        if (record.SensorID != 0)
            ++sensors;
        pumpNoInput();
    }
    // 5
    if (acquisition)
        acquisition->OnSensorInfo(list);
    waitForColumns(*wb, sensors);
    // 6
    p.Pages->ApplyTemplate(QStringLiteral("FULL"), QStringLiteral("FULL"));
    TViewList views;
    const TLayout* layout = p.Pages->ActiveLayout();
    // The chart goes on the first 2D view of the active layout. With no such view, there are no
    // lines and no rows.
    const bool haveView = layout && wb->GetViewsOfLayout(layout->Index, views, kViewType2D) > 0;
    // 7
    if (haveView) {
        const QString viewName = views.front().first;
        const std::vector<TColumnListEntry> columns = wb->Columns().GetColumnList();
        TSerieLineColor colors;
        const int mode = decoder.GetRecordMode();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const TColumnPtr& column = columns[i].Column;
            TLineInfo line = InitLineInfo();
            line.LineColor = line.PointColor = colors.CurrentColor();
            colors.NextColor();
            QString xKey;
            QString name;
            // Modes 1 and 3 plot against time and mode 2 against the sample count; other modes add
            // no line for the column.
            if (mode == 1 || mode == 3) {
                xKey = QStringLiteral("timestamp@") + column->VarName();
                name = LangTexts().U2dSerieADD_Time;
            } else if (mode == 2) {
                xKey = QStringLiteral("count@") + column->VarName();
                name = LangTexts().U2dSerieADD_Index;
            } else {
                continue;
            }
            // For the third column, for example, the name becomes the mode text, '-', the column
            // name and "3".
            name += QLatin1Char('-') + column->Name() + QString::number(i + 1);
            line.Name = name;
            wb->AddLine(viewName, name, line, xKey, column->VarName());
        }
        p.Pages->UpdateLineButton();
        wb->FitViewsToData();
    }
    // 8: an imported experiment cannot be run.
    retire(p.PnlSensors);
    for (QWidget* w :
         std::initializer_list<QWidget*>{p.btnStart, p.btnPause, p.btnHand, p.BtnStop, p.rbTime, p.rbCount, p.cbRule,
                                         p.cbShowFreq, p.Label1, p.lblTotal, p.btnFast, p.btnToReplay})
        retire(w);
    window.setContextMenuPolicy(Qt::PreventContextMenu);
    // 9
    wb->Property().Frequency = samplingIndex;
    g.SamplingIndex = samplingIndex;
    // 10: without the template's view there is nothing to show the rows in.
    int skipped = 0;
    // Without a view or an acquisition object, no rows are fed and the skipped count stays 0.
    if (haveView && acquisition) {
        std::array<std::int32_t, kImportChannels + 1> ids{};
        for (int c = 1; c <= kImportChannels; ++c)
            ids[c] = dll ? dll->GetChannelSensorID(c) : list[c].SensorID;
        TCBDataItemArray items(kImportChannels);
        const int rows = decoder.GetRunCount();
        for (int row = 0; row < rows; ++row) {
            std::uint32_t counter = 0;
            if (!ImportCounter(decoder.GetRowX(row), samplingIndex, counter)) {
                ++skipped;
                continue;
            }
            for (int c = 1; c <= kImportChannels; ++c) {
                TCBDataItem& item = items[c - 1];
                // Every item is reset first. A channel without a sensor is still sent, with ID 0
                // and no channel, counter or value.
                item = TCBDataItem{};
                item.SensorID = ids[c];
                if (item.SensorID != 0) {
                    item.Channel = c;
                    item.Counter = counter;
                    item.Value = decoder.GetRowValue(row, c);
                }
            }
            acquisition->OnFrameData(items);
            // Events are pumped once every 512 rows: after rows 511, 1023 and so on.
            if (row % 512 == 511)
                pumpNoInput();
        }
    }
    // 11
    p.TimerReflash->start();
    // 12
    const QString interval = p.Run ? p.Run->Intervals().value(samplingIndex) : QString();
    if (p.HostExperimentName)
        p.HostExperimentName->setText(ImportTitle(decoder, interval));
    return skipped;
}

} // namespace qlx
