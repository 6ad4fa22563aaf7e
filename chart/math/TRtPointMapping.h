// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtPixelDecimation.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace qlx {

// Maps points First..Last of a series to pixels for a whole redraw, in pieces
// of a fixed number of points on the mapping threads (RtParallelFor); the
// pieces are joined in index order, so the result is that of one pass over
// every point whatever the number of threads:
// - with Decimate, the points kept by TRtPixelDecimator (broken before each of
//   Breaks), else every point;
// - with Places, the symbol places: each point inside Rect once per run of
//   its pixel (TRtSymbolDedup), in index order.
// NaN points are left out. Reads the vectors only: callers keep them unchanged
// while it runs.
struct TRtPointMapping {
    const TRtCustomRealVector* X = nullptr;
    const TRtCustomRealVector* Y = nullptr;
    int First = 0;
    int Last = -1;
    const TRtPixelMap* MapX = nullptr;
    const TRtPixelMap* MapY = nullptr;
    // X never decreases over First..Last: its pixel is found a column at a
    // time instead of point by point.
    bool OrderedX = false;
    bool Decimate = true;
    bool Places = false;
    QRect Rect;
    // Sorted indexes the line is broken before (TRtPixelDecimator::Break);
    // none: one unbroken line.
    const std::vector<int>* Breaks = nullptr;

    // Points of one piece.
    static constexpr int kPiecePoints = 1 << 16;

    void Run(TRtPointVector& points, TRtIntegerVector& indexes, std::vector<QPoint>& places) const;
};

} // namespace qlx
