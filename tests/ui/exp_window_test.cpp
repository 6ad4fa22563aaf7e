// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The experiment window as a teacher uses it, against the collector emulator through
// the real transport and sensor libraries: refusals that change nothing, a run that
// ends at its limit, pause and resume, replay, and layouts from hostile files.

#include "ExpWindowFixture.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/package/TFrmDoSave.h"
#include "ui/report/TfReportEditor.h"
#include "widgets/TScriptedSeams.h"

#include <QLineEdit>

#include <utility>

#include "chartview/controller/TFrm2DChartController.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/rtf/uPictureFile.h"
#include "ui/views/TFGridViewForm.h"
#include "ui/views/TFrm1DView.h"
#include "ui/views/TGridModel.h"

#include <QDir>
#include <QTabBar>

#include "engine/device/TQLX_Ver35ProtocolParser.h"

namespace {

using namespace qlx;
using qlxtest::ExpWindowTest;
using qlxtest::pumpFor;
using qlxtest::pumpUntil;
using Rows = qlxtest::Rows;

TEST_F(ExpWindowTest, SetupShowsTheSensorsAndIsIdle)
{
    // Sensor 2 goes on channel 1 and sensor 3 on channel 2. The `channel:id` form is borne out by
    // GetChannelSensorID(1) returning 2 in the sine test below.
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    // The strip's names are filled after the window opens, so the test waits up to 3 s for channel
    // 1's name before comparing any text.
    ASSERT_TRUE(pumpUntil([&] { return !p().Strip->Channel(1).name->text().isEmpty(); }, 3000));
    EXPECT_NE(p().Strip->Channel(1).name->text(), LangTexts().frmMain_NoSensor);
    // Channel 3 has no sensor, so it shows the no-sensor text, and below its reading stays empty
    // while channel 1's fills.
    EXPECT_EQ(p().Strip->Channel(3).name->text(), LangTexts().frmMain_NoSensor);
    EXPECT_TRUE(pumpUntil([&] { return !p().Strip->Channel(1).value->text().isEmpty(); }, 3000))
        << "the present reading between runs";
    EXPECT_TRUE(p().Strip->Channel(3).value->text().isEmpty());
    EXPECT_EQ(p().Strip->Channel(1).color, TSensorStrip::kPanelColor);
    // Under the default setting channel 5 is hidden. With Interface=8, the sound-sensor test below
    // finds it visible.
    EXPECT_FALSE(p().Strip->Channel(5).panel->isVisibleTo(window.get()));
    EXPECT_TRUE(p().btnStart->isEnabled());
    EXPECT_FALSE(p().BtnStop->isEnabled());
    EXPECT_TRUE(p().btnSensors->isEnabled()) << "connected";
    // Between runs only the sensor refresh timer runs. The chart refresh and HFS timers start with
    // a run, as the limit test below checks.
    EXPECT_TRUE(p().TimerRefreshSensor->isActive());
    EXPECT_FALSE(p().TimerReflash->isActive());
    EXPECT_FALSE(p().TimerHFS->isActive());
    EXPECT_TRUE(p().rbTime->isChecked());
    // The interval box starts at row 6, the row whose text DefaultIntervalText gives.
    EXPECT_EQ(p().cbRule->currentIndex(), 6);
    EXPECT_EQ(p().cbShowFreq->currentText(), DefaultIntervalText());
    EXPECT_FALSE(p().pgcLayouts->isTabVisible(p().pgcLayouts->indexOf(p().tabHelp)));
    EXPECT_FALSE(p().pgcLayouts->isTabVisible(p().pgcLayouts->indexOf(p().tabReport)));
    EXPECT_TRUE(p().btnStart->toolTip().endsWith("(F6)"));

    // The trigger colour wins and its hint names the rule.
    TTriggerSettings trigger;
    // A trigger on channel 2 for sensor 3 at threshold 1.5. The strip is refreshed by hand so that
    // its colour and tooltip are rebuilt before they are read.
    trigger.Enabled = true;
    trigger.Channel = 2;
    trigger.SensorID = 3;
    trigger.Threshold = 1.5;
    App().GlobalFilter->SetTrigger(trigger);
    window->RefreshSensorStrip();
    EXPECT_EQ(p().Strip->Channel(2).color, TSensorStrip::kTriggerColor);
    // The hint ends with the trigger text followed by the threshold, shown as "1.5".
    EXPECT_TRUE(p().Strip->Channel(2).panel->toolTip().endsWith(LangTexts().UTrigger1 + "1.5"));
}

// The start window paints without waiting for the collector's answer to the start-up
// connect command. Whether the answer is read before the experiment window is set up
// or is still on its way then, the firmware text and the sensors show.
class StartupConnectAnswer : public ExpWindowTest, public ::testing::WithParamInterface<bool> { };

TEST_P(StartupConnectAnswer, EndsWithTheSensorsShown)
{
    // With true, the hook waits for the collector's connect answer to be over before the window is
    // built. With false, the answer is still pending when the window takes the link.
    const bool answeredFirst = GetParam();
    // afterStartup runs at the point this case places the window's setup after. Each ASSERT inside
    // it stops only the lambda, so the open below still goes ahead.
    afterStartup = [&] {
        ASSERT_TRUE(App().ConnectAnswer);
        if (answeredFirst) {
            ASSERT_TRUE(pumpUntil([] { return App().ConnectAnswer->Over(); }, 3000));
            ASSERT_FALSE(App().LinkParser->FirmwareVersion().trimmed().isEmpty());
        }
    };
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    // In both orders the start-up answer object is gone once the experiment window is open.
    EXPECT_FALSE(App().ConnectAnswer) << "the experiment has the link now";
    ASSERT_TRUE(pumpUntil([&] { return !p().Strip->Channel(2).name->text().isEmpty(); }, 3000));
    for (const int channel : {1, 2})
        EXPECT_NE(p().Strip->Channel(channel).name->text(), LangTexts().frmMain_NoSensor) << channel;
    EXPECT_EQ(p().Strip->Channel(3).name->text(), LangTexts().frmMain_NoSensor);
    // The firmware text is known after open whichever way the answer arrived.
    EXPECT_FALSE(App().LinkParser->FirmwareVersion().trimmed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Either, StartupConnectAnswer, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BeforeTheWindow" : "AfterTheWindow"; });

TEST_F(ExpWindowTest, BetweenRunsTheStripFollowsTheSensorWithoutRecording)
{
    // A sine of raw readings 1048 .. 3048 with a period of 5 s.
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2:sine"}));
    TSensorDLLDeclare& dll = *App().SensorDll;
    ASSERT_TRUE(pumpUntil([&] { return dll.GetChannelSensorID(1) == 2; }, 3000));
    // The two raw extremes of the emulated wave are mapped through the sensor library to get the
    // expected range. min and max are taken because the test does not assume the mapping keeps the
    // order of the raw values.
    const double a = dll.MapRealValue(1, 1048);
    const double b = dll.MapRealValue(1, 3048);
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    ASSERT_LT(low, high);
    // The slack allows 2 % of the span plus 0.01 for rounding in the shown text. For a span of 0
    // to 10 that is 0.2 + 0.01 = 0.21 on each side.
    const double slack = (high - low) * 0.02 + 0.01;

    // The seen range starts inverted, low at `high` and high at `low`, so the first reading sets
    // both ends.
    double seenLow = high;
    double seenHigh = low;
    int readings = 0;
    bool outside = false;
    QString last;
    // Sampled as the strip shows them: the wave's swing must come through.
    pumpUntil(
        [&] {
            const QString text = p().Strip->Channel(1).value->text();
            // A repeated text is skipped, so each distinct shown value is counted once however
            // often the strip is polled.
            if (text.isEmpty() || text == last)
                return false;
            last = text;
            bool ok = false;
            const double v = text.toDouble(&ok);
            // Once set, `outside` stays set. Text that does not parse as a number counts as
            // outside too.
            outside = outside || !ok || v < low - slack || v > high + slack;
            seenLow = std::min(seenLow, v);
            seenHigh = std::max(seenHigh, v);
            ++readings;
            // Polling ends after at least five readings that together cover more than 60 % of the
            // expected span. If that never happens, the 15 s timeout passes and the checks below
            // report the failure.
            return readings >= 5 && seenHigh - seenLow > (high - low) * 0.6;
        },
        15000);
    EXPECT_FALSE(outside) << last.toStdString() << " outside " << low << " .. " << high;
    EXPECT_GE(readings, 5);
    EXPECT_GT(seenHigh - seenLow, (high - low) * 0.6) << "seen " << seenLow << " .. " << seenHigh;
    // Following the sensor between runs writes no rows and never sends a start to the collector.
    EXPECT_EQ(totalRows(rows()), 0u) << "nothing recorded between runs";
    EXPECT_TRUE(emulator.Events().filter("started").isEmpty()) << "no run reached the collector";
    EXPECT_FALSE(window->Running());
}

// One way Start must be refused. `setup` is INI text passed to open. `modelFlag` sets
// CollectorModelFlag, and `clearSensors` sets channel 1's sensor ID to 0. `message` is the single
// message expected, and an empty one means no message at all.
struct Refusal {
    const char* name;
    QByteArray setup;
    bool modelFlag;
    bool clearSensors;
    QString message;
};

class ExpRefusalTest : public ExpWindowTest, public ::testing::WithParamInterface<Refusal> { };

TEST_P(ExpRefusalTest, StartAndManualSampleChangeNothing)
{
    const Refusal& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}, r.setup));
    Globals().CollectorModelFlag = r.modelFlag;
    if (r.clearSensors)
        App().SensorDll->SetChannelSensorID(1, 0);
    // The filter's state and the row count are taken once before any click, so each button is held
    // to the same starting state.
    TFilter& filter = *App().GlobalFilter;
    const bool active = filter.Active();
    const int points = filter.PointLimit();
    const std::uint32_t timeLimit = filter.TimeLimit();
    const std::size_t before = totalRows(rows());

