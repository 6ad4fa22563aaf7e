// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs kept side by side: keeping the latest run moves its rows into columns of its
// own, its chart lines are drawn again over them in its colour family, and the runs
// are named, shown, hidden, deleted, saved, reopened and replayed in their order.

#include "WorkbookTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TWorkBookDocument.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>
#include <set>

using namespace qlx;
using namespace qlxtest;

namespace {

constexpr std::chrono::milliseconds kNeverTicks{std::chrono::hours(1)};

// Rows every 100 ms whose values are `base` + row index.
TimedValues runRows(int count, double base)
{
    TimedValues rows;
    for (int i = 0; i < count; ++i)
        rows.emplace_back(static_cast<std::uint32_t>(i) * 100000u, base + i);
    return rows;
}

std::vector<double> values(const TColumnPtr& column)
{
    std::vector<double> out;
    for (const TDataItem& row : column->ReadRows(0, true))
        out.push_back(row.Value);
    return out;
}

QStringList serieNames(TWorkBook& w, const QString& view)
{
    QStringList names;
    TView* v = w.FindView(view);
    std::lock_guard guard(v->Lock());
    for (const auto& item : v->Series().Items())
        names << item->Name;
    return names;
}

const T2DSerie* serie(TWorkBook& w, const QString& view, const QString& name)
{
    TView* v = w.FindView(view);
    std::lock_guard guard(v->Lock());
    return dynamic_cast<const T2DSerie*>(v->Series().FindByName(name));
}

// A recording as the window makes one: sensor column "v" and formula column "p",
// the line "s" of chart "C" over time and v, "p over v" over v and p, and a copy
// "t" the person made by hand.
class RunsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddColumn(*workbook, "v");
        TColumnInfo formula;
        formula.Type = kColumnTypeCalculated;
        formula.VarName = QStringLiteral("p");
        formula.Name = QStringLiteral("power");
        formula.Formula = QStringLiteral("v*2");
        workbook->AddColumn(formula, false);
        AddColumn(*workbook, "t", {{0, 9.0}}, kColumnTypeTemp);
        AddView(*workbook, "C", "2D");
        workbook->AddLine("C", "s", InitLineInfo(), "timestamp@v", "v");
        workbook->AddLine("C", "p over v", InitLineInfo(), "v", "p");
    }

    // A run of `count` rows: what a start does to the columns, then the rows.
    void record(int count, double base)
    {
        workbook->ClearAllData();
        workbook->BeginRun();
        TColumnPtr v = workbook->FindColumn("v");
        TColumnPtr p = workbook->FindColumn("p");
        for (const auto& [time, value] : runRows(count, base)) {
            v->AddItem(TDataItem{time, value, 0});
            p->AddItem(TDataItem{time, value * 2, 0});
        }
    }

    TGlobalsScope scope;
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(nullptr, nullptr, kNeverTicks);
};

} // namespace

TEST_F(RunsTest, KeepingMovesTheRowsIntoColumnsOfTheRun)
{
    record(5, 10.0);
    const int number = workbook->KeepCurrentRun();
    ASSERT_EQ(number, 1);
    EXPECT_FALSE(workbook->HoldsRunRows()) << "the recorded columns are left empty for the next run";
    EXPECT_EQ(workbook->FindColumn("v")->ItemCount(), 0);
    const TColumnPtr keptV = workbook->FindColumn("v_R1");
    const TColumnPtr keptP = workbook->FindColumn("p_R1");
    ASSERT_TRUE(keptV && keptP);
    EXPECT_EQ(keptV->Type(), kColumnTypeTemp);
    EXPECT_EQ(keptV->CollectOrder(), 1);
    EXPECT_EQ(keptP->Type(), kColumnTypeTemp) << "never calculated again";
    EXPECT_EQ(keptP->Formula(), QStringLiteral("v_R1*2")) << "the formula stays, over the run's own columns";
    EXPECT_EQ(values(keptV), (std::vector<double>{10, 11, 12, 13, 14}));
    EXPECT_EQ(values(keptP), (std::vector<double>{20, 22, 24, 26, 28}));
    EXPECT_EQ(keptV->GetItem(4).RowNumber, 5);
    EXPECT_EQ(values(workbook->FindColumn("t")), std::vector<double>{9.0}) << "a hand-made copy is no run";
    EXPECT_EQ(workbook->Runs().Count(), 1);
    EXPECT_EQ(workbook->Runs().Items()[0].Name, QString::fromUtf8("第 1 次"));
    EXPECT_TRUE(workbook->Modified());
    EXPECT_EQ(workbook->KeepCurrentRun(), -1) << "nothing recorded since: nothing to keep";
    EXPECT_EQ(workbook->Runs().Count(), 1);

    // The next run records into the emptied columns as before.
    record(3, 50.0);
    EXPECT_EQ(workbook->RunNumber(), 2);
    EXPECT_EQ(values(workbook->FindColumn("v")), (std::vector<double>{50, 51, 52}));
    EXPECT_EQ(values(keptV).size(), 5u);
}

