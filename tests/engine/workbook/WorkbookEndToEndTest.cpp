// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A whole experiment end to end: the collector emulator streams two sensors through
// the real transport and sensor libraries into a workbook (its own acquisition and
// data-handling threads), with a formula column, a chart of two lines, a meter, a
// grid and the photogate and rotation settings. The workbook is saved, loaded into a
// fresh one and compared; the template save holds no rows.

#include "WorkbookTestSupport.h"
#include "tests/engine/LiveCollector.h"

#include "engine/acquisition/TFilter.h"
#include "engine/calc/TGDMCalculator.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDCalculators.h"
#include "engine/calc/TZDManager.h"
#include "engine/core/TGlobals.h"
#include "engine/sensors/TSensorLibraryAdapter.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/T1DSerie.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TAcquireThreadControl.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TViewThread.h"
#include "engine/workbook/TWorkbookProperty.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <thread>

using namespace qlx;
using namespace qlxtest;
using namespace std::chrono_literals;

namespace {

// Voltage on channel 1 (a ramp) and force on channel 2 (a sine), at 10 ms.
const char kScenario[] = R"({
  "firmware": "3.50 workbook test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 1.5 } },
    { "channel": 2, "id": 3, "plugAt": 0,
      "wave": { "shape": "sine", "offset": 2048, "amplitude": 1500, "period": 0.7 } }
  ]
})";

constexpr int kSamplingIndex = 3;

// Polls `done` every 20 ms until it holds or the limit passes. The condition is checked before the
// deadline, so one that already holds returns true at once. Callers wrap it in ASSERT_TRUE, so a
// thread that never gets there fails the test after the limit instead of hanging it.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Elements named `name` anywhere below `element`.
int countElements(const TXmlElement* element, const QString& name)
{
    // Counts `element` itself when its name matches, then recurses into every child. QString
    // equality is exact, so the match is case-sensitive.
    int n = element->Name() == name ? 1 : 0;
    for (int i = 0; i < element->ChildCount(); ++i)
        n += countElements(element->Child(i), name);
    return n;
}

// Registers the GDM and ZD calculator classes for as long as the object lives and unregisters them
// in the destructor. The test declares it after `rig`, so by C++ reverse destruction order the
// classes are unregistered before the rig is torn down.
struct CalculatorClasses {
    CalculatorClasses()
    {
        RegisterGDMCalcClasses();
        RegisterZDCalcClasses();
    }
    ~CalculatorClasses()
    {
        UnregisterGDMCalcClasses();
        UnregisterZDCalcClasses();
    }
};

} // namespace