    // Start and the single-sample button must refuse alike. The message list is cleared per button
    // so each click is counted alone.
    for (QPushButton* b : {p().btnStart, p().btnHand}) {
        sink.shown.clear();
        b->click();
        pumpFor(300);
        ASSERT_EQ(sink.shown.size(), r.message.isEmpty() ? 0 : 1) << b->objectName().toStdString();
        if (!r.message.isEmpty()) {
            EXPECT_EQ(sink.shown.front().text, r.message);
        }
        EXPECT_FALSE(window->Running());
        EXPECT_EQ(filter.Active(), active);
        EXPECT_EQ(filter.PointLimit(), points);
        EXPECT_EQ(filter.TimeLimit(), timeLimit);
        // A refused single sample must also leave the filter out of single-shot mode.
        EXPECT_FALSE(filter.SingleShot());
        EXPECT_EQ(totalRows(rows()), before);
        EXPECT_TRUE(p().btnStart->isEnabled());
    }
    EXPECT_TRUE(emulator.Events().filter("started").isEmpty()) << "no run reached the collector";
}

// The refusals cover the six-channel setting, the model flag under Interface=2, and Interface=2
// with channel 1's sensor cleared.
INSTANTIATE_TEST_SUITE_P(Refusals, ExpRefusalTest,
                         ::testing::Values(Refusal{"SixChannelSettingHasNoLiveCollection",
                                                   "[Config]\r\nInterface=8\r\n", false, false,
                                                   QString::fromUtf8("请连接 Hexbox。")},
                                           Refusal{"ModelFlagWithAnotherSetting", "[Config]\r\nInterface=2\r\n", true,
                                                   false, QString::fromUtf8("请设置数据采集器为 Hexbox。")},
                                           Refusal{"NoSensor", "[Config]\r\nInterface=2\r\n", false, true,
                                                   QString::fromUtf8("开始实验前请接传感器。")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExpWindowTest, RunEndsAtItsLimitThenReplaysTheSameRows)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    // The 100 ms interval with limit choice 0. The label below shows the point total this choice
    // gives: 10.
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    EXPECT_EQ(p().lblTotal->text(), "[" + LangTexts().frmMain_Total + ":10]");
    p().btnStart->click();
    EXPECT_TRUE(window->Running());
    EXPECT_TRUE(p().TimerReflash->isActive());
    EXPECT_TRUE(p().TimerHFS->isActive());
    EXPECT_FALSE(p().btnStart->isEnabled());
    EXPECT_TRUE(p().BtnStop->isEnabled());
    EXPECT_FALSE(p().btnClose->isEnabled());
    // The collector receives index 6, the interval row for 100 ms with an ordinary sensor, as in
    // the plan table.
    EXPECT_FALSE(emulator.WaitForEvent("started index=6").isEmpty());

    // The finish message ends the wait. The collector must then report its stop with a sample
    // count.
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    EXPECT_FALSE(emulator.WaitForEvent("stopped samples=").isEmpty());
    EXPECT_FALSE(window->Running());
    EXPECT_TRUE(p().btnStart->isEnabled());
    EXPECT_FALSE(p().BtnStop->isEnabled());
    // The hidden button follows its rule like the rest of the bar.
    EXPECT_TRUE(p().btnClose->isHidden());
    EXPECT_TRUE(p().btnClose->isEnabled());
    EXPECT_FALSE(p().TimerHFS->isActive());
    pumpFor(400);
    const Rows recorded = rows();
    // Each of the two sensor columns must hold 9 to 11 rows, allowing one sample either side of
    // the 10-point total.
    ASSERT_GE(recorded.size(), 2u);
    for (const auto& column : recorded) {
        EXPECT_GE(column.size(), 9u);
        EXPECT_LE(column.size(), 11u);
    }

    p().btnToReplay->click();
    ASSERT_TRUE(window->ReplayMode());
    EXPECT_TRUE(p().PnlReplayPanel->isVisibleTo(window.get()));
    EXPECT_FALSE(p().PnlControlPanel->isVisibleTo(window.get()));
    EXPECT_EQ(p().ReplayShow->Items().size(), 1u);
    // Positions 0, 20 and 10 must read 0.031, 32.000 and 1.000, so the slider runs from about 1/32
    // of real speed to 32 times it, with real speed in the middle.
    for (const auto& [position, rate] : {std::pair{0, "0.031"}, std::pair{20, "32.000"}, std::pair{10, "1.000"}}) {
        p().replayspeedctrl->setValue(position);
        EXPECT_TRUE(p().replayspeedctrl->toolTip().startsWith(LangTexts().frmMain_ReplaySpeed + rate))
            << p().replayspeedctrl->toolTip().toStdString();
    }
    p().ReplayStart->click();
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("回放完成。")); }, 15000));
    const Rows replayed = rows();
    // The replay must give the recorded rows exactly: the same count per column and the same time
    // keys and values, compared with exact equality.
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t c = 0; c < recorded.size(); ++c) {
        ASSERT_EQ(replayed[c].size(), recorded[c].size()) << "column " << c;
        for (std::size_t i = 0; i < recorded[c].size(); ++i) {
            EXPECT_EQ(replayed[c][i].TimeKey, recorded[c][i].TimeKey);
            EXPECT_EQ(replayed[c][i].Value, recorded[c][i].Value);
        }
    }
    p().btnToCollect->click();
    EXPECT_FALSE(window->ReplayMode());
    EXPECT_TRUE(p().PnlControlPanel->isVisibleTo(window.get()));
}

