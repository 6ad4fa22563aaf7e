// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The empty, legend-less point series every chart frame carries for error marks.
// The graph owns the series and its vectors.

#include <QPointer>

namespace qlx {

class TRt2DGraph;
class TRtDataSeries;
class TRtLiveVector;

class TRTErrorDataSeriesManager {
public:
    explicit TRTErrorDataSeriesManager(TRt2DGraph* graph);
    TRtDataSeries* Series() const { return m_series.data(); }

private:
    QPointer<TRt2DGraph> m_graph;
    QPointer<TRtLiveVector> m_x;
    QPointer<TRtLiveVector> m_y;
    QPointer<TRtDataSeries> m_series;
};

} // namespace qlx
