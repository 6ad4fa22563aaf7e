// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Append and formula propagation throughput of the column manager.
//
// Limit compared with: the collector's fastest sampling (1.25 ms) on all six channels
// gives 4800 rows/s, handed over in one batch per 100 ms tick (80 frames). A column
// manager that keeps up must append far above that, with a formula column over two
// inputs computing one row per frame.
//
// Reading new rows as the class view's look does (the last eight rows and each
// column's newest number), column by column, against the row-by-row read it replaced:
// 160 rows is a look at 200 ms, 480000 a first viewer joining ten minutes into a run.

#include "engine/columns/TColumnManager.h"
#include "engine/sensors/TDataPool.h"
#include "engine/viewdata/TViewData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace qlx;

namespace {

TColumnInfo Info(const char* type, const char* varName, const char* formula = "")
{
    TColumnInfo info;
    info.Type = QString::fromLatin1(type);
    info.VarName = QString::fromLatin1(varName);
    info.Name = info.VarName;
    info.Formula = QString::fromLatin1(formula);
    return info;
}

// One tick's batch: `frames` frames of slots 1 and 2 from time key `start` on,
// 1.25 ms apart.
void FillBatch(TDataObject& batch, int frames, std::uint32_t start)
{
    batch.Items.resize(static_cast<std::size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f) {
        const std::uint32_t time = start + static_cast<std::uint32_t>(f) * 1250u;
        for (int s = 0; s < 2; ++s) {
            TDataItemNode& node = batch.Items[(static_cast<std::size_t>(f) * 2) + s];
            node.SensorID = 1;
            node.Position = s + 1;
            node.Time = time;
            node.Value = f * 0.5 + s;
        }
    }
    batch.Count = frames * 2;
}

void RunAppend(benchmark::State& state, bool withFormula)
{
    const int frames = static_cast<int>(state.range(0));
    TColumnManager manager;
    manager.MapSlot(manager.CreateColumn(Info("RAW", "a")), 1);
    manager.MapSlot(manager.CreateColumn(Info("RAW", "b")), 2);
    if (withFormula)
        manager.CreateColumn(Info("CALCULATED", "c", "a+b"));

    TDataObject batch;
    std::uint32_t start = 0;
    std::int64_t appended = 0;
    for ([[maybe_unused]] auto _ : state) {
        FillBatch(batch, frames, start);
        manager.AppendPooled(batch);
        start += static_cast<std::uint32_t>(frames) * 1250u;
        appended += frames * 2;
        // Keep memory bounded on long runs: a new run every million rows.
        if (appended % 1000000 < frames * 2) {
            state.PauseTiming();
            manager.ClearAll();
            start = 0;
            state.ResumeTiming();
        }
    }
    // Pooled rows (two per frame) appended per second; the formula rows come on top.
    state.SetItemsProcessed(state.iterations() * frames * 2);
}

void BM_AppendTwoInputsWithFormula(benchmark::State& state)
{
    RunAppend(state, true);
}

void BM_AppendTwoInputsOnly(benchmark::State& state)
{
    RunAppend(state, false);
}

// Two columns of `rows` rows of a 1.25 ms run.
void FillTwoColumns(TColumnManager& manager, int rows)
{
    manager.MapSlot(manager.CreateColumn(Info("RAW", "a")), 1);
    manager.MapSlot(manager.CreateColumn(Info("RAW", "b")), 2);
    TDataObject batch;
    for (int done = 0; done < rows; done += 8000) {
        const int frames = std::min(8000, rows - done);
        FillBatch(batch, frames, static_cast<std::uint32_t>(done) * 1250u);
        manager.AppendPooled(batch);
    }
}

constexpr std::size_t kShownRows = 8;

void BM_NewRowsByColumn(benchmark::State& state)
{
    TColumnManager manager;
    FillTwoColumns(manager, static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state) {
        TViewData data(manager);
        data.Bind({QStringLiteral("a"), QStringLiteral("b")});
        TMergedRows rows;
        data.GetMergedRows(rows);
        const std::size_t first = rows.Count() > kShownRows ? rows.Count() - kShownRows : 0;
        std::vector<double> cells((rows.Count() - first) * rows.Width());
        rows.Fill(first, rows.Count(), cells.data());
        double meters[2] = {};
        for (std::size_t c = 0; c < 2; ++c)
            rows.LastNumber(c, meters[c]);
        benchmark::DoNotOptimize(cells.data());
        benchmark::DoNotOptimize(meters);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PeerNewRowsRowByRow(benchmark::State& state)
{
    TColumnManager manager;
    FillTwoColumns(manager, static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state) {
        TViewData data(manager);
        data.Bind({QStringLiteral("a"), QStringLiteral("b")});
        TMDRealArray rows;
        data.GetRows(rows);
        std::vector<double> cells;
        for (std::size_t r = rows.size() > kShownRows ? rows.size() - kShownRows : 0; r < rows.size(); ++r)
            cells.insert(cells.end(), rows[r].begin(), rows[r].end());
        double meters[2] = {};
        for (std::size_t c = 0; c < 2; ++c) {
            for (std::size_t r = rows.size(); r > 0; --r) {
                if (std::isfinite(rows[r - 1][c + 1])) {
                    meters[c] = rows[r - 1][c + 1];
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(cells.data());
        benchmark::DoNotOptimize(meters);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_NewRowsByColumn)->Arg(160)->Arg(480000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerNewRowsRowByRow)->Arg(160)->Arg(480000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendTwoInputsWithFormula)->Arg(80)->Arg(8000);
BENCHMARK(BM_AppendTwoInputsOnly)->Arg(80)->Arg(8000);

BENCHMARK_MAIN();