// At the fastest intervals reports are still on their way when Stop is clicked: they
// were sent before the stop and belong to the run, every one of them.
class ExpStopTest : public ExpWindowTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(ExpStopTest, StopKeepsEverySampleSentBeforeIt)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    // Interval row 13 with the 1.25, 2.5 or 10 ms text. The parameter ends in a space because the
    // unit text is appended to it.
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 13, QString::fromUtf8(GetParam()) + LangTexts().frmMain_strms));
    p().btnStart->click();
    ASSERT_TRUE(window->Running());
    ASSERT_FALSE(emulator.WaitForEvent("started").isEmpty());
    // Stop is clicked only after at least 400 rows have arrived, so reports are still streaming
    // when it lands.
    ASSERT_TRUE(pumpUntil([&] { return totalRows(rows()) >= 400; }, 10000));
    p().BtnStop->click();
    // The collector's stop event carries how many samples it sent. After 400 ms of event handling,
    // both columns must hold exactly that many, no fewer and no more.
    const QString stopped = emulator.WaitForEvent("stopped samples=");
    ASSERT_FALSE(stopped.isEmpty());
    const std::size_t sent = static_cast<std::size_t>(qlxtest::EventValue(stopped, "samples"));
    pumpFor(400);
    const Rows kept = rows();
    ASSERT_EQ(kept.size(), 2u);
    for (const auto& column : kept)
        EXPECT_EQ(column.size(), sent);
}

INSTANTIATE_TEST_SUITE_P(Intervals, ExpStopTest, ::testing::Values("1.25 ", "2.5 ", "10 "));

TEST_F(ExpWindowTest, PauseThenStartResumesKeepingRows)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 13, QStringLiteral("50 ") + LangTexts().frmMain_strms));
    // With limit row 13 the total label is hidden.
    EXPECT_TRUE(p().lblTotal->isHidden());
    // F6 starts the run. HandleKey returns true when the window takes the key.
    EXPECT_TRUE(window->HandleKey(Qt::Key_F6));
    ASSERT_TRUE(window->Running());
    ASSERT_TRUE(pumpUntil([&] { return totalRows(rows()) >= 5; }, 5000));
    EXPECT_TRUE(window->HandleKey(Qt::Key_F7)) << "F7 while running pauses";
    EXPECT_TRUE(p().btnStart->isEnabled());
    // A pause leaves the run going but turns the filter off, and Start is enabled again so it can
    // resume.
    EXPECT_FALSE(App().GlobalFilter->Active());
    pumpFor(400);
    const Rows paused = rows();
    pumpFor(500);
    // At most one row may arrive after the pause snapshot, for a sample already in flight when the
    // snapshot was taken.
    EXPECT_LE(totalRows(rows()), totalRows(paused) + 1) << "samples are dropped while paused";

    sink.shown.clear();
    p().btnStart->click();
    EXPECT_TRUE(sink.shown.isEmpty()) << "resuming asks nothing";
    EXPECT_TRUE(App().GlobalFilter->Active());
    // After resuming, more than three new rows must arrive within 5 s.
    ASSERT_TRUE(pumpUntil([&] { return totalRows(rows()) > totalRows(paused) + 3; }, 5000));
    const Rows after = rows();
    // The rows recorded before the pause keep their time keys, so resuming adds rows rather than
    // replacing them.
    for (std::size_t c = 0; c < paused.size(); ++c)
        for (std::size_t i = 0; i < paused[c].size(); ++i)
            EXPECT_EQ(after[c][i].TimeKey, paused[c][i].TimeKey);
    p().BtnStop->click();
    EXPECT_FALSE(window->Running());

    // The next start says that the recorded rows will be replaced: Cancel keeps them
    // and begins nothing, Don't save begins a fresh run.
    const Rows recorded = rows();
    sink.shown.clear();
    // Cancel on the replace-rows question must leave the window idle and the row count unchanged.
    sink.saveAnswer = TSaveAnswer::Cancel;
    p().btnStart->click();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.front().kind, TMsgKind::SaveChanges);
    EXPECT_EQ(sink.shown.front().text, LangTexts().frmMain_ReplaceRows);
    EXPECT_FALSE(window->Running());
    pumpFor(300);
    EXPECT_EQ(totalRows(rows()), totalRows(recorded));
    sink.shown.clear();
    // Don't save answers the same single question and starts the run, which is then stopped so the
    // test ends idle.
    sink.saveAnswer = TSaveAnswer::DontSave;
    p().btnStart->click();
    EXPECT_EQ(sink.shown.size(), 1);
    EXPECT_TRUE(window->Running());
    p().BtnStop->click();
}

// Save before a new run: a save the person cancels begins nothing; a save writes the
// rows about to be replaced, then the run begins. Single samples ask the same.
TEST_F(ExpWindowTest, ANewRunOverRecordedRowsOffersToSaveThemFirst)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    pumpFor(400);
    const Rows recorded = rows();
    ASSERT_GT(totalRows(recorded), 5u);

    TScriptedSeams seams;
    const QString package = data.filePath("before-the-next-run.vkp");
    // The save question is answered Save, but the save dialog is then closed with RzBitBtn2. No
    // package is written, the run does not start and the rows stay.
    sink.saveAnswer = TSaveAnswer::Save;
    seams.onModal = [](QDialog& d) {
        dynamic_cast<TFrmDoSave&>(d).RzBitBtn2->click();
        return d.result();
    };
    sink.shown.clear();
    p().btnStart->click();
    EXPECT_FALSE(window->Running());
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(totalRows(rows()), totalRows(recorded));
    // The single-sample button asks the same question, so two messages are shown in all, one per
    // click.
    p().btnHand->click();
    EXPECT_FALSE(window->Running()) << "single samples ask the same";
    EXPECT_EQ(sink.shown.size(), 2);

    // The package path is handed to the file seam. The dialog is named and confirmed with
    // RzBitBtn1, so the package exists by the time Start returns and the run has begun.
    seams.files = {package};
    seams.onModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<TFrmDoSave&>(d);
        dialog.edtName->setText(QStringLiteral("run one"));
        dialog.RzBitBtn1->click();
        return dialog.result();
    };
    sink.shown.clear();
    p().btnStart->click();
    ASSERT_TRUE(QFileInfo::exists(package));
    EXPECT_TRUE(window->Running());
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    std::unique_ptr<TReadPackage> saved = ReadPackage(package);
    ASSERT_TRUE(saved);
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    // The package is loaded into a workbook with no default acquisition, so its columns hold only
    // what was saved. The row total across its columns must equal the rows of the run it replaced.
    TWorkBook check(nullptr, std::move(setup));
    check.Load(saved->Document, true);
    saved->Discard();
    std::size_t savedRows = 0;
    for (const TColumnPtr& c : check.Columns().Columns())
        savedRows += c->ReadRows(0, true).size();
    EXPECT_EQ(savedRows, totalRows(recorded)) << "the package holds the rows the run replaced";
}

