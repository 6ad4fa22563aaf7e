// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart frame under the collector's load: appending live points (peer: the
// collector's peak of 4,800 points/s, goal 1000x), a full repaint of an 800 x 600
// frame (budget 40 ms, 25 Hz): as it stands, with every point mapped anew, and
// with new axis ranges each time on one mapping thread and on all of them, one
// poll's incremental redraw (budget 5 ms) and a pan drag (budget 40 ms a move);
// the whole frame shown anew at a run's stop with 1, 5 and 20 runs kept beside
// it, whose cost should not grow with the kept runs, and the legend's placement
// among them.

#include "PanDragBench.h"
#include "QtBenchApp.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/math/RtParallel.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/core/TGlobals.h"
#include "engine/views/TLineInfo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

using namespace qlx;

namespace {

constexpr int kSeries = 6;
constexpr double kCollectorPeak = 4800.0;

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::unique_ptr<TFrame2DChart> MakeFrame(int points)
{
    auto frame = std::make_unique<TFrame2DChart>();
    frame->Setup();
    frame->resize(800, 600);
    frame->show();
    QApplication::processEvents();
    for (int s = 0; s < kSeries; ++s) {
        TLineInfo info = InitLineInfo();
        info.LineColor = 0x2040FF * (s + 1);
        const int slot = frame->AddDataLine(QStringLiteral("S%1").arg(s), QStringLiteral("t"), QStringLiteral("s"),
                                            QStringLiteral("timestamp@V%1").arg(s), QStringLiteral("V%1").arg(s),
                                            QStringLiteral("V"), QStringLiteral("V%1").arg(s), info);
        for (int i = 0; i < points; ++i)
            frame->AppendPoint(slot, i * 0.00125, std::sin(i * 0.001 + s) * (s + 1));
    }
    frame->Graph()->Poll()->Execute();
    frame->Graph()->repaint();
    QApplication::processEvents();
    return frame;
}

void BM_AppendSixSeries(benchmark::State& state)
{
    auto frame = MakeFrame(0);
    long long n = 0;
    for ([[maybe_unused]] auto _ : state) {
        for (int s = 0; s < kSeries; ++s)
            frame->AppendPoint(s, n * 0.00125, std::sin(n * 0.001));
        ++n;
        if (n == 1000000) {
            state.PauseTiming();
            frame->ReloadSeries();
            n = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSeries);
    state.counters["x_collector_peak"] =
        benchmark::Counter(double(state.iterations() * kSeries) / kCollectorPeak, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendSixSeries);

void BM_FullRepaint800x600(benchmark::State& state)
{
    auto frame = MakeFrame(int(state.range(0)));
    for ([[maybe_unused]] auto _ : state) {
        frame->Graph()->DrawingWorld()->Invalidate();
        benchmark::DoNotOptimize(frame->grab());
    }
    state.counters["budget_ms"] = 40;
}
BENCHMARK(BM_FullRepaint800x600)->Arg(60000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same after every point is mapped anew, as after the axes change.
void BM_FullRecompute800x600(benchmark::State& state)
{
    auto frame = MakeFrame(int(state.range(0)));
    for ([[maybe_unused]] auto _ : state) {
        frame->Graph()->InvalidateSeries();
        benchmark::DoNotOptimize(frame->grab());
    }
    state.counters["budget_ms"] = 40;
}
BENCHMARK(BM_FullRecompute800x600)->Arg(60000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// New axis ranges every time (as after a zoom, a pan or the X end doubling):
// the axes are laid out again and every point of the six series mapped anew.
// Second argument: mapping threads (0: the machine's cores).
void BM_FullRepaintNewRanges(benchmark::State& state)
{
    auto frame = MakeFrame(int(state.range(0)));
    const int threads = RtMappingThreads();
    if (state.range(1) > 0)
        RtSetMappingThreads(int(state.range(1)));
    const double xStop = frame->GetXMax(), yStop = frame->GetYMax();
    int turn = 0;
    const double cpuBefore = ProcessCpuMs();
    for ([[maybe_unused]] auto _ : state) {
        ++turn;
        frame->SetXMax(xStop * (turn % 2 ? 0.75 : 1.0));
        frame->SetYMax(yStop * (turn % 2 ? 0.9 : 1.0));
        benchmark::DoNotOptimize(frame->grab());
    }
    // The processor time of all threads together: on a busy machine the wall
    // clock also counts the mapping threads' waits for a core.
    state.counters["all_threads_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / double(state.iterations());
    RtSetMappingThreads(threads);
    state.counters["threads"] = state.range(1) > 0 ? double(state.range(1)) : double(threads);
    state.counters["budget_ms"] = 40;
}
BENCHMARK(BM_FullRepaintNewRanges)
    ->Args({60000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_PollIncrementalRedraw(benchmark::State& state)
{
    auto frame = MakeFrame(60000);
    // A wide X range so that the appended points do not move the axes.
    frame->SetXMax(1000);
    frame->Graph()->repaint();
    int next = 60000;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < 80; ++k, ++next)
            for (int s = 0; s < kSeries; ++s)
                frame->AppendPoint(s, next * 0.00125, std::sin(next * 0.001 + s));
        state.ResumeTiming();
        frame->Graph()->Poll()->Execute();
        frame->Graph()->repaint();
    }
    state.counters["budget_ms"] = 5;
}
BENCHMARK(BM_PollIncrementalRedraw)->Unit(benchmark::kMillisecond);

constexpr int kRunPoints = 3200;

// A chart with `runs` runs of two lines (3,200 points with symbols each, a run of
// 4 s at 1.25 ms), shown whole; the slots of the lines in run order.
std::vector<int> FillRuns(TFrame2DChart& frame, int runs)
{
    frame.Setup();
    frame.resize(800, 600);
    frame.show();
    QApplication::processEvents();
    std::vector<int> slots;
    for (int r = 0; r < runs; ++r)
        for (int c = 0; c < 2; ++c) {
            TLineInfo info = InitLineInfo();
            info.LineColor = info.PointColor = 0x2040FF * (2 * r + c + 1);
            const QString name = QStringLiteral("V%1 (第 %2 次)").arg(c).arg(r + 1);
            slots.push_back(frame.AddDataLine(name, QStringLiteral("t"), QStringLiteral("s"),
                                              QStringLiteral("t@%1").arg(name), name, QStringLiteral("V"), name, info));
            for (int i = 0; i < kRunPoints; ++i)
                frame.AppendPoint(slots.back(), i * 0.00125, std::sin(i * 0.002 + r + c) * (c + 1));
        }
    frame.ShowAll();
    frame.Graph()->Poll()->Execute();
    frame.Graph()->repaint();
    QApplication::processEvents();
    return slots;
}

// A run's stop with `runs` runs on the chart: the live X range, which ran ahead
// of the data, gives way to the range of the data, and the frame (world, axes,
// legend) is drawn anew. The finished run's own lines are new each time; the
// kept runs' lines are not.
void BM_StopWithKeptRuns(benchmark::State& state)
{
    const int runs = int(state.range(0));
    TFrame2DChart frame;
    const std::vector<int> slots = FillRuns(frame, runs);
    const double xStop = frame.GetXMax();
    int turn = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        // The run being stopped: its own lines got their last points.
        ++turn;
        for (int c = 0; c < 2; ++c)
            frame.AppendPoint(slots[slots.size() - 2 + std::size_t(c)], kRunPoints * 0.00125 + turn * 1e-6,
                              std::sin(kRunPoints * 0.002 + c));
        frame.SetXMax(xStop * 1.5);
        frame.Graph()->Poll()->Execute();
        frame.Graph()->repaint();
        QApplication::processEvents();
        state.ResumeTiming();
        frame.ShowAll();
        frame.Graph()->Poll()->Execute();
        benchmark::DoNotOptimize(frame.grab());
    }
    state.counters["lines"] = 2.0 * runs;
}
BENCHMARK(BM_StopWithKeptRuns)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// The legend's look for the emptiest corner, twice a second all the time, with
// `runs` runs on the chart.
void BM_PlaceLegendWithKeptRuns(benchmark::State& state)
{
    TFrame2DChart frame;
    FillRuns(frame, int(state.range(0)));
    for ([[maybe_unused]] auto _ : state)
        frame.PlaceLegend();
}
BENCHMARK(BM_PlaceLegendWithKeptRuns)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_PanDragMove(benchmark::State& state)
{
    auto frame = MakeFrame(60000);
    RunPanDrag(state, *frame);
}
BENCHMARK(BM_PanDragMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QtBenchApp app(argc, argv);
    TGlobalsScope globals;
    QTemporaryDir data;
    Globals().DataDir = data.path() + QLatin1Char('/');
    return app.Run();
}