TEST(WorkbookEndToEnd, AnAcquiredExperimentSavesAndLoadsBackWhole)
{
    LiveCollector rig;
    // ASSERT_NO_FATAL_FAILURE stops the test here if Connect hit a fatal assertion inside itself,
    // rather than running on against an unconnected rig.
    ASSERT_NO_FATAL_FAILURE(rig.Connect(kScenario, kSamplingIndex));
    CalculatorClasses classes;
    TGlobals& g = rig.globals();
    QTemporaryDir& dir = rig.dir;
    Emulator& emulator = rig.emulator;
    TSensorLibraryAdapter& channels = *rig.channels;

    TAppObjects& app = App();
    const TFilterContext filterContext = rig.FilterContext();
    // The filter and both managers are installed in App() first, because the acquisition
    // collaborators below are built from the filter pointer and the managers are built over the
    // rig's channel adapter.
    app.GlobalFilter = std::make_unique<TFilter>(filterContext);
    app.GdmManager = std::make_unique<TGDMManager>(&channels);
    app.ZdManager = std::make_unique<TZDManager>(&channels);

    const TAcquireThread::TCollaborators c = rig.Collaborators(app.GlobalFilter.get());
    auto control = std::make_unique<TAcquireThreadControl>(c);
    // The thread reference is taken before `control` is moved into the setup. Moving a unique_ptr
    // does not move the object it points to, so the reference stays usable for as long as the
    // workbook keeps that control alive.
    TAcquireThread& acquisition = control->Thread();
    TWorkBookSetup setup;
    setup.Slots = &g.SensorSlots;
    setup.Pool = &g.DataPoolGlobal;
    setup.Acquisition = std::move(control);
    FakeLayoutForm form;
    FakeWindowFactory factory;
    auto workbook = std::make_unique<TWorkBook>(&form, std::move(setup));
    // The factory is set before any view is added, so every AddView below creates its window
    // through it. That is why factory.Meters.at(0) exists when the meter is bound.
    workbook->SetWindowFactory(&factory);
    workbook->SetExperimentWindow(form.GetForm());

    // The data thread builds the sensors' columns from the slot table.
    workbook->ResumeDataThread();
    // The formula column is added only once both sensor columns exist, since its formula names U1
    // and F1.
    ASSERT_TRUE(waitUntil([&] { return workbook->FindColumn("U1") && workbook->FindColumn("F1"); }));
    TColumnInfo formula;
    formula.Type = "CALCULATED";
    formula.Name = "功率";
    formula.UnitLocal = "W";
    formula.VarName = "P";
    formula.Formula = "U1*F1+count@U1";
    formula.FormatStr = "0.000";
    // Later the test expects rows("P") == rows("F1"), i.e. the formula yields one row per acquired
    // frame.
    workbook->AddColumn(formula, true);

    workbook->Property().Name = "实验一";
    workbook->Property().Frequency = kSamplingIndex;
    workbook->Property().Guide = QStringList{"第一步", "second"};
    // Layout 0 uses style "LR" with Position 320; the loaded workbook is checked for that same
    // position.
    workbook->AddLayout(MakeLayout("活页夹0", 0, "LR"))->Position = 320;
    AddView(*workbook, "Chart", "2D", 0, "LEFT");
    TLineInfo line = InitLineInfo();
    ASSERT_TRUE(workbook->AddLine("Chart", "U-t", line, "timestamp@U1", "U1"));
    line.LineColor = 65280;
    line.PointSymbol = 3;
    // The same TLineInfo is reused, with colour 65280 and point symbol 3 set before the second
    // line. Those are the values the loaded second series is checked against.
    ASSERT_TRUE(workbook->AddLine("Chart", "P-F", line, "F1", "P"));
    AddView(*workbook, "Meter", "DIGITAL", 0, "RIGHT");
    workbook->Bind1DView(factory.Meters.at(0), "F1");
    TLayout* free = workbook->AddLayout(MakeLayout("活页夹1", 1, "NORMAL"));
    // Two panels go on the free layout 1. Panel 0 (Index 10000) hosts the Grid view. Panel 1
    // (Index 10001, style MEMO) carries bytes with a CRLF and non-ASCII text, compared byte for
    // byte after loading.
    for (int n = 0; n < 2; ++n) {
        auto panel = std::make_unique<TLayoutPanelInfo>();
        panel->Index = 10000 + n;
        panel->Name = QStringLiteral("pl_1_%1").arg(n);
        panel->Left = panel->Top = 16 * n;
        panel->Width = 300;
        panel->Height = 240;
        panel->ComponentIndex = n;
        panel->Style = n == 0 ? "" : "MEMO";
        panel->ViewName = n == 0 ? "Grid" : "";
        if (n == 1)
            panel->Content = QByteArray("notes\r\n笔记");
        workbook->Layouts().AddPanel(*free, std::move(panel));
    }
    // Set explicitly so the round trip can be checked through NextPanelIndex() on the loaded
    // layout.
    free->SetNextPanelIndex(2);
    // Layout index 1 and position "0" produce the "place Grid 1 0" call expected from the loaded
    // form.
    TView* grid = AddView(*workbook, "Grid", "GRID", 1, "0");
    auto columns = std::make_unique<TGridSerie>(workbook->Columns());
    columns->GridColumns = QStringList{"U1", "F1", "P"};
    grid->AddSerie(std::move(columns));

    // The run.
    app.GlobalFilter->Reset();
    // The filter is reset and activated before acquisition starts, so the run begins from a
    // cleared filter state.
    app.GlobalFilter->SetActive(true);
    workbook->StartAcquisition();
    // The first StartAcquisition on a fresh workbook makes this run 1. Every loaded column is
    // later expected to carry collect order 1.
    ASSERT_EQ(workbook->RunNumber(), 1);
    const QString started = emulator.WaitForEvent("started", 20s);
    ASSERT_TRUE(started.startsWith("started index=3")) << started.toStdString();
    auto rows = [&](const char* var) { return workbook->FindColumn(var)->ItemCount(); };
    // The run continues until at least 150 U1 rows and 100 formula rows have arrived, or the 30 s
    // limit fails the test.
    ASSERT_TRUE(waitUntil([&] { return rows("U1") >= 150 && rows("P") >= 100; }));
    // The order matters. The acquisition stops, the test waits until its thread is parked, and
    // then the data thread is suspended so it no longer ticks on its own. The single manual Tick
    // that follows is therefore the last step moving pooled data into the columns before the
    // counts are compared.
    workbook->StopAcquisition();
    ASSERT_TRUE(acquisition.WaitParked(20s));
    workbook->DataThread().Suspend();
    workbook->DataThread().Tick(); // what the last tick left in the pool
    EXPECT_TRUE(acquisition.LastError().isEmpty()) << acquisition.LastError().toStdString();
    // RefreshNow pushes column data to the recording view windows right away, so their points and
    // rows can be checked here.
    workbook->ViewThread().RefreshNow();
    EXPECT_FALSE(factory.Charts.at(0)->Points.empty());
    EXPECT_FALSE(factory.Grids.at(0)->Rows.empty());
    EXPECT_EQ(rows("P"), rows("F1")) << "one formula row per frame";

    // Settings of the filter and the calculators, kept with the experiment.
    TTriggerSettings trigger;
    // The filter and calculator settings are made after the run and before the save, so the file
    // carries them. The managers are then replaced by fresh ones, so any value read back can only
    // have come from the file.
    trigger.Enabled = true;
    trigger.Channel = 2;
    trigger.SensorID = 3;
    trigger.Threshold = 1.25;
    trigger.Rule = 1;
    app.GlobalFilter->SetTrigger(trigger);
    app.GlobalFilter->SetGDMTrigger(true);
    app.GdmManager->SetExprType(1);
    app.GdmManager->SetBlockType("I");
    app.GdmManager->SetTriggerSocket(8);
    app.GdmManager->SetCalcRecords({{"A", "SPEED", "I"}});
    app.ZdManager->SetParam(0.025);
    app.ZdManager->SetDeviceType(1);
    app.ZdManager->SetIntervalCount(8);

    const QString withData = dir.filePath("Exp.xml");
    const QString asTemplate = dir.filePath("Template.xml");
    // `true` writes the rows; the `false` save is the template checked at the end.
    workbook->SaveToFile(withData, true);
    workbook->SaveToFile(asTemplate, false);

    // A fresh program state reads the file back.
    app.GlobalFilter = std::make_unique<TFilter>(filterContext);
    app.GdmManager = std::make_unique<TGDMManager>(&channels);
    app.ZdManager = std::make_unique<TZDManager>(&channels);
    FakeLayoutForm loadedForm;
    FakeWindowFactory loadedFactory;
    auto loaded = MakeWorkBook(&loadedForm, &loadedFactory, 1h);
    // Loading with data into a workbook built over its own form and factory. ShowAll then creates
    // and places the view windows, which the call list and window counts below check.
    loaded->LoadFromFile(withData, true);
    loaded->ShowAll();

    // Columns: settings, and rows as the file carries them.
    const std::vector<TColumnPtr> before = workbook->Columns().Columns();
    const std::vector<TColumnPtr> after = loaded->Columns().Columns();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const TColumnInfo a = before[i]->Info();
        const TColumnInfo b = after[i]->Info();
        EXPECT_EQ(b.Type, a.Type);
        EXPECT_EQ(b.Sensorid, a.Sensorid);
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.UnitLocal, a.UnitLocal);
        EXPECT_EQ(b.VarName, a.VarName);
        EXPECT_EQ(b.Formula, a.Formula);
        EXPECT_EQ(b.FormatStr, a.FormatStr);
        EXPECT_EQ(b.Max, a.Max);
        EXPECT_EQ(b.Min, a.Min);
        EXPECT_EQ(b.CollectOrder, 1);
        const std::vector<TDataItem> x = before[i]->ReadRows(0, true);
        const std::vector<TDataItem> y = after[i]->ReadRows(0, true);
        ASSERT_EQ(y.size(), x.size()) << a.VarName.toStdString();
        for (std::size_t k = 0; k < x.size(); ++k) {
            ASSERT_EQ(y[k].TimeKey, x[k].TimeKey) << a.VarName.toStdString() << " row " << k;
            // Values are compared as bit patterns, so a NaN row matches only the same NaN bits and
            // any value that lost digits in the file fails. Row numbers are expected to count from
            // 1.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(y[k].Value), std::bit_cast<std::uint64_t>(x[k].Value))
                << a.VarName.toStdString() << " row " << k;
            ASSERT_EQ(y[k].RowNumber, static_cast<int>(k) + 1);
        }
    }
    EXPECT_EQ(loaded->RunNumber(), 1);

    // Layouts, panels, views and series.
    ASSERT_EQ(loaded->Layouts().Count(), 2);
    EXPECT_EQ(loaded->FindLayout(0)->Position, 320);
    const TLayout& normal = *loaded->FindLayout(1);
    ASSERT_EQ(normal.PanelCount(), 2);
    EXPECT_EQ(normal.Panels()[1]->Content.value_or(QByteArray()), QByteArray("notes\r\n笔记"));
    EXPECT_EQ(normal.NextPanelIndex(), 2);
    // Expected order: both pages, then the panels of layout 1, then each view placed with its
    // layout index and position.
    EXPECT_EQ(loadedForm.Calls,
              QStringList({"page 活页夹0", "page 活页夹1", "panel 活页夹1 pl_1_0", "panel 活页夹1 pl_1_1",
                           "place Chart 0 LEFT", "place Meter 0 RIGHT", "place Grid 1 0"}));
    const TView& chart = *loaded->FindView("Chart");
    ASSERT_EQ(chart.Series().Count(), 2);
    // The cast assumes the Chart view holds T2DSerie series, as both AddLine calls above created
    // them.
    const auto& second = static_cast<const T2DSerie&>(*chart.Series().At(1));
    EXPECT_EQ(second.Index, 1);
    EXPECT_EQ(second.XDataColumn, "F1");
    EXPECT_EQ(second.YDataColumn, "P");
    EXPECT_EQ(second.LineColor, 65280);
    EXPECT_EQ(second.PointStyle, 3);
    EXPECT_EQ(static_cast<const T1DSerie&>(*loaded->FindView("Meter")->Series().At(0)).DataColumn, "F1");
    EXPECT_EQ(static_cast<const TGridSerie&>(*loaded->FindView("Grid")->Series().At(0)).GridColumns,
              QStringList({"U1", "F1", "P"}));
    ASSERT_EQ(loadedFactory.Charts.size(), 1u);
    ASSERT_EQ(loadedFactory.Meters.size(), 1u);
    ASSERT_EQ(loadedFactory.Grids.size(), 1u);
    loaded->ViewThread().RefreshNow();
    // After a refresh, the chart built from the file shows as many points as the chart fed live
    // during the run.
    EXPECT_EQ(loadedFactory.Charts[0]->Points.size(), factory.Charts[0]->Points.size())
        << "the loaded chart shows the same points";

    // Property, filter and calculator managers.
    EXPECT_EQ(loaded->Property().Name, "实验一");
    EXPECT_EQ(loaded->Property().Guide, QStringList({"第一步", "second"}));
    // Read from the replacement filter created before loading, so these values came from the file.
    const TTriggerSettings t = app.GlobalFilter->Trigger();
    EXPECT_TRUE(t.Enabled);
    EXPECT_EQ(t.Channel, 2);
    EXPECT_EQ(t.SensorID, 3);
    EXPECT_EQ(t.Threshold, 1.25);
    EXPECT_EQ(t.Rule, 1);
    EXPECT_TRUE(app.GlobalFilter->GDMTrigger());
    EXPECT_EQ(app.GdmManager->ExprType(), 1);
    EXPECT_EQ(app.GdmManager->TriggerSocket(), 8);
    ASSERT_EQ(app.GdmManager->CalcRecords().size(), 1);
    EXPECT_EQ(app.GdmManager->CalcRecords()[0].CalcType, "SPEED");
    EXPECT_EQ(app.ZdManager->Param(), 0.025);
    EXPECT_EQ(app.ZdManager->DeviceType(), 1);
    EXPECT_EQ(app.ZdManager->IntervalCount(), 8);

    // Equal workbooks write equal files.
    const QString again = dir.filePath("Again.xml");
    loaded->SaveToFile(again, true);
    // Saving the loaded workbook must reproduce the first file byte for byte.
    EXPECT_EQ(ReadFile(again), ReadFile(withData));

    // The template: every column and view, no rows, run 0.
    TXML tmpl("WorkBook");
    tmpl.LoadFromFile(asTemplate);
    // The template has no `data` element anywhere. Its only `item` elements are the two free
    // panels, and every column's collectorder is written as "0".
    EXPECT_EQ(countElements(tmpl.Root(), "data"), 0);
    EXPECT_EQ(countElements(tmpl.Root(), "item"), 2) << "only the two free panels";
    const TXmlElement* columnList = tmpl.FindSection("columns");
    ASSERT_EQ(columnList->ChildCount(), static_cast<int>(before.size()));
    for (int i = 0; i < columnList->ChildCount(); ++i)
        EXPECT_EQ(columnList->Child(i)->FindChild("collectorder")->Text(), "0");
    // A workbook with no form and no factory can still load the template. Its columns have no
    // rows, its chart keeps both series, and its run number is 0.
    auto fromTemplate = MakeWorkBook(nullptr, nullptr, 1h);
    fromTemplate->LoadFromFile(asTemplate, true);
    EXPECT_EQ(fromTemplate->FindColumn("U1")->ItemCount(), 0);
    EXPECT_EQ(fromTemplate->FindView("Chart")->Series().Count(), 2);
    EXPECT_EQ(fromTemplate->RunNumber(), 0);

    // Both workbooks are destroyed before the global filter, because the first one's acquisition
    // collaborators were built from app.GlobalFilter.get().
    loaded.reset();
    workbook.reset();
    app.GlobalFilter.reset();
}