TEST_F(ExpWindowTest, ManualSampleTakesOnePointPerClick)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    // SaveTempDataOn makes the run write the per-channel dump files checked at the end.
    Globals().SaveTempDataOn = true;
    EXPECT_TRUE(window->HandleKey(Qt::Key_F7)) << "F7 when idle samples by hand";
    EXPECT_TRUE(window->Running());
    // The single-sample button stays disabled until its one point is in, and each click adds
    // exactly one row.
    EXPECT_FALSE(p().btnHand->isEnabled()) << "until the single shot is done";
    ASSERT_TRUE(pumpUntil([&] { return p().btnHand->isEnabled(); }, 5000));
    pumpFor(300);
    EXPECT_EQ(totalRows(rows()), 1u);
    p().btnHand->click();
    ASSERT_TRUE(pumpUntil([&] { return p().btnHand->isEnabled(); }, 5000));
    pumpFor(300);
    EXPECT_EQ(totalRows(rows()), 2u);
    p().BtnStop->click();
    EXPECT_FALSE(window->Running());
    // The diagnostic dumps go to the user folder.
    EXPECT_TRUE(QFile::exists(Globals().DataDir + "Channel1.txt"));
    EXPECT_TRUE(QFile::exists(Globals().DataDir + "Channel2.txt"));
}

TEST_F(ExpWindowTest, EveryLayoutTypeBuildsItsPanels)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    // Each layout type with the panel names its page must have. Panel is looked up by layout index
    // and name exactly as listed.
    const std::vector<std::pair<QString, QStringList>> types = {
        {"FULL", {"FULL"}},
        {"LR", {"LEFT", "RIGHT"}},
        {"TB", {"TOP", "BOTTOM"}},
        {"LR2", {"LEFT", "RIGHT", "RIGHTTOP", "RIGHTBOTTOM"}},
        {"FOUR", {"LEFT", "right", "LEFTTOP", "LEFTBOTTOM", "RIGHTTOP", "RIGHTBOTTOM"}},
        {"NORMAL", {"LEFTNORMAL", "RIGHTNORMAL"}}};
    int index = 0;
    for (const auto& [type, places] : types) {
        auto layout = std::make_unique<TLayout>();
        layout->Index = index;
        layout->Name = type;
        layout->Type = type;
        // Adding the layout alone builds its page and panels and makes the page current. No
        // separate show call is made.
        wb.AddLayout(std::move(layout));
        for (const QString& place : places)
            EXPECT_TRUE(p().Pages->Panel(index, place)) << type.toStdString() << " " << place.toStdString();
        EXPECT_EQ(p().pgcLayouts->currentWidget(), p().Pages->PageOf(index));
        ++index;
    }
    // Fixed sheets stay last.
    EXPECT_EQ(p().pgcLayouts->indexOf(p().tabHelp), p().pgcLayouts->count() - 1);

    // A saved split width is kept through a resize.
    auto lr = std::make_unique<TLayout>();
    // An LR layout with a saved split of 300. After the window is resized, the left panel must
    // still be 300 wide.
    lr->Index = 10;
    lr->Type = "LR";
    lr->Position = 300;
    wb.AddLayout(std::move(lr));
    pumpFor(100);
    window->resize(1200, 760);
    pumpFor(100);
    EXPECT_EQ(p().Pages->Panel(10, "LEFT")->width(), 300);
}

TEST_F(ExpWindowTest, FreePanelsAreAddedNamedAndClosed)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    auto normal = std::make_unique<TLayout>();
    normal->Index = 3;
    normal->Type = "NORMAL";
    TLayout* layout = wb.AddLayout(std::move(normal));
    // Two memo panels of 300 by 240 are added to the free-form layout 3.
    p().Pages->NewPanelInfo(*layout, 300, 240, TLayoutPanelInfo::kStyleMemo, LangTexts().UNotePad);
    p().Pages->NewPanelInfo(*layout, 300, 240, TLayoutPanelInfo::kStyleMemo, LangTexts().UNotePad);
    ASSERT_EQ(layout->PanelCount(), 2);
    const TLayoutPanelInfo& second = *layout->Panels()[1];
    // The second panel is named from its layout and ordinal. Its Index 30001 matches 3 × 10000 +
    // 1, as 50000 matches layout 5, panel 0 in the hostile test.
    EXPECT_EQ(second.Name, "pl_3_1");
    EXPECT_EQ(second.Index, 30001);
    auto* frame = qobject_cast<TFreePanel*>(p().Pages->Panel(3, "1"));
    ASSERT_TRUE(frame);
    // A new free panel is placed at 16, 16.
    EXPECT_EQ(frame->pos(), QPoint(16, 16));
    EXPECT_TRUE(second.Component) << "the memo hands its text to the save";

    // Moved and renamed panels and the stacking order reach the records at save.
    frame->move(40, 50);
    frame->CaptionBar()->setText("moved");
    frame->lower();
    window->StorePanelGeometry();
    EXPECT_EQ(second.Left, 40);
    EXPECT_EQ(second.Top, 50);
    EXPECT_EQ(second.Caption, "moved");
    EXPECT_EQ(second.ComponentIndex, 0);
    EXPECT_EQ(layout->Panels()[0]->ComponentIndex, 1);

    // The close asks with the caption as it now reads. The panel is removed after the click
    // returns, so the test waits for the count to drop.
    sink.confirmAnswer = true;
    frame->CloseButton()->click();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown.front().text, LangTexts().USureClose + "moved?");
    ASSERT_TRUE(pumpUntil([&] { return layout->PanelCount() == 1; }, 2000));
    EXPECT_FALSE(p().Pages->Panel(3, "1"));
}

TEST_F(ExpWindowTest, HostileLayoutValuesFromAFileLeaveTheFixedSheetsAlone)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    const QString path = data.filePath("hostile.xml");
    {
        // A workbook written with values no window would write.
        TWorkBook source;
        // Indexes 999, 9999 and 99999 give LR layouts, and 5 appears twice as a free-form layout.
        // Every split is set to 2 000 000 000.
        for (const int index : {999, 9999, 99999, 5, 5}) {
            auto layout = std::make_unique<TLayout>();
            layout->Index = index;
            layout->Name = "L" + QString::number(index);
            layout->Type = index == 5 ? "NORMAL" : "LR";
            layout->Position = 2000000000;
            TLayout* added = source.AddLayout(std::move(layout));
            if (index == 5) {
                // Each layout 5 gets one memo panel whose position and size are all 2 000 000 000.
                auto panel = std::make_unique<TLayoutPanelInfo>();
                panel->Index = 50000;
                panel->Name = "pl_5_0";
                panel->Left = panel->Top = 2000000000;
                panel->Width = panel->Height = 2000000000;
                panel->Style = TLayoutPanelInfo::kStyleMemo;
                source.Layouts().AddPanel(*added, std::move(panel));
            }
        }
        // A grid view with the variable editor's name, placed on layout 99999.
        std::unique_ptr<TView> view = source.NewView();
        view->Type = "GRID";
        view->Name = "GridEditForm";
        view->LayoutIndex = 99999;
        view->Position = "FULL";
        source.AddView(std::move(view));
        source.SaveToFile(path, true);
    }
    TWorkBook& wb = *CurrentWorkBook();
    wb.LoadFromFile(path, true);
    wb.ShowAll();
    pumpFor(200);

    // After loading, the help and report sheets must stay hidden and hold only their own widget,
    // with no panels built into them.
    for (QWidget* fixed : {p().tabHelp, p().tabReport}) {
        const int i = p().pgcLayouts->indexOf(fixed);
        ASSERT_GE(i, 0);
        EXPECT_FALSE(p().pgcLayouts->isTabVisible(i));
        const QList<QWidget*> children = fixed->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(children, fixed == p().tabHelp ? QList<QWidget*>{static_cast<QWidget*>(p().WebBrowser)}
                                                 : QList<QWidget*>{static_cast<QWidget*>(p().Report1)})
            << "no panels built into it";
    }
    EXPECT_EQ(p().pgcLayouts->tabText(p().pgcLayouts->indexOf(p().tabHelp)), QString::fromUtf8("实验指导"));
    // Five layouts plus the two fixed sheets make seven pages. The repeated Index 5 still gets a
    // page of its own.
    EXPECT_EQ(p().pgcLayouts->count(), 5 + 2) << "each layout its own page, a repeated Index too";
    // The huge stored sizes must come out no larger than 10000 in either direction.
    for (QWidget* panel : {p().Pages->Panel(999, "LEFT"), p().Pages->Panel(5, "0")}) {
        ASSERT_TRUE(panel);
        EXPECT_LE(panel->width(), 10000);
        EXPECT_LE(panel->height(), 10000);
    }
}

} // namespace

