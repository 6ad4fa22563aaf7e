// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving and loading a workbook with a long recording: one column of 1,000,000 rows
// (about 14 minutes at the collector's fastest 1.25 ms), written with data and read
// back.
//
// Limit compared with: the experiment window saves and opens a package in one modal
// step, so a long recording must save and load in a few seconds, with a peak memory
// that stays a small multiple of the file. Reported: seconds per save or load, the
// file size, and the peak resident memory of the step (VmHWM, reset before each
// step; getrusage's ru_maxrss where that reset is unavailable).
// QLX_BENCH_SHORT=1 shrinks the recording to 20,000 rows.

#include "engine/columns/TColumnManager.h"
#include "engine/workbook/TWorkBook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace qlx;

namespace {

int RowCount()
{
    const char* shortMode = std::getenv("QLX_BENCH_SHORT");
    return shortMode && std::string(shortMode) == "1" ? 20000 : 1000000;
}

// Resets the peak resident size of this process (Linux: VmHWM); false when it cannot.
bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

// Peak resident size in MB since the last reset.
double PeakMemoryMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Row i of the recording: a sensor's readings 1.25 ms apart, values with a few decimals.
TDataItem RecordedRow(int i)
{
    return TDataItem{static_cast<std::uint32_t>(i) * 1250u, 2.5 + (i % 1000) * 0.0123, 0};
}

// The first row of the loaded column that differs from the recording (time key or
// value to the bit, row number), or -1 when every row came back.
int FirstDifferentRow(const TColumnObject& column, int rows)
{
    if (column.ItemCount() != rows)
        return column.ItemCount() < rows ? column.ItemCount() : rows;
    for (int i = 0; i < rows; ++i) {
        const TDataItem loaded = column.GetItem(i);
        const TDataItem recorded = RecordedRow(i);
        if (loaded.TimeKey != recorded.TimeKey || loaded.Value != recorded.Value || loaded.RowNumber != i + 1)
            return i;
    }
    return -1;
}

std::unique_ptr<TWorkBook> RecordedWorkBook(int rows)
{
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    auto workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
    TColumnInfo info;
    info.Type = QStringLiteral("RAW");
    info.Name = QStringLiteral("电压");
    info.UnitLocal = QStringLiteral("V");
    info.VarName = QStringLiteral("U1");
    info.CollectOrder = 1;
    TColumnPtr column = workbook->Columns().CreateColumn(info);
    for (int i = 0; i < rows; ++i)
        column->AddItem(RecordedRow(i));
    return workbook;
}

void BM_SaveRows(benchmark::State& state)
{
    const int rows = RowCount();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Exp.xml"));
    auto workbook = RecordedWorkBook(rows);
    double peak = 0.0;
    for ([[maybe_unused]] auto _ : state) {
        ResetPeakMemory();
        workbook->SaveToFile(path, true);
        peak = PeakMemoryMB();
    }
    const qint64 bytes = QFileInfo(path).size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["rows"] = rows;
    state.counters["file_MB"] = bytes / 1048576.0;
    state.counters["peak_MB"] = peak;
}

void BM_LoadRows(benchmark::State& state)
{
    const int rows = RowCount();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Exp.xml"));
    RecordedWorkBook(rows)->SaveToFile(path, true);
    double peak = 0.0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        TWorkBookSetup setup;
        setup.DefaultAcquisition = false;
        auto workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
        ResetPeakMemory();
        state.ResumeTiming();
        workbook->LoadFromFile(path, true);
        state.PauseTiming();
        peak = PeakMemoryMB();
        // What came back must be what was saved, row by row, not only as many rows.
        const TColumnPtr column = workbook->Columns().FindColumn(QStringLiteral("U1"));
        const int differs = column ? FirstDifferentRow(*column, rows) : 0;
        if (differs >= 0) {
            state.SkipWithError(("row " + std::to_string(differs) + " differs from the one saved").c_str());
            break;
        }
        workbook.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * QFileInfo(path).size());
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = peak;
}

} // namespace

// Three repetitions of one save or load each: the medians are the figures. The
// MB/s are by the wall clock, which also counts the waits for the disk.
BENCHMARK(BM_SaveRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_LoadRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

BENCHMARK_MAIN();
