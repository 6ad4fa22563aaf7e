// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A pan drag held on a chart frame, the mouse moving and the graph repainting each
// iteration, back and forth over 200 by 50 pixels.

#include "chart/TRt2DGraph.h"
#include "chartview/frame/TFrame2DChart.h"

#include <benchmark/benchmark.h>

inline void RunPanDrag(benchmark::State& state, qlx::TFrame2DChart& frame)
{
    frame.SetMode(qlx::TFrame2DChart::tmPan);
    int step = 0;
    frame.GraphMouseDown({400, 300}, Qt::LeftButton);
    for ([[maybe_unused]] auto _ : state) {
        step = (step + 1) % 50;
        frame.GraphMouseMove({400 + step * 4, 300 + step}, true);
        frame.Graph()->repaint();
    }
    frame.GraphMouseUp({400, 300});
    state.counters["budget_ms"] = 40;
}