namespace {

TEST_F(ExpWindowTest, LimitEventOfAStoppedRunIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    // Limit choice 0 in the other gather mode, at 10 ms. The sleep below blocks the main thread so
    // the limit event is already queued when Stop runs.
    ASSERT_NO_FATAL_FAILURE(chooseLimit(false, 0, QStringLiteral("10 ") + LangTexts().frmMain_strms));
    p().btnStart->click();
    ASSERT_TRUE(window->Running());
    // The acquisition thread reaches the one-point limit and posts its event; the
    // user stops before the main thread gets to it.
    QThread::msleep(800);
    p().BtnStop->click();
    pumpFor(500);
    // With the stop handled first, the queued limit event must show no finish message and leave
    // the window idle.
    EXPECT_FALSE(shown(QString::fromUtf8("采集完成。")));
    EXPECT_FALSE(window->Running());
    EXPECT_TRUE(p().btnStart->isEnabled());
}

TEST_F(ExpWindowTest, LostLinkStopsTheRunAsStopDoes)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 13, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().btnStart->click();
    ASSERT_FALSE(emulator.WaitForEvent("started").isEmpty());
    // Reporting a lost link must stop the run as Stop does. The port image's state drops to 0 and
    // the collector receives the stop.
    window->LinkStateChanged(false);
    EXPECT_FALSE(window->Running());
    EXPECT_FALSE(p().BtnStop->isEnabled());
    EXPECT_FALSE(p().TimerHFS->isActive());
    EXPECT_EQ(p().imgPort->property("PortState").toInt(), 0);
    EXPECT_FALSE(emulator.WaitForEvent("stopped").isEmpty());
}

TEST_F(ExpWindowTest, TearDownStopsTimersAndLeavesTheLink)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    p().btnStart->click();
    ASSERT_TRUE(window->Running());
    TFilter* oldFilter = App().GlobalFilter.get();
    // Tear-down releases the workbook and the link callback, stops every one of the window's
    // timers and installs a new global filter.
    window->DoneExperiment();
    EXPECT_FALSE(CurrentWorkBook());
    EXPECT_FALSE(App().LinkObject->OnLinkState);
    for (QTimer* t :
         {p().TimerRefreshSensor, p().TimerReflash, p().TimerHFS, p().TimerReplay, p().TimerCloseLayputPanel})
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
    EXPECT_NE(App().GlobalFilter.get(), oldFilter) << "a fresh filter for the next experiment";
    EXPECT_FALSE(emulator.WaitForEvent("stopped").isEmpty());
}

// Frees the window while a timer of its own is due and an event is posted to it; how
// many of the two reached it while it went, and in the 100 ms after.
std::pair<int, int> freeWithATimerAndAnEventPending(std::unique_ptr<TfMainExp>& window)
{
    // A zero-interval timer owned by the window and a queued call aimed at it are both pending
    // when the window is destroyed. The first count is taken at once, and the second after 100 ms
    // of event handling.
    int reached = 0;
    auto* timer = new QTimer(window.get());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, window.get(), [&reached] { ++reached; });
    timer->start();
    QMetaObject::invokeMethod(
        window.get(), [&reached] { ++reached; }, Qt::QueuedConnection);
    // reset runs the destructor here, before the event loop gets a chance to deliver either one.
    window.reset();
    const int whileGoing = reached;
    pumpFor(100);
    return {whileGoing, reached};
}

// Freed without its tear-down, the window runs no events while it goes: a timer that
// is due and an event posted to it never reach it, and the run still ends.
TEST_F(ExpWindowTest, FreedWindowRunsNoEventsWhileItGoes)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    p().btnStart->click();
    ASSERT_TRUE(window->Running());
    ASSERT_FALSE(emulator.WaitForEvent("started").isEmpty());
    // Destroyed without DoneExperiment, the window must run neither event and still stop the
    // collector and release the workbook.
    EXPECT_EQ(freeWithATimerAndAnEventPending(window), std::make_pair(0, 0));
    EXPECT_FALSE(emulator.WaitForEvent("stopped").isEmpty()) << "the run ended all the same";
    EXPECT_FALSE(CurrentWorkBook());
}

// Closed as the main window closes it: the waiting (stop, parking, the stop command)
// comes first, with the window whole; then it is freed while a timer is due and an
// event is posted to it, and neither reaches it.
TEST_F(ExpWindowTest, ClosedWindowWaitsFirstAndRunsNoEventsWhileItGoes)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    p().btnStart->click();
    ASSERT_TRUE(window->Running());
    ASSERT_FALSE(emulator.WaitForEvent("started").isEmpty());
    // Here tear-down runs first, with the window whole. The collector's stop and the released
    // workbook are checked before the window is destroyed.
    window->DoneExperiment();
    EXPECT_FALSE(emulator.WaitForEvent("stopped").isEmpty()) << "the collector was stopped before the window went";
    EXPECT_FALSE(CurrentWorkBook());
    EXPECT_EQ(freeWithATimerAndAnEventPending(window), std::make_pair(0, 0));
}

TEST_F(ExpWindowTest, SoundSensorBeyondChannelTwoOfTheSixChannelSettingIsFlagged)
{
    // Interface=8 makes channel 5 visible. Sensor ID 1 goes on channel 3 and on channel 1.
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}, "[Config]\r\nInterface=8\r\n"));
    EXPECT_TRUE(p().Strip->Channel(5).panel->isVisibleTo(window.get()));
    App().SensorDll->SetChannelSensorID(3, 1);
    App().SensorDll->SetChannelSensorID(1, 1);
    window->RefreshSensorStrip();
    // Only channel 3 gets the warning tooltip and a red name. The same sensor on channel 1 gets no
    // tooltip.
    EXPECT_EQ(p().Strip->Channel(3).name->toolTip(), LangTexts().USoundLink12);
    EXPECT_TRUE(p().Strip->Channel(3).name->styleSheet().contains("red"));
    EXPECT_TRUE(p().Strip->Channel(1).name->toolTip().isEmpty());
}

} // namespace