TEST_F(RunsTest, ThreeKeptRunsAreDrawnTogetherEachInItsOwnColourFamily)
{
    for (int run = 0; run < 3; ++run) {
        record(4, 100.0 * run);
        ASSERT_GT(workbook->KeepCurrentRun(), 0);
    }
    record(4, 900.0);
    const QString first = QString::fromUtf8("第 1 次 ");
    const QString second = QString::fromUtf8("第 2 次 ");
    const QString third = QString::fromUtf8("第 3 次 ");
    EXPECT_EQ(serieNames(*workbook, "C"), QStringList({"s", "p over v", first + "s", first + "p over v", second + "s",
                                                       second + "p over v", third + "s", third + "p over v"}));
    // Each run's line reads the run's own rows.
    for (int run = 0; run < 3; ++run) {
        const QString name = QString::fromUtf8("第 %1 次 s").arg(run + 1);
        const T2DSerie* line = serie(*workbook, "C", name);
        ASSERT_TRUE(line) << name.toStdString();
        EXPECT_EQ(line->XDataColumn, QStringLiteral("timestamp@v_R%1").arg(run + 1));
        EXPECT_EQ(line->YDataColumn, QStringLiteral("v_R%1").arg(run + 1));
        EXPECT_EQ(line->Reader()->YColumn()->GetItem(0).Value, 100.0 * run);
    }
    // Lines of one run differ from each other and from every other run's.
    std::set<std::int32_t> colours;
    for (const QString& name : serieNames(*workbook, "C"))
        if (name.contains(QString::fromUtf8("次")))
            colours.insert(serie(*workbook, "C", name)->LineColor);
    EXPECT_EQ(colours.size(), 6u);
    for (int run = 1; run <= 3; ++run)
        EXPECT_NE(RunLineColor(run, 0), RunLineColor(run + 1, 0));
}

struct RunEdit {
    const char* name;
    std::function<bool(TWorkBook&)> act;
    QStringList lines;   // chart lines afterwards
    QStringList columns; // TEMP columns afterwards
};

class RunEdits : public RunsTest, public ::testing::WithParamInterface<RunEdit> { };

TEST_P(RunEdits, ChangeTheRunsLinesAndColumns)
{
    record(3, 1.0);
    workbook->KeepCurrentRun();
    record(3, 2.0);
    workbook->KeepCurrentRun();
    workbook->ClearModified();
    EXPECT_TRUE(GetParam().act(*workbook));
    EXPECT_TRUE(workbook->Modified());
    QStringList lines = serieNames(*workbook, "C");
    lines.removeAll("s");
    lines.removeAll("p over v");
    EXPECT_EQ(lines, GetParam().lines);
    QStringList temp;
    for (const TColumnPtr& c : workbook->Columns().Columns())
        if (c->Type() == kColumnTypeTemp && c->VarName() != "t")
            temp << c->VarName();
    EXPECT_EQ(temp, GetParam().columns);
}

const QString kRun1 = QString::fromUtf8("第 1 次");
const QString kRun2 = QString::fromUtf8("第 2 次");

