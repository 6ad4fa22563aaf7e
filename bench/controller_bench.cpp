// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart controller: showing a series' data table (budget 100 ms for 60,000 and
// for 1,000,000 points: the table is a model over the vectors, painting only the
// visible rows) and a pan drag with three fitted curves resampled after each move
// (budget 40 ms a move).

#include "PanDragBench.h"
#include "QtBenchApp.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/controller/TFrm2DChartController.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/core/TGlobals.h"
#include "engine/views/TLineInfo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace qlx;

namespace {

// Builds a shown 2D chart frame with one data line of sine points and a controller bound to that
// frame, then times the controller's data table and a pan drag over three fitted curves. Make
// writes the points straight into the series' X and Y vectors before the controller is created.
// Make must run after main has set up the application and the globals, since it creates widgets
// and the chart may read the data directory.
struct TSetup {
    std::unique_ptr<TFrame2DChart> frame;
    std::unique_ptr<TFrm2DChartController> ctrl;
    int slot = -1;
};

TSetup Make(int points)
{
    TSetup s;
    s.frame = std::make_unique<TFrame2DChart>();
    s.frame->Setup();
    s.frame->resize(800, 600);
    s.frame->show();
    s.slot = s.frame->AddDataLine(QStringLiteral("A"), QStringLiteral("t"), QStringLiteral("s"),
                                  QStringLiteral("timestamp@V1"), QStringLiteral("V"), QStringLiteral("V"),
                                  QStringLiteral("V1"), InitLineInfo());
    TRtSeries* series = s.frame->Manager()->SeriesOf(s.slot);
    for (int i = 0; i < points; ++i) {
        series->XData()->Add(i * 0.001);
        series->YData()->Add(std::sin(i * 0.001));
    }
    // The points were appended directly to the vectors, so the series is invalidated once, after
    // all of them.
    series->InvalidateData();
    s.ctrl = std::make_unique<TFrm2DChartController>(s.frame.get());
    s.ctrl->resize(222, 513);
    s.ctrl->show();
    // Pending show and resize events are handled here, so the first timed iteration does not pay
    // for the first layout.
    QApplication::processEvents();
    return s;
}

void BM_FillDataTable(benchmark::State& state)
{
    TSetup s = Make(static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state) {
        // Rebuilding the tree and reselecting the slot on each iteration keeps them inside the
        // timing, and repaint paints the grid at once rather than queueing an update.
        s.ctrl->BuildTree();
        s.ctrl->SelectSlot(s.slot);
        s.ctrl->Pages()->setCurrentIndex(1);
        s.ctrl->Grid()->repaint();
    }
    state.counters["budget_ms"] = 100;
}
BENCHMARK(BM_FillDataTable)->Arg(60000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PanWithThreeFits(benchmark::State& state)
{
    TSetup s = Make(60000);
    s.ctrl->BuildTree();
    for (int kind : {fkLine, fkParabolic, fkLogarithmic}) {
        // The line is selected again before each of the three fits.
        s.ctrl->SelectSlot(s.slot);
        s.ctrl->FitByKind(kind, -1);
    }
    RunPanDrag(state, *s.frame);
}
BENCHMARK(BM_PanWithThreeFits)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QtBenchApp app(argc, argv);
    TGlobalsScope globals;
    QTemporaryDir data;
    // The data directory is a temporary one, removed when main returns.
    Globals().DataDir = data.path() + QLatin1Char('/');
    return app.Run();
}