namespace {

TEST(ExpTitleLogoTest, PictureComesFromTheProtectedArchiveAndAMissingOneChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TGlobalsScope scope;
    // AppDir and TmpDir both point into the temporary folder, where the archive is written below.
    Globals().AppDir = dir.path() + "/";
    Globals().TmpDir = dir.path() + "/";
    Globals().LogoPassword = "logo-secret";
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("0.bmp")));

    QLabel image;
    TExperimentHost host;
    host.TitleImage = &image;
    TfMainExp window(nullptr, host);
    // No archive exists yet, so the label gets no picture.
    window.LoadTitleLogo("0.bmp");
    EXPECT_TRUE(image.pixmap().isNull()) << "no archive";

    // An archive holding only 0.bmp. Asking for 1.bmp shows nothing, and asking for 0.bmp shows
    // its 20 by 10 picture.
    ZipFiles(dir.filePath("Zelt.dll"), "logo-secret", {dir.filePath("0.bmp")});
    window.LoadTitleLogo("1.bmp");
    EXPECT_TRUE(image.pixmap().isNull()) << "no such member";
    window.LoadTitleLogo("0.bmp");
    EXPECT_EQ(image.pixmap().size(), QSize(20, 10));
}

// Russian reads its own picture; an archive made before it had one gives Russian
// the picture of the other languages instead of leaving the title bare.
TEST(ExpTitleLogoTest, AMissingMemberFallsBackToTheGivenOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TGlobalsScope scope;
    Globals().AppDir = dir.path() + "/";
    Globals().TmpDir = dir.path() + "/";
    Globals().LogoPassword = "logo-secret";
    const auto save = [&](const QString& name, int width) {
        QImage picture(width, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture.save(dir.filePath(name));
    };
    ASSERT_TRUE(save("0.bmp", 20) && save("1.bmp", 30) && save("2.bmp", 40));

    QLabel image;
    TExperimentHost host;
    host.TitleImage = &image;
    TfMainExp window(nullptr, host);
    ZipFiles(dir.filePath("Zelt.dll"), "logo-secret", {dir.filePath("0.bmp"), dir.filePath("1.bmp")});
    // The second argument is the member to use instead. While 2.bmp is absent, the 30-wide 1.bmp
    // shows; once the archive holds it, the 40-wide 2.bmp shows.
    window.LoadTitleLogo("2.bmp", "1.bmp");
    EXPECT_EQ(image.pixmap().size(), QSize(30, 10));

    ZipFiles(dir.filePath("Zelt.dll"), "logo-secret",
             {dir.filePath("0.bmp"), dir.filePath("1.bmp"), dir.filePath("2.bmp")});
    window.LoadTitleLogo("2.bmp", "1.bmp");
    EXPECT_EQ(image.pixmap().size(), QSize(40, 10));
}

// The title is the picture that unpacking the archive and reading the member's file
// gives, for each language of the archive the build draws.
TEST(ExpTitleLogoTest, EachLanguageShowsThePictureItsUnpackedMemberFileGives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The build's archive is copied and unpacked with the default password. Each language's
    // picture is read from the unpacked file, and language 3 reuses 1.bmp.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QLX_LOGO_ARCHIVE), dir.filePath("Zelt.dll")));
    TGlobalsScope scope;
    Globals().AppDir = dir.path() + "/";
    Globals().LogoPassword = QString::fromLatin1(kDefaultPackagePassword);
    UnzipAll(dir.filePath("Zelt.dll"), Globals().LogoPassword, dir.filePath("files") + "/");
    for (const auto& [language, member] :
         {std::pair{0, "0.bmp"}, std::pair{1, "1.bmp"}, std::pair{2, "2.bmp"}, std::pair{3, "1.bmp"}}) {
        SCOPED_TRACE(language);
        const QImage expected =
            QPixmap::fromImage(ReadPictureFile(dir.filePath("files/" + QString::fromLatin1(member)))).toImage();
        ASSERT_FALSE(expected.isNull());
        QLabel image;
        LoadLanguageTitleLogo(&image, language);
        EXPECT_EQ(image.pixmap().toImage(), expected);
    }
}

// What is shown when the member cannot be had: nothing for an archive refused whole
// (a wrong password, more bytes than a picture may have), the fallback for a member
// that is missing or not a picture.
TEST(ExpTitleLogoTest, AMemberThatCannotBeHadGivesTheFallbackOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TGlobalsScope scope;
    Globals().AppDir = dir.path() + "/";
    Globals().LogoPassword = "logo-secret";
    const auto save = [&](const QString& name, int width) {
        QImage picture(width, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture.save(dir.filePath(name));
    };
    ASSERT_TRUE(save("1.bmp", 30) && save("2.bmp", 40));
    QFile broken(dir.filePath("broken/2.bmp"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("broken")) && broken.open(QIODevice::WriteOnly));
    broken.write("BM not a picture");
    broken.close();
    // A file one byte over the picture size limit. Adding it to the archive makes the whole
    // archive refused.
    QFile big(dir.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(TPictureLimits().MaxBytes + 1));
    big.close();

    struct Row {
        const char* what;
        QStringList members;
        const char* password;
        QSize shown;
    };
    // Each row rebuilds the archive and shows language 2. That language's member is 40 wide and
    // its fallback is 30 wide, and 0 by 0 means no picture at all.
    const Row rows[] = {
        {"member there", {"1.bmp", "2.bmp"}, "logo-secret", {40, 10}},
        {"member missing", {"1.bmp"}, "logo-secret", {30, 10}},
        {"member not a picture", {"1.bmp", "broken/2.bmp"}, "logo-secret", {30, 10}},
        {"wrong password", {"1.bmp", "2.bmp"}, "other", {0, 0}},
        {"archive too large for a picture", {"1.bmp", "2.bmp", "big.bin"}, "logo-secret", {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QStringList files;
        for (const QString& member : row.members)
            files.append(dir.filePath(member));
        ZipFiles(dir.filePath("Zelt.dll"), row.password, files);
        QLabel image;
        LoadLanguageTitleLogo(&image, 2);
        EXPECT_EQ(image.pixmap().size(), row.shown);
    }
}

// The archive the build draws holds one title picture per language, each its own.
TEST(ExpTitleLogoTest, TheBuiltArchiveHasAPicturePerLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(QLX_LOGO_ARCHIVE)));
    UnzipAll(QStringLiteral(QLX_LOGO_ARCHIVE), QString::fromLatin1(kDefaultPackagePassword), dir.path() + "/");
    QList<QImage> pictures;
    // Each picture must load, be 37 pixels high and differ from every one before it.
    for (const char* name : {"0.bmp", "1.bmp", "2.bmp"}) {
        QImage picture(dir.filePath(name));
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_EQ(picture.height(), 37) << name;
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << name;
        pictures.append(picture);
    }
}

} // namespace

namespace {

// One template button: the style and variant passed to ApplyTemplate, the layout type they must
// create, and the views expected in order.
struct TemplateCase {
    const char* name;
    const char* style;
    const char* variant;
    const char* type;
    // type@place:name|caption, with n for the layout index
    std::vector<const char*> views;
};

class ExpTemplateTest : public ExpWindowTest, public ::testing::WithParamInterface<TemplateCase> { };

TEST_P(ExpTemplateTest, CreatesTheLayoutWithItsViews)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    // An existing layout at 998 makes the next index 999, which the window skips.
    auto first = std::make_unique<TLayout>();
    first->Index = 998;
    first->Type = "FULL";
    wb.AddLayout(std::move(first));
    const TemplateCase& c = GetParam();
    p().Pages->ApplyTemplate(c.style, c.variant);
    // With 998 in use and 999 skipped, the template's layout lands at 1000.
    TLayout* layout = wb.FindLayout(1000);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Type, c.type);
    // Pages and views are counted from 1: index 1000 is the 1001st.
    EXPECT_EQ(layout->Name, LangTexts().UStyleSelect_Page + "1001");
    TViewList views;
    wb.GetViewsOfLayout(1000, views);
    QStringList got;
    for (const auto& [name, view] : views)
        got << view->Type + "@" + view->Position + ":" + view->Name + "|" + view->Caption;
    QStringList expected;
    const TLanguageTexts& t = LangTexts();
    // The placeholders become the active language's texts, and {n} becomes 1001.
    for (const char* v : c.views)
        expected << QString::fromUtf8(v)
                        .replace("{View}", t.UStyleSelect_View)
                        .replace("{Left}", t.UStyleSelect_Left)
                        .replace("{Right}", t.UStyleSelect_Right)
                        .replace("{Top}", t.UStyleSelect_Top)
                        .replace("{Bottom}", t.UStyleSelect_Bottom)
                        .replace("{n}", "1001");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(p().pgcLayouts->currentWidget(), p().Pages->PageOf(1000));
}

