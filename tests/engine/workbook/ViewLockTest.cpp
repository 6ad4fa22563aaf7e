// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A view calls into its window only with its lock free: a window may call back into
// the view (a chart frame storing its axis limits does) or wait for another thread
// that needs the view, so a lock held across the call ends in a deadlock. And the
// view thread's fetches meet the main thread's changes and saves without a race.

#include "WorkbookTestSupport.h"

#include "engine/core/uAppXML.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/T1DSerie.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TViewManager.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace qlx;
using namespace qlxtest;

namespace {

// Another thread can take the view's lock now: nobody holds it.
bool LockFreeElsewhere(TView& view)
{
    bool free = false;
    std::thread([&view, &free] {
        if (view.Lock().try_lock()) {
            free = true;
            view.Lock().unlock();
        }
    }).join();
    return free;
}

// Counts the calls made into a window and those made while its view's lock was held.
struct TProbe {
    bool On = true;
    int Calls = 0;
    int UnderLock = 0;
    void Check(TView* view)
    {
        if (!On || !view)
            return;
        ++Calls;
        if (!LockFreeElsewhere(*view))
            ++UnderLock;
    }
};

TProbe g_probe;

struct ProbingChart : FakeChartFrame {
    ~ProbingChart() override { g_probe.Check(View); }
    void SetEditable(bool editable) override
    {
        g_probe.Check(View);
        FakeChartFrame::SetEditable(editable);
    }
    int AddLine(const T2DSerie& serie) override
    {
        g_probe.Check(View);
        return FakeChartFrame::AddLine(serie);
    }
    void AddPoint(int index, double x, double y) override
    {
        g_probe.Check(View);
        FakeChartFrame::AddPoint(index, x, y);
    }
    void RemoveLine(int index) override
    {
        g_probe.Check(View);
        FakeChartFrame::RemoveLine(index);
    }
    void ReloadSeries() override
    {
        g_probe.Check(View);
        FakeChartFrame::ReloadSeries();
    }
    // As the real frame does: the limits go back into the view under its lock.
    void StoreAxisRanges() override
    {
        g_probe.Check(View);
        if (!View)
            return;
        std::lock_guard guard(View->Lock());
        View->XMin = 1;
        View->XMax = 2;
    }
};

struct ProbingMeter : FakeMeterWindow {
    void ShowLine(const T1DSerie& serie) override
    {
        g_probe.Check(View);
        FakeMeterWindow::ShowLine(serie);
    }
    void ResetData() override
    {
        g_probe.Check(View);
        FakeMeterWindow::ResetData();
    }
};

struct ProbingGrid : FakeGridWindow {
    int AddColumns(TGridSerie& serie) override
    {
        g_probe.Check(View);
        return FakeGridWindow::AddColumns(serie);
    }
    void AppendData(const TMDRealArray& rows) override
    {
        g_probe.Check(View);
        FakeGridWindow::AppendData(rows);
    }
    void ClearGrid() override
    {
        g_probe.Check(View);
        FakeGridWindow::ClearGrid();
    }
};

struct ProbingFactory : FakeWindowFactory {
    std::unique_ptr<IChartFrame2D> CreateChartFrame(QObject*, const QString& name) override
    {
        auto frame = std::make_unique<ProbingChart>();
        frame->Name = name;
        Charts.push_back(frame.get());
        return frame;
    }
    std::unique_ptr<IMeterWindow> CreateMeterWindow() override
    {
        auto meter = std::make_unique<ProbingMeter>();
        Meters.push_back(meter.get());
        return meter;
    }
    std::unique_ptr<IGridWindow> CreateGridWindow() override
    {
        auto grid = std::make_unique<ProbingGrid>();
        Grids.push_back(grid.get());
        return grid;
    }
};

// A workbook with a column of rows, a chart with a line over it, a meter and a grid.
struct TViews {
    FakeLayoutForm form;
    ProbingFactory factory;
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(&form, &factory);
    TColumnPtr a;
    TView* chart = nullptr;
    TView* meter = nullptr;
    TView* grid = nullptr;