INSTANTIATE_TEST_SUITE_P(
    Runs, RunEdits,
    ::testing::Values(RunEdit{"hiding_a_run_takes_its_lines_away",
                              [](TWorkBook& w) { return w.ShowRun(1, false); },
                              {kRun2 + " s", kRun2 + " p over v"},
                              {"v_R1", "p_R1", "v_R2", "p_R2"}},
                      RunEdit{"showing_it_again_draws_them_where_they_stood",
                              [](TWorkBook& w) { return w.ShowRun(1, false) && w.ShowRun(1, true); },
                              {kRun1 + " s", kRun1 + " p over v", kRun2 + " s", kRun2 + " p over v"},
                              {"v_R1", "p_R1", "v_R2", "p_R2"}},
                      RunEdit{"a_new_name_shows_in_the_legend",
                              [](TWorkBook& w) { return w.RenameRun(2, "  heavy cart "); },
                              {kRun1 + " s", kRun1 + " p over v", "heavy cart s", "heavy cart p over v"},
                              {"v_R1", "p_R1", "v_R2", "p_R2"}},
                      RunEdit{
                          "deleting_a_run_takes_its_lines_and_rows",
                          [](TWorkBook& w) { return w.DeleteRun(1) && w.Runs().Count() == 1 && !w.FindColumn("v_R1"); },
                          {kRun2 + " s", kRun2 + " p over v"},
                          {"v_R2", "p_R2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Formulas over the recorded columns read over the kept ones, name by whole name;
// names of columns the run does not keep, numbers and functions stay.
TEST_F(RunsTest, AKeptFormulaReadsOverTheRunsOwnColumns)
{
    TColumnInfo info;
    info.Type = kColumnTypeCalculated;
    info.VarName = QStringLiteral("VV");
    info.Name = QStringLiteral("mixed");
    info.Formula = QStringLiteral("P+V*1E5+diff(V,timestamp@V)+T+VV0");
    workbook->AddColumn(info, false);
    record(3, 1.0);
    workbook->FindColumn("VV")->AddItem(TDataItem{0, 1.0, 0});
    ASSERT_EQ(workbook->KeepCurrentRun(), 1);
    const TColumnPtr kept = workbook->FindColumn("VV_R1");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Formula(), QStringLiteral("p_R1+v_R1*1E5+diff(v_R1,timestamp@v_R1)+T+VV0"));
    // The next run leaves the kept rows as they were.
    record(3, 7.0);
    workbook->Columns().RecalculateAll();
    EXPECT_EQ(values(workbook->FindColumn("p_R1")), (std::vector<double>{2, 4, 6}));
}

// A run's line the person restyled keeps its look and its place when the run is
// renamed, and its look when the run is hidden, shown, saved hidden and reopened.
TEST_F(RunsTest, ARestyledRunLineKeepsItsLookThroughRenameHideAndShow)
{
    record(3, 1.0);
    workbook->KeepCurrentRun();
    record(3, 2.0);
    workbook->KeepCurrentRun();
    const QString line = kRun1 + QStringLiteral(" s");
    TLineInfo look = InitLineInfo();
    look.LineColor = 0x00FF00;
    look.PointColor = 0x0000FF;
    look.LineWidth = 3;
    look.PenStyle = 2;
    look.PointVisible = false;
    {
        TView* view = workbook->FindView("C");
        std::lock_guard guard(view->Lock());
        CopyLineLook(look, *dynamic_cast<T2DSerie*>(view->Series().FindByName(line)));
    }
    const auto lookOf = [&](const QString& name) {
        TLineInfo now = InitLineInfo();
        const T2DSerie* s = serie(*workbook, "C", name);
        if (s)
            CopyLineLook(*s, now);
        return now;
    };
    const auto same = [](const TLineInfo& a, const TLineInfo& b) {
        return a.LineColor == b.LineColor && a.PointColor == b.PointColor && a.LineWidth == b.LineWidth &&
               a.PenStyle == b.PenStyle && a.LineVisible == b.LineVisible && a.PointVisible == b.PointVisible &&
               a.PointSize == b.PointSize && a.PointSymbol == b.PointSymbol;
    };
    const QStringList before = serieNames(*workbook, "C");

    ASSERT_TRUE(workbook->RenameRun(1, "heavy cart"));
    QStringList renamed = before;
    renamed.replaceInStrings(kRun1 + QLatin1Char(' '), QStringLiteral("heavy cart "));
    EXPECT_EQ(serieNames(*workbook, "C"), renamed) << "renamed in place";
    EXPECT_TRUE(same(lookOf(QStringLiteral("heavy cart s")), look));

    ASSERT_TRUE(workbook->ShowRun(1, false));
    ASSERT_TRUE(workbook->ShowRun(1, true));
    EXPECT_TRUE(same(lookOf(QStringLiteral("heavy cart s")), look));

    ASSERT_TRUE(workbook->ShowRun(1, false));
    QTemporaryDir dir;
    const QString path = dir.filePath("hidden.xml");
    workbook->SaveToFile(path, true);
    auto reopened = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    reopened->LoadFromFile(path, true);
    ASSERT_TRUE(reopened->ShowRun(1, true));
    TLineInfo shown = InitLineInfo();
    const T2DSerie* s = serie(*reopened, "C", QStringLiteral("heavy cart s"));
    ASSERT_TRUE(s);
    CopyLineLook(*s, shown);
    EXPECT_TRUE(same(shown, look));
}

TEST_F(RunsTest, EditsOfMissingRunsOrEmptyNamesChangeNothing)
{
    record(3, 1.0);
    workbook->KeepCurrentRun();
    workbook->ClearModified();
    EXPECT_FALSE(workbook->RenameRun(1, "   "));
    EXPECT_FALSE(workbook->RenameRun(7, "x"));
    EXPECT_FALSE(workbook->ShowRun(1, true)) << "already shown";
    EXPECT_FALSE(workbook->ShowRun(7, false));
    EXPECT_FALSE(workbook->DeleteRun(7));
    EXPECT_FALSE(workbook->Modified());
    EXPECT_EQ(workbook->Runs().Items()[0].Name, kRun1);
}

TEST_F(RunsTest, ANewRunCountsOnAndNeverTakesANameInUse)
{
    for (int run = 0; run < 3; ++run) {
        record(2, run);
        workbook->KeepCurrentRun();
    }
    workbook->DeleteRun(2);
    record(2, 7.0);
    workbook->KeepCurrentRun();
    QStringList names;
    for (const TKeptRun& run : workbook->Runs().Items())
        names << run.Name;
    EXPECT_EQ(names, QStringList({kRun1, QString::fromUtf8("第 3 次"), QString::fromUtf8("第 4 次")}));
}

TEST_F(RunsTest, KeptRunsAreReplayedInTheirOrderBeforeTheLatest)
{
    record(3, 1.0);
    workbook->KeepCurrentRun();
    record(5, 2.0);
    workbook->KeepCurrentRun();
    record(2, 3.0);
    const std::vector<TaReplayInfo> runs = workbook->GetReplayRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Run, 1);
    EXPECT_EQ(runs[0].DurationMs, 200);
    EXPECT_EQ(runs[1].Run, 2);
    EXPECT_EQ(runs[1].DurationMs, 400);
    EXPECT_EQ(runs[2].Run, 3);
    EXPECT_EQ(runs[2].DurationMs, 100);
}

// Twenty runs: more than the sixteen run numbers the columns section can hold.
TEST_F(RunsTest, TwentyRunsAreSavedAndReopenedWithTheirNamesNumbersAndLines)
{
    for (int run = 0; run < 20; ++run) {
        record(3, 10.0 * run);
        if (run == 17)
            workbook->Columns().AddPauseMark(workbook->RunNumber(), 100000);
        ASSERT_EQ(workbook->KeepCurrentRun(), run + 1);
    }
    workbook->RenameRun(3, "light cart");
    workbook->ShowRun(5, false);
    workbook->Runs().SetKeepEveryRun(true);
    record(2, 500.0);

    QTemporaryDir dir;
    const QString path = dir.filePath("runs.xml");
    workbook->SaveToFile(path, true);
    auto reopened = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    reopened->LoadFromFile(path, true);

    const TRunList& runs = reopened->Runs();
    ASSERT_EQ(runs.Count(), 20);
    EXPECT_TRUE(runs.KeepEveryRun());
    for (int run = 1; run <= 20; ++run) {
        const TKeptRun* kept = runs.Find(run);
        ASSERT_TRUE(kept) << run;
        EXPECT_EQ(kept->Name, run == 3 ? QStringLiteral("light cart") : QString::fromUtf8("第 %1 次").arg(run));
        EXPECT_EQ(kept->Shown, run != 5);
        const TColumnPtr v = reopened->FindColumn(QStringLiteral("v_R%1").arg(run));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->CollectOrder(), run) << "run numbers above 16 come back too";
        EXPECT_EQ(values(v), (std::vector<double>{10.0 * (run - 1), 10.0 * (run - 1) + 1, 10.0 * (run - 1) + 2}));
    }
    EXPECT_EQ(reopened->FindColumn("v")->CollectOrder(), 21);
    EXPECT_EQ(reopened->RunNumber(), 21);
    EXPECT_EQ(values(reopened->FindColumn("v")), (std::vector<double>{500, 501}));
    EXPECT_EQ(reopened->Columns().PauseMarks(18), std::vector<std::uint32_t>{100000});
    EXPECT_EQ(serieNames(*reopened, "C"), serieNames(*workbook, "C"));
    EXPECT_EQ(reopened->GetReplayRuns().size(), 21u);

    // The next run is kept under a number of its own, and its lines are drawn.
    reopened->ClearAllData();
    reopened->BeginRun();
    reopened->FindColumn("v")->AddItem(TDataItem{0, 1.0, 0});
    EXPECT_EQ(reopened->KeepCurrentRun(), 22);
    EXPECT_TRUE(serie(*reopened, "C", QString::fromUtf8("第 21 次 s")));
}

TEST_F(RunsTest, ATemplateHoldsNoRunsButKeepsTheSetting)
{
    record(3, 1.0);
    workbook->KeepCurrentRun();
    workbook->Runs().SetKeepEveryRun(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("template.xml");
    workbook->SaveToFile(path, false);
    auto reopened = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    reopened->LoadFromFile(path, false);
    EXPECT_TRUE(reopened->Runs().Empty());
    EXPECT_TRUE(reopened->Runs().KeepEveryRun());
    EXPECT_FALSE(reopened->FindColumn("v_R1"));
    EXPECT_EQ(serieNames(*reopened, "C"), QStringList({"s", "p over v"}));
}

// A file written before runs were kept: written by the program as it was, with one
// recorded run (sensor column "v" and formula column "p" over it, each with three
// rows, and a chart "C" with line "s" over time and v).
TEST(RunsFileTest, AFileOfTheEarlierProgramOpensAsOneRunThatCanBeKept)
{
    TGlobalsScope scope;
    auto workbook = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    workbook->LoadFromFile(sourceDir() + "/tests/engine/fixtures/workbook_one_run.xml", true);
    EXPECT_TRUE(workbook->Runs().Empty());
    EXPECT_TRUE(workbook->HoldsRunRows());
    EXPECT_EQ(values(workbook->FindColumn("v")), (std::vector<double>{1, 2, 3}));
    ASSERT_GT(workbook->KeepCurrentRun(), 0);
    EXPECT_EQ(values(workbook->FindColumn("v_R1")), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(serie(*workbook, "C", QString::fromUtf8("第 1 次 s")));
}

// A reader that does not know the runs passes their section by: it must find the
// latest run in the recorded columns, as it always did, and the kept runs as plain
// copies beside it.
TEST_F(RunsTest, AReaderThatPassesTheRunsByFindsTheLatestRun)
{
    record(3, 1.0);
    workbook->KeepCurrentRun();
    record(4, 7.0);
    TXML xml(kWorkBookRoot);
    workbook->SaveToXml(xml, true);
    TXmlElement* root = xml.Root();
    ASSERT_GE(root->ChildIndex("runs"), 0);
    TXML older(kWorkBookRoot);
    older.LoadFromData(xml.SaveToData().replace("<runs>", "<unknown>").replace("</runs>", "</unknown>"));
    auto reader = MakeWorkBook(nullptr, nullptr, kNeverTicks);
    reader->LoadFromXml(older, true);
    EXPECT_TRUE(reader->Runs().Empty());
    EXPECT_EQ(values(reader->FindColumn("v")), (std::vector<double>{7, 8, 9, 10}));
    EXPECT_EQ(values(reader->FindColumn("v_R1")), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(reader->FindColumn("v_R1")->Type(), kColumnTypeTemp);
}

TEST_F(RunsTest, ATableOfTheRecordedColumnsShowsEachKeptRunBesideThemUntilItIsDeleted)
{
    TView* table = AddView(*workbook, "G", "GRID");
    {
        auto grid = std::make_unique<TGridSerie>(workbook->Columns());
        grid->GridColumns = QStringList{"v"};
        table->AddSerie(std::move(grid));
    }
    const auto gridKeys = [&] {
        std::lock_guard guard(table->Lock());
        return dynamic_cast<const TGridSerie*>(table->Series().At(0))->GridColumns;
    };
    record(3, 1.0);
    workbook->KeepCurrentRun();
    record(3, 2.0);
    workbook->KeepCurrentRun();
    EXPECT_EQ(gridKeys(), QStringList({"v", "v_R1", "v_R2"})) << "p is not in the table: nor are its runs";
    EXPECT_EQ(workbook->Runs().RunOfColumn("V_R2"), workbook->Runs().Find(2));
    EXPECT_EQ(workbook->Runs().RunOfColumn("v"), nullptr);
    workbook->ShowRun(1, false);
    EXPECT_EQ(gridKeys().size(), 3) << "hiding a run concerns the charts";
    workbook->DeleteRun(1);
    EXPECT_EQ(gridKeys(), QStringList({"v", "v_R2"}));
}

// Bytes the allocator has handed out, small blocks and mapped ones alike.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A kept run stays where it was recorded: keeping a long run takes no second copy
// of its rows, so twenty kept runs cost what twenty recorded runs cost.
TEST_F(RunsTest, KeepingALongRunTakesNoRoomForASecondCopy)
{
    constexpr int kRows = 200000;
    // The chart's own copy of the points is the chart's business, not the columns'.
    ASSERT_TRUE(workbook->DeleteView("C"));
    workbook->ClearAllData();
    workbook->BeginRun();
    TColumnPtr v = workbook->FindColumn("v");
    TColumnPtr p = workbook->FindColumn("p");
    for (int i = 0; i < kRows; ++i) {
        v->AddItem(TDataItem{static_cast<std::uint32_t>(i) * 1250u, 1.0 * i, 0});
        p->AddItem(TDataItem{static_cast<std::uint32_t>(i) * 1250u, 2.0 * i, 0});
    }
    const std::size_t before = heapInUse();
    ASSERT_EQ(workbook->KeepCurrentRun(), 1);
    const std::size_t after = heapInUse();
    const std::size_t rowsBytes = 2u * kRows * sizeof(TDataItem);
    EXPECT_LT(after, before + rowsBytes / 10)
        << "grew by " << (after - before) << " bytes for " << rowsBytes << " bytes of rows";
    EXPECT_EQ(workbook->FindColumn("v_R1")->ItemCount(), kRows);
    EXPECT_EQ(workbook->FindColumn("p_R1")->GetItem(kRows - 1).Value, 2.0 * (kRows - 1));
}

// A start with many kept runs costs what it costs with one: the kept runs' lines keep
// the points they drew, and nothing of their rows is read again.
class StartWithKeptRuns : public ::testing::TestWithParam<int> { };

TEST_P(StartWithKeptRuns, ReadsOnlyTheNewRunsRowsAndKeepsTheKeptLinesAsDrawn)
{
    constexpr int kRows = 50;
    constexpr int kNewRows = 3;
    TGlobalsScope scope;
    FakeLayoutForm form;
    FakeWindowFactory factory;
    auto workbook = MakeWorkBook(&form, &factory, kNeverTicks);
    TColumnPtr v = AddColumn(*workbook, "v");
    TView* chart = AddView(*workbook, "C", "2D");
    workbook->AddLine("C", "s", InitLineInfo(), "timestamp@v", "v");
    ASSERT_EQ(factory.Charts.size(), 1u);
    FakeChartFrame& frame = *factory.Charts.front();
    workbook->Runs().SetKeepEveryRun(true);

    // What the start button does to the workbook, then the run's rows.
    const auto run = [&](int rows) {
        if (workbook->HoldsRunRows())
            workbook->KeepCurrentRun();
        workbook->ResetAllSeries();
        workbook->ClearRunData();
        workbook->BeginRun();
        for (const auto& [time, value] : runRows(rows, 0.0))
            v->AddItem(TDataItem{time, value, 0});
        chart->FetchAll();
    };
    for (int i = 0; i < GetParam(); ++i)
        run(kRows);
    const long long before = frame.PointsAdded;
    run(kNewRows);
    ASSERT_EQ(workbook->Runs().Count(), GetParam());

    EXPECT_EQ(frame.PointsAdded - before, kNewRows + kRows)
        << "the start reads the new run and the run just kept, not every kept run again";
    const auto pointsOf = [&](const QString& name) {
        std::lock_guard guard(chart->Lock());
        const TBaseSerie* line = chart->Series().FindByName(name);
        return line ? std::count_if(frame.Points.begin(), frame.Points.end(),
                                    [&](const FakePoint& p) { return p.Index == line->Index; })
                    : -1;
    };
    EXPECT_EQ(pointsOf("s"), kNewRows);
    for (const TKeptRun& kept : workbook->Runs().Items())
        EXPECT_EQ(pointsOf(TWorkBook::RunLineName(kept, kept.Lines.front())), kRows) << qPrintable(kept.Name);
}

INSTANTIATE_TEST_SUITE_P(Runs, StartWithKeptRuns, ::testing::Values(1, 5, 20),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "KeptRuns";
                         });