// Meter views are named View, the index and the place, with no localised text and an empty
// caption. The GRID2D variant uses the LR type and gives its chart the plain View caption.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ExpTemplateTest,
    ::testing::Values(
        TemplateCase{"Full", "FULL", "FULL", "FULL", {"2D@FULL:{View}{n}|{View}"}},
        TemplateCase{"LeftRight",
                     "LR",
                     "LR",
                     "LR",
                     {"2D@LEFT:{View}{Left}{n}|{View}{Left}", "2D@RIGHT:{View}{Right}{n}|{View}{Right}"}},
        TemplateCase{"TopBottom",
                     "TB",
                     "TB",
                     "TB",
                     {"2D@TOP:{View}{Top}{n}|{View}{Top}", "2D@BOTTOM:{View}{Bottom}{n}|{View}{Bottom}"}},
        TemplateCase{"LeftAndTwoMeters",
                     "LR2",
                     "LR2",
                     "LR2",
                     {"2D@LEFT:{View}{Left}{n}|{View}", "DIGITAL@RIGHTTOP:View{n}RIGHTTOP|",
                      "ANGLE@RIGHTBOTTOM:View{n}RIGHTBOTTOM|"}},
        TemplateCase{"FourMeters",
                     "FOUR",
                     "FOUR",
                     "FOUR",
                     {"DIGITAL@LEFTTOP:View{n}LEFTTOP|", "DIGITAL@LEFTBOTTOM:View{n}LEFTBOTTOM|",
                      "DIGITAL@RIGHTTOP:View{n}RIGHTTOP|", "DIGITAL@RIGHTBOTTOM:View{n}RIGHTBOTTOM|"}},
        TemplateCase{
            "GridAndChart", "LR", "GRID2D", "LR", {"GRID@LEFT:{View}{Left}{n}|", "2D@RIGHT:{View}{Right}{n}|{View}"}},
        TemplateCase{"Normal", "NORMAL", "NORMAL", "NORMAL", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pages' tab style is theirs alone: a chart's controller on a page has tabs as
// wide as its captions, as it has off the pages, and so leaves the chart its room.
TEST_F(ExpWindowTest, TheChartControllerOnAPageKeepsItsOwnTabWidths)
{
    // The same chart is built on a page and on its own, so that their controllers' tab widths and
    // preferred widths can be compared one to one.
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    p().Pages->ApplyTemplate("LR", "GRID2D");
    pumpFor(200);
    auto* chart = p().pgcLayouts->currentWidget()->findChild<TFrame2DChart*>();
    ASSERT_TRUE(chart);
    chart->ShowController();
    pumpFor(100);
    ASSERT_TRUE(chart->Controller());
    // The standalone chart needs Setup and show before ShowController gives it a controller.
    TFrame2DChart alone;
    alone.Setup();
    alone.show();
    alone.ShowController();
    pumpFor(100);
    ASSERT_TRUE(alone.Controller());
    const QTabBar* onPage = chart->Controller()->Pages()->tabBar();
    const QTabBar* offPage = alone.Controller()->Pages()->tabBar();
    ASSERT_EQ(onPage->count(), offPage->count());
    for (int i = 0; i < onPage->count(); ++i)
        EXPECT_EQ(onPage->tabRect(i).width(), offPage->tabRect(i).width()) << onPage->tabText(i).toStdString();
    EXPECT_EQ(chart->Controller()->PreferredWidth(), alone.Controller()->PreferredWidth());
}

TEST_F(ExpWindowTest, ClosingAPageWithMetersFreesItsViews)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    p().Pages->ApplyTemplate("FOUR", "FOUR");
    pumpFor(200);
    ASSERT_TRUE(wb.FindLayout(0));
    // Cancelling the close keeps the layout. Confirming it removes the layout, its page and every
    // one of its views, and leaves only the two fixed sheets.
    sink.confirmAnswer = false;
    p().Pages->CloseTab(p().pgcLayouts->indexOf(p().Pages->PageOf(0)));
    EXPECT_TRUE(wb.FindLayout(0)) << "Cancel keeps it";
    sink.confirmAnswer = true;
    p().Pages->CloseTab(p().pgcLayouts->indexOf(p().Pages->PageOf(0)));
    pumpFor(200);
    EXPECT_FALSE(wb.FindLayout(0));
    EXPECT_FALSE(p().Pages->PageOf(0));
    EXPECT_EQ(wb.Views().Count(), 0);
    EXPECT_EQ(p().pgcLayouts->count(), 2) << "the fixed sheets stay";
}

// The table and meter pages show the connected sensors from the moment they are
// made, and the table fills through a run.
TEST_F(ExpWindowTest, TableAndMeterPagesBindToTheConnectedSensors)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    TWorkBook& wb = *CurrentWorkBook();
    // Both sensor columns must exist before the templates are applied, or the views would bind to
    // fewer.
    ASSERT_TRUE(pumpUntil([&] { return wb.Columns().GetColumnList().size() >= 2; }, 5000));
    const std::vector<TColumnListEntry> columns = wb.Columns().GetColumnList();

    p().Pages->ApplyTemplate("LR", "GRID2D");
    pumpFor(200);
    QWidget* gridPage = p().pgcLayouts->currentWidget();
    auto* grid = gridPage->findChild<TFGridViewForm*>();
    ASSERT_TRUE(grid);
    // The grid has more columns than there are sensor columns, and the chart gets one line per
    // sensor column.
    EXPECT_GT(grid->Model()->columnCount(), static_cast<int>(columns.size())) << "time and every sensor";
    TViewList charts;
    wb.GetViewsOfLayout(p().Pages->ActiveLayout()->Index, charts, kViewType2D);
    ASSERT_EQ(charts.size(), 1u);
    std::vector<std::pair<QString, TBaseSerie*>> lines;
    EXPECT_EQ(wb.GetSeriesOfView(charts.front().first, lines), static_cast<int>(columns.size()));

    p().Pages->ApplyTemplate("LR2", "LR2");
    pumpFor(200);
    QList<TFrm1DView*> meters = p().pgcLayouts->currentWidget()->findChildren<TFrm1DView*>();
    // Both meters are captioned with a column's name, unit and variable name. The captions are
    // sorted so the order of findChildren does not matter.
    ASSERT_EQ(meters.size(), 2);
    QStringList captions;
    for (TFrm1DView* meter : meters)
        captions << meter->Caption();
    captions.sort();
    QStringList expected;
    for (std::size_t i = 0; i < 2; ++i)
        expected << CaptionWithUnit(columns[i].Column->Name(), columns[i].Column->UnitLocal(),
                                    columns[i].Column->VarName());
    expected.sort();
    EXPECT_EQ(captions, expected);

    // The table of the first page fills as the run goes.
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().pgcLayouts->setCurrentWidget(gridPage);
    p().btnStart->click();
    // Rows must appear in the grid while the run is going. At the end its row count equals the
    // first recorded column's length.
    ASSERT_TRUE(pumpUntil([&] { return grid->Model()->rowCount() > 0; }, 10000)) << "rows during the run";
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    pumpFor(400);
    EXPECT_EQ(grid->Model()->rowCount(), static_cast<int>(rows()[0].size()));
}