    TViews()
    {
        a = AddColumn(*workbook, "a", {{0, 1.0}, {100000, 2.0}});
        chart = AddView(*workbook, "Chart", "2D");
        meter = AddView(*workbook, "Meter", "DIGITAL");
        grid = AddView(*workbook, "Grid", "GRID");
        workbook->AddLine("Chart", "line", InitLineInfo(), "timestamp@a", "a");
        auto columns = std::make_unique<TGridSerie>(workbook->Columns());
        columns->GridColumns = QStringList{"a"};
        grid->AddSerie(std::move(columns));
    }
    void addRow(std::uint32_t time) { a->AddItem(TDataItem{time, 3.0, 0}); }
};

struct TWindowCallCase {
    const char* name;
    std::function<void(TViews&)> act;
};

class WindowCalls : public ::testing::TestWithParam<TWindowCallCase> { };

TEST_P(WindowCalls, AreMadeWithTheViewsLockFree)
{
    TViews views;
    g_probe = {};
    GetParam().act(views);
    EXPECT_GT(g_probe.Calls, 0) << "the window was not called";
    EXPECT_EQ(g_probe.UnderLock, 0) << "of " << g_probe.Calls << " calls into the window";
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowCalls,
    ::testing::Values(
        TWindowCallCase{"AddingALineWithRows",
                        [](TViews& v) { v.workbook->AddLine("Chart", "second", InitLineInfo(), "timestamp@a", "a"); }},
        TWindowCallCase{"FetchingOnTheMainThread",
                        [](TViews& v) {
                            v.addRow(200000);
                            v.chart->FetchAll();
                        }},
        TWindowCallCase{"ARefreshThatIsDue",
                        [](TViews& v) {
                            v.addRow(200000);
                            v.chart->RefreshIfDue(1 << 30);
                        }},
        TWindowCallCase{"SavingTheView",
                        [](TViews& v) {
                            TXML xml("WorkBook");
                            v.workbook->Views().SaveToXml(xml, xml.AddSection("Views"), true);
                        }},
        TWindowCallCase{"StoringTheWindowsState", [](TViews& v) { v.workbook->Views().StoreWindowState(); }},
        TWindowCallCase{"ClearingTheWindows", [](TViews& v) { v.workbook->Views().UpdateAll(); }},
        TWindowCallCase{"RemovingALine", [](TViews& v) { v.chart->RemoveSerie("line"); }},
        TWindowCallCase{"MakingTheWindowAgain", [](TViews& v) { v.chart->CreateWindow(); }},
        TWindowCallCase{"FreeingTheWindow", [](TViews& v) { v.chart->FreeForm(); }},
        TWindowCallCase{"BindingTheMeter", [](TViews& v) { v.workbook->Bind1DView(v.factory.Meters[0], "a"); }},
        TWindowCallCase{"FetchingTheGrid",
                        [](TViews& v) {
                            v.addRow(200000);
                            v.grid->FetchAll();
                        }},
        TWindowCallCase{"ChoosingTheGridsColumns",
                        [](TViews& v) {
                            auto columns = std::make_unique<TGridSerie>(v.workbook->Columns());
                            columns->GridColumns = QStringList{"a", "timestamp@a"};
                            v.grid->AddSerie(std::move(columns));
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// The view thread fetches while the main thread adds lines, saves, clears and
// removes: no race (under ThreadSanitizer), no deadlock, no lock against the order,
// and what the chart shows in the end is what its column holds.
TEST(ViewLock, TheViewThreadFetchesWhileTheMainThreadChangesAndSavesTheViews)
{
    TViews views;
    // Each probe takes a thread: too slow for this many points.
    g_probe.On = false;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (std::uint32_t t = 1; !stop; ++t) {
            views.addRow(200000 + t * 1000);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread viewThread([&] {
        while (!stop)
            views.workbook->Views().RefreshDueFromWorker();
    });
    for (int round = 0; round < 60; ++round) {
        const QString name = QStringLiteral("copy%1").arg(round);
        views.workbook->AddLine("Chart", name, InitLineInfo(), "timestamp@a", "a");
        TXML xml("WorkBook");
        views.workbook->Views().SaveToXml(xml, xml.AddSection("Views"), true);
        views.workbook->Views().StoreWindowState();
        views.chart->FetchAll();
        views.grid->FetchAll();
        if (round % 10 == 9)
            views.workbook->Views().UpdateAll();
        views.chart->RemoveSerie(name);
        QCoreApplication::processEvents();
    }
    stop = true;
    writer.join();
    viewThread.join();
    QCoreApplication::processEvents();
    views.workbook->Views().UpdateAll();
    views.chart->FetchAll();
    EXPECT_EQ(static_cast<int>(views.factory.Charts[0]->Points.size()), views.a->RowCount());
    g_probe.On = true;
}

} // namespace
