// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The workbook object's column, layout, view and series operations.

#include "WorkbookTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/startup/TAppObjects.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/IAcquireControl.h"
#include "engine/workbook/T1DSerie.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TDataHandleThread.h"

#include <gtest/gtest.h>

using namespace qlx;
using namespace qlxtest;

namespace {

// Fixture for the workbook tests, built on the same fakes. serie() finds a series by view and name
// and returns null when it is missing or is not a line. The view itself must exist, because
// FindView's result is dereferenced.
class WorkBookTest : public ::testing::Test {
protected:
    FakeLayoutForm form;
    FakeWindowFactory factory;
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(&form, &factory);

    const T2DSerie* serie(const QString& view, const QString& name) const
    {
        return dynamic_cast<const T2DSerie*>(workbook->FindView(view)->FindSerie(name));
    }
};

} // namespace

TEST_F(WorkBookTest, AddLineOverTheRowTimesOfAColumn)
{
    // The column has three rows at times 0, 100000 and 200000, which scale to 0.0, 0.1 and 0.2
    // seconds.
    AddColumn(*workbook, "a", {{0, 5.0}, {100000, 6.0}, {200000, 7.0}});
    AddView(*workbook, "V", "2D");
    // AddLine copies the TLineInfo fields into the series: LineColor stays LineColor and
    // PointSymbol becomes PointStyle. The point size of 1 comes from InitLineInfo, and the first
    // line of a view gets Index 0.
    TLineInfo line = InitLineInfo();
    line.LineColor = 65280;
    line.PointSymbol = 3;
    ASSERT_TRUE(workbook->AddLine("V", "s", line, "timestamp@a", "a"));
    const T2DSerie* s = serie("V", "s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Index, 0);
    EXPECT_EQ(s->XDataColumn, "timestamp@a");
    EXPECT_EQ(s->YDataColumn, "a");
    EXPECT_EQ(s->LineColor, 65280);
    EXPECT_EQ(s->PointStyle, 3);
    EXPECT_EQ(s->PointSize, 1);
    // The rows already present are drawn at once, x in seconds.
    const std::vector<FakePoint> expected{{0, 0.0, 5.0}, {0, 0.1, 6.0}, {0, 0.2, 7.0}};
    EXPECT_EQ(factory.Charts[0]->Points, expected);
}

// One refused AddLine call: the view name and the X and Y keys to try.
struct AddLineRefusal {
    const char* name;
    QString view;
    QString x;
    QString y;
};

class AddLineRefused : public ::testing::TestWithParam<AddLineRefusal> { };

TEST_P(AddLineRefused, WithoutItsViewOrColumnsNoLineIsAdded)
{
    // This workbook has no form or factory and only column a, so any key that names b cannot
    // resolve.
    auto workbook = MakeWorkBook(nullptr, nullptr);
    AddColumn(*workbook, "a");
    AddView(*workbook, "V", "2D");
    // Every case leaves the view without series. The cases are a view that does not exist, an X or
    // Y naming the never-added column b, and the prefix written in capitals, which AddLine does
    // not accept.
    EXPECT_FALSE(workbook->AddLine(GetParam().view, "s", InitLineInfo(), GetParam().x, GetParam().y));
    EXPECT_EQ(workbook->FindView("V")->Series().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(WorkBook, AddLineRefused,
                         ::testing::Values(AddLineRefusal{"no_view", "W", "a", "a"},
                                           AddLineRefusal{"no_x", "V", "timestamp@b", "a"},
                                           AddLineRefusal{"no_y", "V", "a", "count@b"},
                                           AddLineRefusal{"prefix_case_matters", "V", "TIMESTAMP@a", "a"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkBookTest, ANewLineTakesTheNextIndexAfterTheLargest)
{
    // A new line's Index is one above the largest Index in the view, not the series count. After
    // second is moved to 3, third gets 4 while first keeps 0.
    AddColumn(*workbook, "a");
    AddView(*workbook, "V", "2D");
    ASSERT_TRUE(workbook->AddLine("V", "first", InitLineInfo(), "a", "a"));
    ASSERT_TRUE(workbook->AddLine("V", "second", InitLineInfo(), "a", "a"));
    // serie() returns a const pointer, but the stored series is not const, so its Index can be
    // changed in place.
    const_cast<T2DSerie*>(serie("V", "second"))->Index = 3;
    ASSERT_TRUE(workbook->AddLine("V", "third", InitLineInfo(), "a", "a"));
    EXPECT_EQ(serie("V", "first")->Index, 0);
    EXPECT_EQ(serie("V", "third")->Index, 4);
    // GetSeriesOfView appends to the list, keeping "kept" first and putting "first" at position 1,
    // and returns the new size, 1 + 3 = 4. For an unknown view it leaves the list as it is and
    // returns the same 4.
    std::vector<std::pair<QString, TBaseSerie*>> list{{"kept", nullptr}};
    EXPECT_EQ(workbook->GetSeriesOfView("V", list), 4);
    EXPECT_EQ(list[1].first, "first");
    EXPECT_EQ(workbook->GetSeriesOfView("none", list), 4);
}

TEST_F(WorkBookTest, DuplicateSerieCopiesItsColumnOnce)
{
    // Both axes read column a, so a single TEMP copy named a_1 is made with a's two rows, and both
    // keys of the new series point at it. The column count rises from 1 to 2, and LineWidth from
    // the line info becomes LineWeight.
    TColumnPtr a = AddColumn(*workbook, "a", {{0, 1.0}, {10, 2.0}});
    AddView(*workbook, "V", "2D");
    TLineInfo line = InitLineInfo();
    line.LineColor = 128;
    line.LineWidth = 3;
    ASSERT_TRUE(workbook->AddLine("V", "s", line, "timestamp@a", "a"));

    ASSERT_TRUE(workbook->DuplicateSerie("V", "s", "copy"));
    TColumnPtr copy = workbook->FindColumn("a_1");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Type(), "TEMP");
    EXPECT_EQ(copy->ItemCount(), 2);
    EXPECT_EQ(workbook->Columns().ColumnCount(), 2);
    const T2DSerie* s = serie("V", "copy");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->XDataColumn, "timestamp@a_1");
    EXPECT_EQ(s->YDataColumn, "a_1");
    EXPECT_EQ(s->LineColor, 128);
    EXPECT_EQ(s->LineWeight, 3);
    // Editing the copy leaves the source alone.
    copy->SetItem(0, TDataItem{0, 99.0, 1});
    EXPECT_EQ(a->GetItem(0).Value, 1.0);

    // Duplicating the same series again picks the next free suffix, a_2.
    ASSERT_TRUE(workbook->DuplicateSerie("V", "s", "copy2"));
    EXPECT_NE(workbook->FindColumn("a_2"), nullptr);
    EXPECT_EQ(serie("V", "copy2")->YDataColumn, "a_2");
}

// A copy of a line looks like its source in every part of the look, hidden line
// or hidden points included.
struct LookCase {
    const char* name;
    void (*change)(TLineInfo& line);
};

// Inherits the workbook fixture and adds a parameter, so each case uses the same fake form,
// factory and workbook.
class DuplicateSerieLook : public WorkBookTest, public ::testing::WithParamInterface<LookCase> { };

// Each case changes one part of the look before AddLine. The copy must then match its source in
// all eight look fields.
TEST_P(DuplicateSerieLook, TheCopyLooksLikeItsSource)
{
    AddColumn(*workbook, "a", {{0, 1.0}, {10, 2.0}});
    AddView(*workbook, "V", "2D");
    TLineInfo line = InitLineInfo();
    GetParam().change(line);
    ASSERT_TRUE(workbook->AddLine("V", "s", line, "timestamp@a", "a"));
    ASSERT_TRUE(workbook->DuplicateSerie("V", "s", "copy"));
    const T2DSerie* source = serie("V", "s");
    const T2DSerie* copy = serie("V", "copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->LineVisible, source->LineVisible);
    EXPECT_EQ(copy->LineStyle, source->LineStyle);
    EXPECT_EQ(copy->LineColor, source->LineColor);
    EXPECT_EQ(copy->LineWeight, source->LineWeight);
    EXPECT_EQ(copy->PointVisible, source->PointVisible);
    EXPECT_EQ(copy->PointStyle, source->PointStyle);
    EXPECT_EQ(copy->PointColor, source->PointColor);
    EXPECT_EQ(copy->PointSize, source->PointSize);
}

// The lambdas capture nothing, so they convert to LookCase's plain function pointer. PenStyle maps
// to LineStyle and PointSymbol to PointStyle.
INSTANTIATE_TEST_SUITE_P(WorkBook, DuplicateSerieLook,
                         ::testing::Values(LookCase{"line_hidden", [](TLineInfo& l) { l.LineVisible = false; }},
                                           LookCase{"points_hidden", [](TLineInfo& l) { l.PointVisible = false; }},
                                           LookCase{"dashed_and_wide",
                                                    [](TLineInfo& l) {
                                                        l.PenStyle = 2;
                                                        l.LineWidth = 4;
                                                    }},
                                           LookCase{"points_styled",
                                                    [](TLineInfo& l) {
                                                        l.PointSymbol = 3;
                                                        l.PointSize = 5;
                                                        l.PointColor = 0x00FF00;
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkBookTest, DuplicateSerieCopiesTwoColumnsAndSkipsTakenNames)
{
    // x and y are separate columns, so each gets its own copy. x becomes x_1, but y_1 is already
    // taken, so y's copy becomes y_2. A missing series or a missing view makes DuplicateSerie
    // return false.
    AddColumn(*workbook, "x", {{0, 1.0}});
    AddColumn(*workbook, "y", {{0, 2.0}});
    AddColumn(*workbook, "y_1");
    AddView(*workbook, "V", "2D");
    ASSERT_TRUE(workbook->AddLine("V", "s", InitLineInfo(), "x", "y"));
    ASSERT_TRUE(workbook->DuplicateSerie("V", "s", "copy"));
    EXPECT_EQ(serie("V", "copy")->XDataColumn, "x_1");
    EXPECT_EQ(serie("V", "copy")->YDataColumn, "y_2");
    EXPECT_FALSE(workbook->DuplicateSerie("V", "missing", "c"));
    EXPECT_FALSE(workbook->DuplicateSerie("W", "s", "c"));
}

TEST_F(WorkBookTest, DuplicateSerieWithEveryNameTakenMakesNoCopy)
{
    // With the column's duplicate counter set to 10000, DuplicateSerie returns false and adds
    // neither a column nor a series.
    TColumnPtr a = AddColumn(*workbook, "a", {{0, 1.0}});
    AddView(*workbook, "V", "2D");
    ASSERT_TRUE(workbook->AddLine("V", "s", InitLineInfo(), "a", "a"));
    a->SetDuplicateCounter(10000);
    const int columns = workbook->Columns().ColumnCount();
    EXPECT_FALSE(workbook->DuplicateSerie("V", "s", "copy"));
    EXPECT_EQ(workbook->Columns().ColumnCount(), columns);
    EXPECT_EQ(workbook->FindView("V")->Series().Count(), 1);
}

struct FormatCase {
    const char* name;
    QString key;
    QString format;
};

class FormatStrings : public ::testing::TestWithParam<FormatCase> { };

TEST_P(FormatStrings, TheFormatOfAKey)
{
    auto workbook = MakeWorkBook(nullptr, nullptr);
    // Column p is RAW with no format set, for the fallback case.
    AddColumn(*workbook, "a"); // format "0.00"
    TColumnInfo plain;
    plain.Type = "RAW";
    plain.VarName = "p";
    workbook->AddColumn(plain, false);
    // Only the lower-case "count@" prefix gives "0", whether or not the column exists. A bare
    // column name matches in any case and gives that column's format. An empty format, an unknown
    // name, "timestamp@" keys and "COUNT@" all give "0.0000".
    EXPECT_EQ(workbook->GetFormatStr(GetParam().key), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    WorkBook, FormatStrings,
    ::testing::Values(FormatCase{"count", "count@a", "0"}, FormatCase{"count_of_nothing", "count@zz", "0"},
                      FormatCase{"column", "a", "0.00"}, FormatCase{"any_case", "A", "0.00"},
                      FormatCase{"empty_format", "p", "0.0000"}, FormatCase{"no_column", "zz", "0.0000"},
                      FormatCase{"time", "timestamp@a", "0.0000"}, FormatCase{"upper_count", "COUNT@a", "0.0000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkBookTest, ColumnOperations)
{
    // A CALCULATED column added with true is filled at once from a: its second row is 3*2 = 6.
    // ColumnExists ignores case. CheckFormula returns false for an unknown variable and explains
    // why through message.
    AddColumn(*workbook, "a", {{0, 2.0}, {10, 3.0}});
    TColumnInfo formula;
    formula.Type = "CALCULATED";
    formula.VarName = "f";
    formula.Formula = "a*2";
    TColumnPtr f = workbook->AddColumn(formula, true);
    EXPECT_EQ(f->ItemCount(), 2);
    EXPECT_EQ(f->GetItem(1).Value, 6.0);
    EXPECT_TRUE(workbook->ColumnExists("F"));
    QString message;
    EXPECT_FALSE(workbook->CheckFormula("q*2", message));
    EXPECT_EQ(message, "q:variable not exist.");
    // With VarName unchanged, UpdateColumn renames the existing column object f itself.
    // DeleteColumn is then given the var name.
    TColumnInfo update = formula;
    update.Name = "renamed";
    workbook->UpdateColumn(update);
    EXPECT_EQ(f->Name(), "renamed");
    EXPECT_TRUE(workbook->DeleteColumn("f"));
    EXPECT_FALSE(workbook->ColumnExists("f"));
}

TEST_F(WorkBookTest, DeleteLayoutDeletesItsViewsAndTellsTheWindow)
{
    // Deleting unknown layout 7 returns false. Deleting layout 1 removes it and the views placed
    // on it, L and R, and keeps the view on layout 2. The form's last call, "remove P", carries
    // the layout's name.
    workbook->AddLayout(MakeLayout("P", 1, "LR"));
    workbook->AddLayout(MakeLayout("Q", 2, "FULL"));
    AddView(*workbook, "L", "2D", 1, "LEFT");
    AddView(*workbook, "R", "DIGITAL", 1, "RIGHT");
    AddView(*workbook, "Other", "2D", 2);
    EXPECT_FALSE(workbook->DeleteLayout(7));
    EXPECT_TRUE(workbook->DeleteLayout(1));
    EXPECT_EQ(workbook->FindLayout(1), nullptr);
    EXPECT_EQ(workbook->FindView("L"), nullptr);
    EXPECT_EQ(workbook->FindView("R"), nullptr);
    EXPECT_NE(workbook->FindView("Other"), nullptr);
    EXPECT_EQ(form.Calls.last(), "remove P");
}

TEST_F(WorkBookTest, PanelNamesAndCapturePanels)
{
    // GetPanelNames replaces the list's contents, so "stale" is gone. HasCapturePanel is true
    // because one panel has the style "CAPTURE".
    TLayout* normal = workbook->AddLayout(MakeLayout("N", 0, "NORMAL"));
    for (int n = 0; n < 2; ++n) {
        auto panel = std::make_unique<TLayoutPanelInfo>();
        panel->Index = n;
        panel->Name = QStringLiteral("pl_0_%1").arg(n);
        panel->Style = n == 1 ? "CAPTURE" : "";
        workbook->Layouts().AddPanel(*normal, std::move(panel));
    }
    QStringList names{"stale"};
    workbook->GetPanelNames(names);
    EXPECT_EQ(names, QStringList({"pl_0_0", "pl_0_1"}));
    EXPECT_TRUE(workbook->HasCapturePanel());
}

TEST_F(WorkBookTest, AMeterWindowChoosesItsColumn)
{
    AddColumn(*workbook, "a");
    TColumnInfo info;
    info.Type = "CALCULATED";
    info.Name = "Force";
    info.UnitLocal = "N";
    info.VarName = "F1";
    workbook->AddColumn(info, false);
    // The meter view starts with one series on a. The calls below test which requests replace it.
    TView* view = AddView(*workbook, "M", "DIGITAL");
    auto first = std::make_unique<T1DSerie>(workbook->Columns());
    first->DataColumn = "a";
    view->AddSerie(std::move(first));
    FakeMeterWindow* meter = factory.Meters[0];

    // An unknown column or a null meter leaves the series untouched.
    workbook->Bind1DView(meter, "nothing");
    EXPECT_EQ(view->Series().Count(), 1);
    workbook->Bind1DView(nullptr, "F1");
    EXPECT_EQ(static_cast<const T1DSerie&>(*view->Series().At(0)).DataColumn, "a");

    // "f1" matches var name F1 regardless of case. The view's single series is replaced by one
    // taking the column's Name, VarName and UnitLocal, and the meter is told to show F1.
    workbook->Bind1DView(meter, "f1");
    ASSERT_EQ(view->Series().Count(), 1);
    const auto& serie = static_cast<const T1DSerie&>(*view->Series().At(0));
    EXPECT_EQ(serie.Name, "Force");
    EXPECT_EQ(serie.DataColumn, "F1");
    EXPECT_EQ(serie.DataUnit, "N");
    EXPECT_EQ(meter->Calls.last(), "show F1");
}

TEST_F(WorkBookTest, RemoveSerieNeedsTheView)
{
    // RemoveSerie returns false for an unknown view and again once the series has been removed.
    AddColumn(*workbook, "a");
    AddView(*workbook, "V", "2D");
    ASSERT_TRUE(workbook->AddLine("V", "s", InitLineInfo(), "a", "a"));
    EXPECT_FALSE(workbook->RemoveSerie("W", "s"));
    EXPECT_TRUE(workbook->RemoveSerie("V", "s"));
    EXPECT_FALSE(workbook->RemoveSerie("V", "s"));
}

TEST_F(WorkBookTest, ClearAllDataEmptiesColumnsAndWindows)
{
    // ClearAllData empties ordinary columns but not TEMP ones. The chart's points are cleared and
    // its last call is "reload".
    TColumnPtr a = AddColumn(*workbook, "a", {{0, 1.0}});
    TColumnPtr t = AddColumn(*workbook, "t", {{0, 1.0}}, "TEMP");
    AddView(*workbook, "V", "2D");
    ASSERT_TRUE(workbook->AddLine("V", "s", InitLineInfo(), "a", "a"));
    workbook->ClearAllData();
    EXPECT_EQ(a->ItemCount(), 0);
    EXPECT_EQ(t->ItemCount(), 1) << "temporary copies keep their rows";
    EXPECT_TRUE(factory.Charts[0]->Points.empty());
    EXPECT_EQ(factory.Charts[0]->Calls.last(), "reload");
}

TEST_F(WorkBookTest, ShowAllBuildsPagesPanelsThenPlacesViewWindows)
{
    // LoadFromXml only builds layouts and views and touches neither the form nor the factory.
    // ShowAll then creates the page, then its panel, then places the view's window, in that order,
    // and that is when the chart is made.
    TXML xml("WorkBook");
    xml.LoadFromData("<workbook><layouts><layout><name>N</name><index>0</index><type>normal</type>"
                     "<layoutpanels><item><name>pl_0_0</name><componentindex>0</componentindex></item>"
                     "</layoutpanels></layout></layouts>"
                     "<views><view><type>2D</type><name>V</name><layout><index>0</index>"
                     "<position>0</position></layout></view></views></workbook>");
    workbook->LoadFromXml(xml, false);
    EXPECT_TRUE(form.Calls.isEmpty());
    EXPECT_TRUE(factory.Charts.empty());
    workbook->ShowAll();
    // An opened workbook's windows land in their panels, as new views do.
    EXPECT_EQ(form.Calls, QStringList({"page N", "panel N pl_0_0", "place V 0 0"}));
    ASSERT_EQ(factory.Charts.size(), 1u);
    EXPECT_NE(workbook->FindView("V")->Form(), nullptr);
}

TEST(CurrentWorkBookTest, TheOpenWorkbookIsReachedThroughTheApplicationObjects)
{
    // CurrentWorkBook() returns whatever App().CurrentWorkBook holds, and null when that holds
    // nothing.
    TGlobalsScope scope;
    EXPECT_EQ(CurrentWorkBook(), nullptr);
    App().CurrentWorkBook = MakeWorkBook(nullptr, nullptr);
    EXPECT_EQ(CurrentWorkBook(), App().CurrentWorkBook.get());
    App().CurrentWorkBook.reset();
    EXPECT_EQ(CurrentWorkBook(), nullptr);
}

namespace {

// Records each acquisition call into a list the test owns, in the order the workbook makes them.
// The list must outlive the object, which the workbook keeps through its setup.
struct RecordingAcquisition : IAcquireControl {
    QStringList* Calls;
    explicit RecordingAcquisition(QStringList* calls)
        : Calls(calls)
    { }
    void InstallParserEvents() override { *Calls << "events"; }
    void SendPrepare() override { *Calls << "prepare"; }
    void Start(int samplingIndex) override { *Calls << QStringLiteral("start %1").arg(samplingIndex); }
    void Resume() override { *Calls << "resume"; }
    void RequestStop() override { *Calls << "stop"; }
};

} // namespace

TEST(WorkBookRuns, EachRunGetsTheNextRunNumber)
{
    // The data thread stays suspended until StartAcquisition. That call installs events, prepares,
    // starts with the globals' SamplingIndex (7) and resumes. Each run raises RunNumber and sets
    // the CollectOrder of ordinary columns to it, while the TEMP column created with 5 keeps 5.
    // BeginRun moves both on to run 2 and ends with "resume".
    TGlobalsScope scope;
    scope.globals().SamplingIndex = 7;
    QStringList calls;
    TWorkBookSetup setup;
    setup.Acquisition = std::make_unique<RecordingAcquisition>(&calls);
    setup.DataPeriod = std::chrono::hours(1);
    TWorkBook workbook(nullptr, std::move(setup));
    TColumnPtr raw = AddColumn(workbook, "a");
    TColumnPtr temp = AddColumn(workbook, "t", {}, "TEMP", 5);
    EXPECT_TRUE(workbook.DataThread().IsSuspended());

    workbook.StartAcquisition();
    EXPECT_EQ(calls, QStringList({"events", "prepare", "start 7", "resume"}));
    EXPECT_EQ(workbook.RunNumber(), 1);
    EXPECT_EQ(raw->CollectOrder(), 1);
    EXPECT_EQ(temp->CollectOrder(), 5) << "temporary copies keep their run";
    EXPECT_FALSE(workbook.DataThread().IsSuspended());
    workbook.StopAcquisition();
    EXPECT_EQ(calls.last(), "stop");
    workbook.BeginRun();
    EXPECT_EQ(raw->CollectOrder(), 2);
    EXPECT_EQ(calls.last(), "resume");
}