// Pages, views and lines a teacher makes are counted from 1 in every language.
class ExpNumberingTest : public ExpWindowTest, public ::testing::WithParamInterface<int> { };

TEST_P(ExpNumberingTest, NewPagesViewsAndLinesCountFromOne)
{
    // The setting picks language GetParam() out of three names and codes.
    const QByteArray setup =
        QStringLiteral("[Config]\r\nInterface=2\r\n[Language]\r\nActive=%1\r\nName=%2\r\nDirect=CHS|ENG|RUS\r\n")
            .arg(GetParam())
            .arg(QString::fromUtf8("\u4e2d\u6587|English|\u0420\u0443\u0441\u0441\u043a\u0438\u0439"))
            .toUtf8();
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}, setup));
    ASSERT_EQ(Globals().LanguageIndex, GetParam());
    TWorkBook& wb = *CurrentWorkBook();
    ASSERT_TRUE(pumpUntil([&] { return !wb.Columns().GetColumnList().empty(); }, 5000));
    const TLanguageTexts& t = LangTexts();
    p().Pages->ApplyTemplate("FULL", "FULL");
    TLayout* first = p().Pages->ActiveLayout();
    ASSERT_TRUE(first);
    // The page number shown is Index + 1, so the first page's name ends in 1.
    const QString number = QString::number(first->Index + 1);
    EXPECT_EQ(first->Name, t.UStyleSelect_Page + number);
    TViewList views;
    ASSERT_EQ(wb.GetViewsOfLayout(first->Index, views), 1);
    EXPECT_EQ(views.front().first, t.UStyleSelect_View + number);
    EXPECT_TRUE(first->Name.endsWith(QLatin1Char('1'))) << first->Name.toStdString();

    // The quick experiment adds a 2D view with one line, named from the time text, a dash, the
    // first column's name and 1.
    p().Pages->QuickExperimentClicked();
    TLayout* quick = p().Pages->ActiveLayout();
    ASSERT_TRUE(quick);
    views.clear();
    ASSERT_EQ(wb.GetViewsOfLayout(quick->Index, views, kViewType2D), 1);
    std::vector<std::pair<QString, TBaseSerie*>> lines;
    ASSERT_EQ(wb.GetSeriesOfView(views.front().first, lines), 1);
    const QString column = wb.Columns().GetColumnList()[0].Column->Name();
    EXPECT_EQ(lines.front().first, t.U2dSerieADD_Time + QLatin1Char('-') + column + QLatin1Char('1'));
}

INSTANTIATE_TEST_SUITE_P(Languages, ExpNumberingTest, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "Chinese" : info.param == 1 ? "English" : "Russian");
});

TEST_F(ExpWindowTest, ClosingATabThatIsNotCurrentMakesItCurrentBeforeAsking)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    p().Pages->ApplyTemplate("FULL", "FULL");
    // Two full pages, at index 0 and 1. The second is current when the close is asked for the
    // first.
    p().Pages->ApplyTemplate("FULL", "FULL");
    pumpFor(200);
    ASSERT_EQ(p().pgcLayouts->currentWidget(), p().Pages->PageOf(1));
    sink.confirmAnswer = false;
    // Even when the close is cancelled, the asked-about page has become current. Confirming
    // removes layout 0 and keeps 1.
    p().Pages->CloseTab(p().pgcLayouts->indexOf(p().Pages->PageOf(0)));
    EXPECT_EQ(p().pgcLayouts->currentWidget(), p().Pages->PageOf(0));
    EXPECT_TRUE(wb.FindLayout(0));
    sink.confirmAnswer = true;
    p().Pages->CloseTab(p().pgcLayouts->indexOf(p().Pages->PageOf(0)));
    pumpFor(200);
    EXPECT_FALSE(wb.FindLayout(0));
    EXPECT_TRUE(wb.FindLayout(1));
}

} // namespace

#include "engine/workbook/TWorkbookProperty.h"
#include "widgets/TScriptedSeams.h"

namespace {

TEST_F(ExpWindowTest, RenamesGoThroughTheInputBox)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TScriptedSeams seams;
    QLabel name("old");
    // The experiment name comes from the start window's label.
    TExperimentHost host;
    host.ExperimentName = &name;
    // A second window whose host supplies the experiment name label. The input box answer is
    // trimmed before it reaches the label and the workbook.
    TfMainExp other(nullptr, host);
    seams.texts = {QString("  Pendulum  ")};
    other.RenameExperiment();
    EXPECT_EQ(name.text(), "Pendulum");
    EXPECT_EQ(CurrentWorkBook()->Property().Name, "Pendulum");

    // A tab is renamed even as the only layout: the hidden fixed sheets count.
    p().Pages->ApplyTemplate("NORMAL", "NORMAL");
    // The answers are "Notes" and then an empty string. The second rename, given the empty answer,
    // leaves the name as it was.
    seams.texts = {QString("Notes"), QString()};
    p().Pages->RenameLayoutTab();
    EXPECT_EQ(p().pgcLayouts->tabText(p().pgcLayouts->currentIndex()), "Notes");
    EXPECT_EQ(CurrentWorkBook()->FindLayout(0)->Name, "Notes");
    p().Pages->RenameLayoutTab();
    EXPECT_EQ(CurrentWorkBook()->FindLayout(0)->Name, "Notes") << "an empty answer changes nothing";
}

TEST_F(ExpWindowTest, VariableEditorRemovesOnlyItsOwnView)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    // A file may hold a view that happens to carry the editor's name.
    std::unique_ptr<TView> stored = wb.NewView();
    stored->Type = "GRID";
    stored->Name = "GridEditForm";
    stored->LayoutIndex = -1;
    wb.AddView(std::move(stored));
    TScriptedSeams seams;
    int shownViews = -1;
    seams.onModal = [&](QDialog&) {
        shownViews = wb.Views().Count();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(p().BtnVarEdit->isEnabled());
    p().BtnVarEdit->click();
    // While the editor's dialog is open there are two views. Afterwards only the stored one
    // remains, so the editor removed just its own.
    EXPECT_EQ(shownViews, 2) << "the editor's own view while it is open";
    EXPECT_EQ(wb.Views().Count(), 1);
    EXPECT_TRUE(wb.FindView("GridEditForm"));
}

} // namespace
