// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An hour's run of the collector at its fastest, as the long run records it: two
// sensor columns of 2,880,000 rows each (1.25 ms apart). Timed, each against one
// second: the package save (the workbook XML with data, the description, zipped
// with the package password), the package open (unpacked, the workbook loaded),
// the CSV and the Excel export of both columns, and the first draw of both lines on a
// 1200 x 800 chart after their data arrive (autoscaled axes). The resident memory
// the loaded workbook adds is printed against its raw values (8-byte values and
// 4-byte time keys) and against three times that.
// No peer: the goals are absolute. QLX_BENCH_SHORT=1 shrinks the run to 60,000
// rows a column.

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtLiveVector.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkBookDocument.h"
#include "engine/workbook/uWorkBookScratch.h"
#include "ui/package/uPackageFiles.h"
#include "ui/views/uGridExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace qlx;

namespace {

bool ShortMode()
{
    const char* value = std::getenv("QLX_BENCH_SHORT");
    return value && *value && *value != '0';
}

int RowCount()
{
    return ShortMode() ? 60000 : 2880000;
}

int Repetitions()
{
    return ShortMode() ? 1 : 3;
}

// A sensor's reading at row i of channel c: a slow wave with noise in the last digits.
double Reading(int c, int i)
{
    return 2.5 + std::sin(i * 1e-4 * c) + ((i * 7919 + c) % 101) * 0.0001;
}

std::unique_ptr<TWorkBook> RecordedWorkBook(int rows)
{
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    auto workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
    for (int c = 1; c <= 2; ++c) {
        TColumnInfo info;
        info.Type = QStringLiteral("RAW");
        info.Name = QStringLiteral("通道%1").arg(c);
        info.UnitLocal = QStringLiteral("V");
        info.VarName = QStringLiteral("U%1").arg(c);
        info.CollectOrder = 1;
        TColumnPtr column = workbook->Columns().CreateColumn(info);
        for (int i = 0; i < rows; ++i)
            column->AddItem(TDataItem{static_cast<std::uint32_t>(i) * 1250u, Reading(c, i), 0});
    }
    return workbook;
}

// What the package save does after its dialog: the workbook member, the description, the zip.
void SavePackage(TWorkBook& workbook, const QString& package)
{
    QString guid = NewGuidString();
    guid.remove(u'{').remove(u'}');
    const QString temp = Globals().TmpDir + QStringLiteral("save-") + guid + u'/';
    QDir().mkpath(temp);
    // The workbook goes into the package deflated as it is spelt, never written out.
    std::vector<TMadeMember> made;
    made.push_back(WorkBookZipMember(workbook, pkg::kWorkbook, true, Globals().PackagePassword));
    WriteDescriptionFile(temp + pkg::kDescription, QStringLiteral("hour"));
    ZipFiles(package, Globals().PackagePassword, std::move(made), {temp + pkg::kDescription});
    DeleteFolder(temp);
}

std::unique_ptr<TWorkBook> OpenPackage(const QString& package)
{
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    auto workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
    TWorkBookDocument document;
    const QString xml = ReadExperimentFile(package, document);
    workbook->Load(document, true);
    DeleteFolder(QFileInfo(xml).absolutePath());
    return workbook;
}

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct TShared {
    QTemporaryDir dir;
    std::unique_ptr<TWorkBook> recorded;
    QString package;
};
TShared* g_shared = nullptr;

void package_save(benchmark::State& state)
{
    for ([[maybe_unused]] auto _ : state)
        SavePackage(*g_shared->recorded, g_shared->package);
    state.counters["package_MB"] = QFileInfo(g_shared->package).size() / 1048576.0;
}

void package_open(benchmark::State& state)
{
    for ([[maybe_unused]] auto _ : state) {
        auto workbook = OpenPackage(g_shared->package);
        state.PauseTiming();
        const TColumnPtr column = workbook->Columns().FindColumn(QStringLiteral("U2"));
        if (!column || column->ItemCount() != RowCount())
            state.SkipWithError("rows lost");
        workbook.reset();
        state.ResumeTiming();
    }
}

void csv_export(benchmark::State& state)
{
    const QString file = g_shared->dir.filePath(QStringLiteral("hour.csv"));
    int rows = 0;
    for ([[maybe_unused]] auto _ : state)
        rows = SaveTableAsCsv(file, *g_shared->recorded, {QStringLiteral("U1"), QStringLiteral("U2")},
                              QStringLiteral("时间(s)"), {QStringLiteral("通道1(V)"), QStringLiteral("通道2(V)")});
    if (rows != RowCount())
        state.SkipWithError("rows missing from the CSV file");
    state.counters["csv_MB"] = QFileInfo(file).size() / 1048576.0;
}

// The same table as an Excel workbook; a sheet holds at most 1,048,575 rows below
// its header, so an hour's run goes on over three sheets.
void xlsx_export(benchmark::State& state)
{
    const QString file = g_shared->dir.filePath(QStringLiteral("hour.xlsx"));
    int rows = 0;
    for ([[maybe_unused]] auto _ : state)
        rows = SaveTableAsXlsx(file, *g_shared->recorded, {QStringLiteral("U1"), QStringLiteral("U2")},
                               QStringLiteral("时间(s)"), {QStringLiteral("通道1(V)"), QStringLiteral("通道2(V)")});
    if (rows != RowCount())
        state.SkipWithError("rows missing from the Excel workbook");
    state.counters["rows"] = rows;
    state.counters["xlsx_MB"] = QFileInfo(file).size() / 1048576.0;
}

// Both columns on one chart with autoscaled axes.
struct THourChart {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    TRt2DGraph* graph = new TRt2DGraph(form.get());
    std::vector<TRtLiveVector*> xs, ys;
    QImage image{1200, 800, QImage::Format_ARGB32_Premultiplied};

