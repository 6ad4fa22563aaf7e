// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRTErrorDataSeriesManager.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtLiveVector.h"

#include <QRandomGenerator>

namespace qlx {

TRTErrorDataSeriesManager::TRTErrorDataSeriesManager(TRt2DGraph* graph)
    : m_graph(graph)
{
    // The vectors and the series are created with the graph as parent, and both vectors start
    // empty.
    m_x = new TRtLiveVector(graph);
    m_y = new TRtLiveVector(graph);
    m_series = new TRtDataSeries(graph);
    m_series->SetIncludeInLegend(false);
    // The random colour lies in [0, 0x7FFFFFFF), but the line is hidden, so only the point style
    // shows.
    m_series->LineStyle()->SetColor(static_cast<int>(QRandomGenerator::global()->bounded(0x7FFFFFFF)));
    m_series->LineStyle()->SetVisible(false);
    m_series->LineStyle()->SetWidth(1);
    m_series->PointStyle()->SetVisible(true);
    m_series->PointStyle()->SetColor(RtColor::Red);
    m_series->PointStyle()->SetStyle(TRtPointStyle::SyDiamond);
    m_series->PointStyle()->SetSize(8);
    m_series->PointStyle()->SetWidth(3);
    // Bound to the graph's primary axes, so the marks scale and pan with the main data.
    m_series->SetXAxis(graph->PrimaryXAxis());
    m_series->SetYAxis(graph->PrimaryYAxis());
    m_series->SetXData(m_x);
    m_series->SetYData(m_y);
}

} // namespace qlx
