// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Views, series and their window wrappers on fake windows.

#include "WorkbookTestSupport.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/T1DSerie.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TViewManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;
using namespace qlxtest;

namespace {

// Fixture for the view tests. Every window a view creates lands in factory.Charts, Meters or
// Grids, and every placement is recorded in form.Calls. The workbook is declared after both fakes,
// so it is destroyed before them while still holding pointers to them.
class ViewsTest : public ::testing::Test {
protected:
    FakeLayoutForm form;
    FakeWindowFactory factory;
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(&form, &factory);

    T2DSerie* addLine(TView& view, const QString& name, const QString& x, const QString& y, int index = 0)
    {
        auto serie = std::make_unique<T2DSerie>(workbook->Columns());
        serie->Name = name;
        serie->Index = index;
        serie->XDataColumn = x;
        serie->YDataColumn = y;
        return static_cast<T2DSerie*>(view.AddSerie(std::move(serie)));
    }
};

} // namespace

// Layout index -1 means the view has no page, so it gets no form and no chart frame. A series
// added to it is still bound to a reader and still takes its axis names from the columns. A
// "timestamp@" X yields the time name and the seconds unit, and Y takes the column's name text.
TEST_F(ViewsTest, AViewWithoutAPageGetsNoWindowAndItsSeriesAreOnlyBound)
{
    AddColumn(*workbook, "a", {{0, 1.0}});
    TView* view = AddView(*workbook, "V", "2D", -1);
    EXPECT_EQ(view->Form(), nullptr);
    EXPECT_TRUE(factory.Charts.empty());
    T2DSerie* serie = addLine(*view, "s", "timestamp@a", "a");
    ASSERT_NE(serie->Reader(), nullptr);
    EXPECT_EQ(serie->YMax, 5.0);
    EXPECT_EQ(serie->XName, LangTexts().U2dSerieADD_Time);
    EXPECT_EQ(serie->XUnit, LangTexts().Unit_Second);
    EXPECT_EQ(serie->YName, "Name a");
}

// One row of the table. It holds the view type string, how many charts, meters and grids the
// factory must make, and the refresh period. A period of 0 marks the types that get no window at
// all.
struct WindowCase {
    const char* name;
    QString type;
    int charts;
    int meters;
    int grids;
    int period;
};

class ViewWindows : public ::testing::TestWithParam<WindowCase> { };

// Each instance builds its own form, factory and workbook, so the counts start from zero. A type
// with a window causes exactly one placement call, "place <name> <layout> <position>". DLL and 3D
// make nothing, leave form.Calls empty and keep Form() null.
TEST_P(ViewWindows, TheTypeChoosesTheWindowAndTheRefreshPeriod)
{
    FakeLayoutForm form;
    FakeWindowFactory factory;
    auto workbook = MakeWorkBook(&form, &factory);
    TView* view = AddView(*workbook, "V", GetParam().type, 2, "LEFT");
    EXPECT_EQ(static_cast<int>(factory.Charts.size()), GetParam().charts);
    EXPECT_EQ(static_cast<int>(factory.Meters.size()), GetParam().meters);
    EXPECT_EQ(static_cast<int>(factory.Grids.size()), GetParam().grids);
    EXPECT_EQ(view->Form() != nullptr, GetParam().period > 0);
    if (GetParam().period > 0) {
        EXPECT_EQ(view->RefreshPeriod(), GetParam().period);
        EXPECT_EQ(form.Calls, QStringList({"place V 2 LEFT"}));
    } else {
        EXPECT_TRUE(form.Calls.isEmpty());
    }
}