    THourChart()
    {
        form->resize(1200, 800);
        graph->setGeometry(0, 0, 1200, 800);
        form->show();
        QApplication::processEvents();
        graph->EnsurePrimaryAxes();
        for (int c = 0; c < 2; ++c) {
            auto* x = new TRtLiveVector(form.get());
            auto* y = new TRtLiveVector(form.get());
            auto* line = new TRtLineSeries(form.get());
            line->LineStyle()->SetColor(c ? RtColor::Blue : RtColor::Red);
            line->SetXAxis(graph->PrimaryXAxis());
            line->SetYAxis(graph->PrimaryYAxis());
            line->SetXData(x);
            line->SetYData(y);
            xs.push_back(x);
            ys.push_back(y);
        }
    }
    // The columns' rows arrive as the chart frame appends them.
    void Arrive(TWorkBook& workbook)
    {
        for (int c = 0; c < 2; ++c) {
            xs[c]->Clear();
            ys[c]->Clear();
            const TColumnPtr column = workbook.Columns().FindColumn(QStringLiteral("U%1").arg(c + 1));
            for (const TDataItem& row : column->ReadRows(0, true)) {
                xs[c]->SetValue(xs[c]->Count(), row.TimeKey / 1e6);
                ys[c]->SetValue(ys[c]->Count(), row.Value);
            }
        }
    }
    void Draw()
    {
        graph->Poll()->Execute();
        graph->DrawingWorld()->Invalidate();
        graph->render(&image);
    }
};

void first_chart_draw(benchmark::State& state)
{
    THourChart chart;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        chart.Arrive(*g_shared->recorded);
        state.ResumeTiming();
        chart.Draw();
    }
}

// The resident memory the opened workbook adds.
void MeasureOpenMemory()
{
    malloc_trim(0);
    const long before = ResidentKiB();
    auto workbook = OpenPackage(g_shared->package);
    malloc_trim(0);
    const long after = ResidentKiB();
    const double raw = 2.0 * RowCount() * (8 + 4) / 1024.0;
    std::printf("memory while open: %.1f MiB added for %.1f MiB of raw values and time keys (%.2fx, goal at most 3x: "
                "%s)\n",
                (after - before) / 1024.0, raw / 1024.0, (after - before) / raw,
                after - before <= 3 * raw ? "met" : "NOT met");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    TGlobalsScope scope;
    InitGlobalPaths(QString(), data.path());
    Globals().PackagePassword = QString::fromLatin1(kDefaultPackagePassword);
    benchmark::Initialize(&argc, argv);
    TShared shared;
    g_shared = &shared;
    shared.package = shared.dir.filePath(QStringLiteral("hour.vkp"));
    {
        // Saved once from a workbook that is gone again before the memory is measured.
        auto recorded = RecordedWorkBook(RowCount());
        SavePackage(*recorded, shared.package);
    }
    MeasureOpenMemory();
    shared.recorded = RecordedWorkBook(RowCount());
    const int reps = Repetitions();
    for (auto [name, fn] : {std::pair{"package_save", &package_save}, std::pair{"package_open", &package_open},
                            std::pair{"csv_export", &csv_export}, std::pair{"xlsx_export", &xlsx_export},
                            std::pair{"first_chart_draw", &first_chart_draw}})
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(reps)
            ->UseRealTime()
            ->DisplayAggregatesOnly(reps > 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("goal: each case within 1000 ms (medians above)\n");
    g_shared = nullptr;
    return 0;
}