// The naming lambda turns each case's name field into the instance suffix. In this table "DIGITAL"
// and "EC" both make a meter refreshed every 300 ms, while "2D" (a chart) and "GRID" (a grid) use
// 100 ms.
INSTANTIATE_TEST_SUITE_P(
    Views, ViewWindows,
    ::testing::Values(WindowCase{"chart", "2D", 1, 0, 0, 100}, WindowCase{"digital", "DIGITAL", 0, 1, 0, 300},
                      WindowCase{"compass", "EC", 0, 1, 0, 300}, WindowCase{"grid", "GRID", 0, 0, 1, 100},
                      WindowCase{"dll", "DLL", 0, 0, 0, 0}, WindowCase{"three_d", "3D", 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewsTest, AChartFrameIsMadeUnderTheExperimentWindowWithItsOwnName)
{
    // Frame names come from a counter shared by every chart frame in the process, so other tests
    // may already have advanced it. The test reads it first and expects before+1 and before+2.
    // Each frame is owned by the form's window, gets "setup" as its first call and points back at
    // its own view.
    const int before = T2DViewForm::ChartCount();
    AddView(*workbook, "A", "2D");
    AddView(*workbook, "B", "2D");
    ASSERT_EQ(factory.Charts.size(), 2u);
    EXPECT_EQ(factory.Charts[0]->Name, QStringLiteral("f2DChart%1").arg(before + 1));
    EXPECT_EQ(factory.Charts[1]->Name, QStringLiteral("f2DChart%1").arg(before + 2));
    EXPECT_EQ(factory.Charts[0]->Owner, form.GetForm());
    EXPECT_EQ(factory.Charts[0]->Calls.first(), "setup");
    EXPECT_EQ(factory.Charts[0]->View, workbook->FindView("A"));
}

TEST_F(ViewsTest, AMeterWindowShowsItsKindAndTheSeriesColumn)
{
    // The meter keeps the type string as its kind. Adding a 1D series shows that series' column on
    // the meter as "show a". FindViewOfMeter maps a meter window back to its view and returns null
    // when given null.
    AddColumn(*workbook, "a");
    TView* view = AddView(*workbook, "M", "ANGLE");
    ASSERT_EQ(factory.Meters.size(), 1u);
    EXPECT_EQ(factory.Meters[0]->Kind, "ANGLE");
    auto serie = std::make_unique<T1DSerie>(workbook->Columns());
    serie->DataColumn = "a";
    view->AddSerie(std::move(serie));
    EXPECT_EQ(factory.Meters[0]->Calls, QStringList({"show a"}));
    EXPECT_EQ(workbook->Views().FindViewOfMeter(factory.Meters[0]), view);
    EXPECT_EQ(workbook->Views().FindViewOfMeter(nullptr), nullptr);
}

TEST_F(ViewsTest, FetchDeliversOnlyNewPairsAndClearWindowStartsOver)
{
    // On the X axis the row times are scaled to seconds, 1e-6 per unit: 0, 100000 and 200000
    // become 0.0, 0.1 and 0.2.
    TColumnPtr a = AddColumn(*workbook, "a", {{0, 5.0}, {100000, 6.0}, {200000, 7.0}});
    TView* view = AddView(*workbook, "V", "2D");
    addLine(*view, "s", "timestamp@a", "a", 3);
    FakeChartFrame& frame = *factory.Charts[0];
    EXPECT_TRUE(frame.Calls.contains("line 3 s"));

    // FetchAll keeps a read position for each series. A second call with no new rows adds nothing,
    // and one new row adds just one point. ClearWindow empties the frame and resets the position,
    // so the next fetch resends all four rows.
    view->FetchAll();
    const std::vector<FakePoint> all{{3, 0.0, 5.0}, {3, 0.1, 6.0}, {3, 0.2, 7.0}};
    EXPECT_EQ(frame.Points, all);
    view->FetchAll();
    EXPECT_EQ(frame.Points.size(), 3u);

    a->AddItem(TDataItem{300000, 8.0, 0});
    view->FetchAll();
    ASSERT_EQ(frame.Points.size(), 4u);
    EXPECT_EQ(frame.Points.back(), (FakePoint{3, 0.3, 8.0}));

    view->ClearWindow();
    EXPECT_TRUE(frame.Points.empty());
    view->FetchAll();
    EXPECT_EQ(frame.Points.size(), 4u);
}

TEST_F(ViewsTest, RemovingASeriesRemovesItsChartLine)
{
    // RemoveSerie looks the series up by name and returns false for an unknown one. The chart is
    // told to remove the line by its Index (7), not by its place in the list.
    AddColumn(*workbook, "a");
    TView* view = AddView(*workbook, "V", "2D");
    addLine(*view, "first", "a", "a", 0);
    addLine(*view, "second", "a", "a", 7);
    EXPECT_FALSE(view->RemoveSerie("none"));
    EXPECT_TRUE(view->RemoveSerie("second"));
    EXPECT_EQ(view->Series().Count(), 1);
    EXPECT_TRUE(factory.Charts[0]->Calls.contains("remove 7"));
}

TEST_F(ViewsTest, RefreshIfDueFetchesOncePerPeriod)
{
    // A 2D view has a 100 ms period. The first call fetches, and later calls fetch only once more
    // than 100 ms have passed since the last fetch. At 1100 exactly 100 ms have passed and nothing
    // new shows. At 1101 all five rows so far appear, and at 1202 (101 ms later) seven do.
    TColumnPtr a = AddColumn(*workbook, "a", {{0, 1.0}});
    TView* view = AddView(*workbook, "V", "2D");
    addLine(*view, "s", "a", "a");
    FakeChartFrame& frame = *factory.Charts[0];
    // (now in ms, points shown after the call); a row is added before each call.
    const std::vector<std::pair<std::int64_t, std::size_t>> steps{{1000, 2}, {1050, 2}, {1100, 2},
                                                                  {1101, 5}, {1150, 5}, {1202, 7}};
    // Each step adds one row with the next time, after the initial row at time 0, so the row count
    // before a call is its step number plus one.
    std::uint32_t time = 1;
    for (const auto& [now, shown] : steps) {
        a->AddItem(TDataItem{time++, 1.0, 0});
        view->RefreshIfDue(now);
        EXPECT_EQ(frame.Points.size(), shown) << "at " << now;
    }
}

TEST_F(ViewsTest, AMeterViewRefreshesEveryThreeHundredMilliseconds)
{
    TView* meter = AddView(*workbook, "M", "DIGITAL");
    EXPECT_EQ(meter->RefreshPeriod(), 300);
}

TEST_F(ViewsTest, AGridGetsTheMergedRowsInSeconds)
{
    // Rows are merged by time across the listed columns. Column a has times 0 and 10, and column b
    // has 10 and 20. The first fetch yields time 0 (a=1, b missing as NaN) and time 10 (a=2, b=3),
    // with time in seconds (10 becomes 0.00001). It is capped at the row count of the first
    // column.
    TColumnPtr a = AddColumn(*workbook, "a", {{0, 1.0}, {10, 2.0}});
    AddColumn(*workbook, "b", {{10, 3.0}, {20, 4.0}});
    TView* view = AddView(*workbook, "G", "GRID");
    auto serie = std::make_unique<TGridSerie>(workbook->Columns());
    serie->GridColumns = QStringList{"a", "b"};
    view->AddSerie(std::move(serie));
    FakeGridWindow& grid = *factory.Grids[0];
    // Setting the series sends the grid its column names once, comma-joined.
    EXPECT_EQ(grid.Calls, QStringList({"columns a,b"}));
    // At most as many rows as the first column shows; the rest comes later.
    view->FetchAll();
    ASSERT_EQ(grid.Rows.size(), 2u);
    EXPECT_EQ(grid.Rows[1], (TMDReal{0.00001, 2.0, 3.0}));
    EXPECT_TRUE(std::isnan(grid.Rows[0][2]));
    // After a gains time 30, the next fetch adds time 20 (a NaN, b=4) and then time 30 (a=5),
    // bringing the grid to four rows.
    a->AddItem(TDataItem{30, 5.0, 0});
    view->FetchAll();
    ASSERT_EQ(grid.Rows.size(), 4u);
    EXPECT_TRUE(std::isnan(grid.Rows[2][1]));
    EXPECT_EQ(grid.Rows[2][2], 4.0);
    EXPECT_EQ(grid.Rows[3][1], 5.0);
    view->ClearWindow();
    EXPECT_EQ(grid.Calls.last(), "clear");
}

TEST_F(ViewsTest, ADllViewHasGridSeriesButNoWindowToFeed)
{
    // A DLL view makes no window. Its grid series is still bound to a reader, and FetchAll runs
    // with no window to send rows to.
    AddColumn(*workbook, "a", {{0, 1.0}});
    TView* view = AddView(*workbook, "D", "DLL");
    auto serie = std::make_unique<TGridSerie>(workbook->Columns());
    serie->GridColumns = QStringList{"a"};
    TBaseSerie* added = view->AddSerie(std::move(serie));
    view->FetchAll();
    EXPECT_NE(static_cast<TGridSerie*>(added)->Reader(), nullptr);
}

TEST_F(ViewsTest, GridSeriesUnbindForgetsItsColumnsAndResetKeepsThem)
{
    // Bind fails while GridColumns is empty. It succeeds once a name is set, even though no column
    // "a" was added to this workbook. Reset keeps the names, while Unbind clears them and drops
    // the reader.
    TGridSerie serie(workbook->Columns());
    EXPECT_FALSE(serie.Bind());
    serie.GridColumns = QStringList{"a"};
    EXPECT_TRUE(serie.Bind());
    serie.Reset();
    EXPECT_EQ(serie.GridColumns, QStringList({"a"}));
    serie.Unbind();
    EXPECT_TRUE(serie.GridColumns.isEmpty());
    EXPECT_EQ(serie.Reader(), nullptr);
}

TEST_F(ViewsTest, StoredAxisLimitsReachTheWindowsThatHaveThem)
{
    // The first call is always "setup", so mid(1) keeps only what ApplyAxisRanges sends. A view
    // that holds any limit sends all four, in the order xmax, xmin, ymax, ymin, with the ones
    // never set sent as 0. A view left untouched sends no limit calls.
    TView* limited = AddView(*workbook, "L", "2D");
    limited->XMax = 10;
    limited->YMin = -2;
    AddView(*workbook, "Plain", "2D");
    workbook->Views().ApplyAxisRanges();
    EXPECT_EQ(factory.Charts[0]->Calls.mid(1), QStringList({"xmax 10", "xmin 0", "ymax 0", "ymin -2"}));
    EXPECT_EQ(factory.Charts[1]->Calls, QStringList({"setup"}));
}

TEST_F(ViewsTest, EditableAndSmoothingReachEveryWindow)
{
    // The view with layout -1 has no window and is passed over. The chart gets "editable 0" and
    // then "smooth", and the meter only gets "editable 0".
    AddView(*workbook, "C", "2D");
    AddView(*workbook, "M", "DIGITAL");
    AddView(*workbook, "Off", "2D", -1);
    workbook->SetViewsEditable(false);
    workbook->RestyleViews();
    EXPECT_EQ(factory.Charts[0]->Calls.mid(1), QStringList({"editable 0", "smooth"}));
    EXPECT_EQ(factory.Meters[0]->Calls, QStringList({"editable 0"}));
}

TEST_F(ViewsTest, FreeFormLeavesTheViewWithoutAWindow)
{
    // After FreeForm the view has no window. ClearWindow and FetchAll are then called to show they
    // still return.
    TView* view = AddView(*workbook, "V", "GRID");
    ASSERT_NE(view->Form(), nullptr);
    view->FreeForm();
    EXPECT_EQ(view->Form(), nullptr);
    view->ClearWindow();
    view->FetchAll();
}

TEST_F(ViewsTest, ViewsOfALayoutAndDeletion)
{
    // GetViewsOfLayout refills the list, so the stale entry is gone and A comes first, and it
    // returns the count. The optional type filter matches exactly: "2d" finds nothing. DeleteView
    // returns false once the view is gone, and FindView then returns null.
    AddView(*workbook, "A", "2D", 1);
    AddView(*workbook, "B", "DIGITAL", 1);
    AddView(*workbook, "C", "2D", 2);
    TViewList list{{"stale", nullptr}};
    EXPECT_EQ(workbook->GetViewsOfLayout(1, list), 2);
    EXPECT_EQ(list[0].first, "A");
    EXPECT_EQ(workbook->GetViewsOfLayout(1, list, "2D"), 1);
    EXPECT_EQ(list[0].first, "A");
    EXPECT_EQ(workbook->GetViewsOfLayout(1, list, "2d"), 0);
    EXPECT_TRUE(workbook->DeleteView("B"));
    EXPECT_FALSE(workbook->DeleteView("B"));
    EXPECT_EQ(workbook->FindView("B"), nullptr);
}

// ---------------------------------------------------------------------------------
// Views and series in the file

namespace {

// Saves the workbook's views and loads them into `into`.
void roundTripViews(TWorkBook& from, TWorkBook& into, bool withData)
{
    // Saves into one XML document, turns it into data and parses it into a second document. The
    // load therefore sees only what survived the text form. withData is given to both the save and
    // the load.
    TXML xml("WorkBook");
    from.Views().SaveToXml(xml, xml.AddSection("Views"), withData);
    TXML reread("WorkBook");
    reread.LoadFromData(xml.SaveToData());
    into.Views().LoadFromXml(reread, reread.FindSection("views"), withData);
}

} // namespace

TEST_F(ViewsTest, ViewsAndSeriesRoundTrip)
{
    AddColumn(*workbook, "a");
    AddColumn(*workbook, "b");
    // The chart view has its layout set to 3 and "LEFT", so those values must come back from the
    // file.
    TView* chart = AddView(*workbook, "Chart", "2D", 3, "LEFT");
    chart->Title = "title";
    chart->BackgroundColor = 0x123456;
    // The saved axis limits are those the chart window reports through HasAxes, 12.5 and -1. They
    // are not the view's own fields, which is why the copy's XMax and YMin hold these values.
    factory.Charts[0]->HasAxes = true;
    factory.Charts[0]->AxisXMax = 12.5;
    factory.Charts[0]->AxisYMin = -1;
    T2DSerie* line = addLine(*chart, "s1", "count@a", "b", 2);
    line->LineColor = 4227327;
    line->PointVisible = false;
    line->Shadow = true;
    TView* meter = AddView(*workbook, "Meter", "TEMP");
    auto one = std::make_unique<T1DSerie>(workbook->Columns());
    one->DataColumn = "a";
    one->DataUnit = "V";
    meter->AddSerie(std::move(one));
    TView* grid = AddView(*workbook, "Grid", "GRID");
    auto columns = std::make_unique<TGridSerie>(workbook->Columns());
    columns->GridColumns = QStringList{"a", "timestamp@b"};
    grid->AddSerie(std::move(columns));

    // The copy has no form and no factory. It gets columns with the same names before loading so
    // that the loaded series can bind.
    auto copy = MakeWorkBook(nullptr, nullptr);
    AddColumn(*copy, "a");
    AddColumn(*copy, "b");
    roundTripViews(*workbook, *copy, true);

    ASSERT_EQ(copy->Views().Count(), 3);
    const TView& c = *copy->FindView("Chart");
    EXPECT_EQ(c.Type, "2D");
    EXPECT_EQ(c.Title, "title");
    EXPECT_EQ(c.BackgroundColor, 0x123456);
    EXPECT_EQ(c.LayoutIndex, 3);
    EXPECT_EQ(c.Position, "LEFT");
    // The window's limits at the time of saving.
    EXPECT_EQ(c.XMax, 12.5);
    EXPECT_EQ(c.YMin, -1);
    ASSERT_EQ(c.Series().Count(), 1);
    const auto& s = static_cast<const T2DSerie&>(*c.Series().At(0));
    EXPECT_EQ(s.Index, 2);
    EXPECT_EQ(s.XDataColumn, "count@a");
    EXPECT_EQ(s.LineColor, 4227327);
    EXPECT_FALSE(s.PointVisible);
    EXPECT_TRUE(s.Shadow);
    // PointStyle was never set on this series, yet it comes back as 6, the value it held in
    // memory. A file that lacks the element reads as 7 instead.
    EXPECT_EQ(s.PointStyle, 6);
    EXPECT_NE(s.Reader(), nullptr) << "loaded series are bound";
    const auto& m = static_cast<const T1DSerie&>(*copy->FindView("Meter")->Series().At(0));
    EXPECT_EQ(m.DataColumn, "a");
    EXPECT_EQ(m.DataUnit, "V");
    const auto& g = static_cast<const TGridSerie&>(*copy->FindView("Grid")->Series().At(0));
    EXPECT_EQ(g.GridColumns, QStringList({"a", "timestamp@b"}));
    // Loaded views get their windows only from ShowAll.
    EXPECT_EQ(c.Form(), nullptr);
}

TEST_F(ViewsTest, MissingElementsOfViewsAndSeriesReadAsDefaults)
{
    // The file holds only a type, a name and one series with an X column. Type "2d" reads as "2D"
    // and the caption falls back to the name. Colour and layout index read as 0. The line gets a
    // visible line and points, style 0, weight 1, point style 7 and point size 1.
    TXML xml("WorkBook");
    xml.LoadFromData("<workbook><views><view><type>2d</type><name>N</name>"
                     "<series><serie><x-axis><data-column>a</data-column></x-axis></serie></series></view>"
                     "</views></workbook>");
    workbook->Views().LoadFromXml(xml, xml.FindSection("views"), false);
    const TView& view = *workbook->FindView("N");
    EXPECT_EQ(view.Type, "2D");
    EXPECT_EQ(view.Caption, "N");
    EXPECT_EQ(view.BackgroundColor, 0);
    EXPECT_EQ(view.LayoutIndex, 0);
    const auto& s = static_cast<const T2DSerie&>(*view.Series().At(0));
    EXPECT_TRUE(s.LineVisible);
    EXPECT_EQ(s.LineStyle, 0);
    EXPECT_EQ(s.LineWeight, 1);
    EXPECT_GE(s.LineColor, 0);
    EXPECT_TRUE(s.PointVisible);
    EXPECT_EQ(s.PointStyle, 7);
    EXPECT_EQ(s.PointSize, 1);
    EXPECT_EQ(s.XDataColumn, "a");
}

TEST_F(ViewsTest, AThreeDViewTakesSeriesButKeepsNoneAcrossAFile)
{
    // A 3D view holds series in memory, but the view that comes back from the file has none.
    AddColumn(*workbook, "a");
    TView* view = AddView(*workbook, "3", "3D");
    addLine(*view, "s", "a", "a");
    EXPECT_EQ(view->Series().Count(), 1);
    auto copy = MakeWorkBook(nullptr, nullptr);
    roundTripViews(*workbook, *copy, true);
    EXPECT_EQ(copy->FindView("3")->Series().Count(), 0);
}

TEST_F(ViewsTest, ATemplateLeavesOutWhatShowsTemporaryCopies)
{
    AddColumn(*workbook, "a");
    // Column t is created with type "TEMP", which is what makes the series on it count as
    // temporary copies.
    AddColumn(*workbook, "t", {}, "TEMP");
    TView* chart = AddView(*workbook, "Chart", "2D");
    addLine(*chart, "kept", "timestamp@a", "a", 0);
    addLine(*chart, "copy", "timestamp@t", "a", 1);
    addLine(*chart, "gone", "a", "missing", 2);
    TView* meter = AddView(*workbook, "Meter", "DIGITAL");
    auto temp = std::make_unique<T1DSerie>(workbook->Columns());
    temp->DataColumn = "t";
    meter->AddSerie(std::move(temp));
    TView* grid = AddView(*workbook, "Grid", "GRID");
    auto columns = std::make_unique<TGridSerie>(workbook->Columns());
    columns->GridColumns = QStringList{"a", "T", "COUNT@t", "x"};
    grid->AddSerie(std::move(columns));

    auto copy = MakeWorkBook(nullptr, nullptr);
    // A template (withData false) drops everything that refers to the TEMP column t. That covers
    // the line using timestamp@t, the meter series on t, and the grid entries "T" and "COUNT@t",
    // so the match ignores case here. References to columns that do not exist, "missing" and "x",
    // are kept even though the copy has no columns at all.
    roundTripViews(*workbook, *copy, false);
    const TSeries& lines = copy->FindView("Chart")->Series();
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.At(0)->Name, "kept");
    EXPECT_EQ(lines.At(1)->Name, "gone") << "a series whose column is missing is kept";
    EXPECT_EQ(copy->FindView("Meter")->Series().Count(), 0);
    EXPECT_EQ(static_cast<const TGridSerie&>(*copy->FindView("Grid")->Series().At(0)).GridColumns,
              QStringList({"a", "x"}));
}

// A column drawn at once: in the first chart of the page, against the X its lines
// use (their time becomes the column's own time), in the view's next colour; any
// chart when the page has none.
TEST_F(ViewsTest, PlotColumnDrawsAColumnInThePagesChart)
{
    // Three columns each have one row, and there are three pages: chart Other on page 1, chart
    // Chart on page 2 and only a meter on page 3.
    AddColumn(*workbook, "a", {{0, 1.0}});
    AddColumn(*workbook, "b", {{0, 2.0}});
    AddColumn(*workbook, "c", {{0, 3.0}});
    TView* other = AddView(*workbook, "Other", "2D", 1);
    TView* chart = AddView(*workbook, "Chart", "2D", 2);
    AddView(*workbook, "Meter", "DIGITAL", 3);
    // A column name that is not in the workbook is refused.
    EXPECT_FALSE(workbook->PlotColumn("none", 2));

    // The colour is read before plotting. The new line takes the view's current colour and the
    // palette then moves on, so the next line plotted in this view gets another colour.
    const std::int32_t colour = chart->LineColors().CurrentColor();
    ASSERT_TRUE(workbook->PlotColumn("b", 2));
    ASSERT_EQ(chart->Series().Count(), 1);
    auto* first = dynamic_cast<T2DSerie*>(chart->Series().Items().back().get());
    EXPECT_EQ(first->XDataColumn, "timestamp@b");
    EXPECT_EQ(first->YDataColumn, "b");
    EXPECT_EQ(first->LineColor, colour);
    EXPECT_NE(chart->LineColors().CurrentColor(), colour);

    // Against another column: the next line takes the same X.
    addLine(*other, "ab", "a", "b", 4);
    // Page 1's chart already has line "ab" with X "a", so plotting c there reuses X "a" instead of
    // timestamp@c.
    ASSERT_TRUE(workbook->PlotColumn("c", 1));
    auto* second = dynamic_cast<T2DSerie*>(other->Series().Items().back().get());
    EXPECT_EQ(second->XDataColumn, "a");
    EXPECT_EQ(second->YDataColumn, "c");

    // A page without a chart: the first chart of the workbook.
    ASSERT_TRUE(workbook->PlotColumn("a", 3));
    EXPECT_EQ(other->Series().Count(), 3);
}

// What the user added to a chart travels with the view: written with the data,
// read back value for value, and anything a later version adds passed by.
TEST_F(ViewsTest, AChartsAnalysisRoundTripsAndUnknownPartsArePassedBy)
{
    // Layout -1 and an empty position give a view with no window; the analysis is stored on the
    // view alone.
    TView* chart = AddView(*workbook, "Chart", "2D", -1, "");
    TAnalysisLine copy;
    copy.Kind = "copy";
    copy.Name = QString::fromUtf8("A[导数]");
    copy.SourceIndex = 2;
    copy.YUnit = "N/s";
    copy.OwnAxis = true;
    copy.AxisStart = -0.5;
    copy.AxisStop = 12.25;
    // These values test an exact round trip: 1/3 has no short decimal form, 1e-300 is near the
    // bottom of the double range, and NaN has to survive as NaN.
    copy.X = {0.1, 0.2, 1.0 / 3};
    copy.Y = {1e-300, std::nan(""), -7.5};
    copy.Breaks = {2};
    TAnalysisLine fit;
    fit.Kind = "fit";
    fit.Name = "fit";
    fit.FitKind = 16;
    fit.Order = 1;
    fit.RangeLimited = true;
    fit.From = 0.25;
    fit.To = 0.75;
    // Params also holds 2/3 and 1e-17, so that the comparison below checks the full precision of
    // every coefficient.
    fit.Params = {0.1, 2.0 / 3, 0, 0, 0, 0, 0, 0, 1e-17, 3.5};
    chart->Analysis.Lines = {copy, fit};
    chart->Analysis.Marks = {TAnalysisMark{0, 2, true, 1, 9}};

    // The target workbook is built directly with no form, so loading creates no windows.
    TWorkBook into(nullptr);
    roundTripViews(*workbook, into, true);
    const TChartAnalysis& back = into.FindView("Chart")->Analysis;
    ASSERT_EQ(back.Lines.size(), 2u);
    const TAnalysisLine& c = back.Lines[0];
    EXPECT_EQ(c.Kind, "copy");
    EXPECT_EQ(c.Name, copy.Name);
    EXPECT_EQ(c.SourceIndex, 2);
    EXPECT_EQ(c.YUnit, "N/s");
    EXPECT_TRUE(c.OwnAxis);
    EXPECT_EQ(c.AxisStart, -0.5);
    EXPECT_EQ(c.AxisStop, 12.25);
    ASSERT_EQ(c.Y.size(), 3u);
    EXPECT_EQ(c.X, copy.X);
    EXPECT_EQ(c.Y[0], 1e-300);
    EXPECT_TRUE(std::isnan(c.Y[1]));
    EXPECT_EQ(c.Y[2], -7.5);
    EXPECT_EQ(c.Breaks, std::vector<int>{2});
    const TAnalysisLine& f = back.Lines[1];
    EXPECT_EQ(f.FitKind, 16);
    EXPECT_TRUE(f.RangeLimited);
    EXPECT_EQ(f.From, 0.25);
    EXPECT_EQ(f.To, 0.75);
    EXPECT_EQ(f.Params, fit.Params);
    ASSERT_EQ(back.Marks.size(), 1u);
    EXPECT_EQ(back.Marks[0].Smoothings, 2);
    EXPECT_TRUE(back.Marks[0].Integral);
    EXPECT_EQ(back.Marks[0].Last, 9);

    // A template keeps no analysis: it is made of data.
    TWorkBook blank(nullptr);
    roundTripViews(*workbook, blank, false);
    EXPECT_TRUE(blank.FindView("Chart")->Analysis.Empty());

    // A later version's parts, and a copy whose values do not pair up.
    TXML xml("WorkBook");
    xml.LoadFromData("<workbook><views><view><type>2d</type><name>N</name><analysis>"
                     "<analysis-line><kind>spline</kind><name>s</name></analysis-line>"
                     "<hologram><depth>3</depth></hologram>"
                     "<analysis-line><kind>copy</kind><name>c</name><x-values>1 2 3</x-values>"
                     "<y-values>4 5</y-values><breaks>1 7 -2</breaks><colour-space>p3</colour-space>"
                     "</analysis-line></analysis></view></views></workbook>");
    // A line of an unknown kind ("spline") is not kept, and the unknown hologram and colour-space
    // elements are skipped. The copy's three X values are cut to the two Y values they pair with.
    // Breaks outside those two points, 7 and -2, are dropped, leaving 1.
    workbook->Views().LoadFromXml(xml, xml.FindSection("views"), true);
    const TChartAnalysis& read = workbook->FindView("N")->Analysis;
    ASSERT_EQ(read.Lines.size(), 1u);
    EXPECT_EQ(read.Lines[0].Name, "c");
    EXPECT_EQ(read.Lines[0].X, (std::vector<double>{1, 2}));
    EXPECT_EQ(read.Lines[0].Breaks, std::vector<int>{1});
}

// A fitted model keeps its text and its coefficients' uncertainties; a fit written
// without them (an older package) reads back with none.
TEST_F(ViewsTest, AFittedModelKeepsItsTextAndUncertainties)
{
    // A fit with a model text and three uncertainties, one of them NaN, goes through the file
    // beside a line that has neither.
    TView* chart = AddView(*workbook, "Chart", "2D", -1, "");
    TAnalysisLine fit;
    fit.Kind = "fit";
    fit.Name = "model";
    fit.FitKind = 17;
    fit.Order = 3;
    fit.Params = {2, 0.3, 0.5, 0, 0, 0, 0, 0, 1e-6, 1e-3};
    fit.Model = QString::fromUtf8("A*exp(-k*x) + C");
    fit.Uncertainties = {0.012, 0.0021, std::nan("")};
    // The second entry starts as a copy of the fit and is then stripped of its model and
    // uncertainties. It differs only in name, fit kind and order, so any leftover text or values
    // would come from the file.
    TAnalysisLine line = fit;
    line.Name = "line";
    line.FitKind = 16;
    line.Order = 0;
    line.Model.clear();
    line.Uncertainties.clear();
    chart->Analysis.Lines = {fit, line};

    TWorkBook into(nullptr);
    roundTripViews(*workbook, into, true);
    const TChartAnalysis& back = into.FindView("Chart")->Analysis;
    ASSERT_EQ(back.Lines.size(), 2u);
    EXPECT_EQ(back.Lines[0].Model, fit.Model);
    ASSERT_EQ(back.Lines[0].Uncertainties.size(), 3u);
    EXPECT_EQ(back.Lines[0].Uncertainties[0], 0.012);
    EXPECT_EQ(back.Lines[0].Uncertainties[1], 0.0021);
    EXPECT_TRUE(std::isnan(back.Lines[0].Uncertainties[2]));
    EXPECT_TRUE(back.Lines[1].Model.isEmpty());
    EXPECT_TRUE(back.Lines[1].Uncertainties.empty());
}
