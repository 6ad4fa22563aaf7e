// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A curve drawn freehand turned into a line: what a pupil expects a run to show,
// drawn with the mouse before the run.

#include <vector>

namespace qlx {

struct TStrokePoint {
    double X = 0.0;
    double Y = 0.0;
};

class TPredictionStroke {
public:
    // At most this many points are kept of a stroke, however long it was drawn.
    static constexpr int kMaxPoints = 120;

    void Clear() { m_points.clear(); }
    // A point under the mouse; one equal to the last is passed by (a mouse held
    // still adds nothing), as is a point that is no number.
    void Add(double x, double y);
    const std::vector<TStrokePoint>& Points() const { return m_points; }

    // The stroke as a line y(x): a hand's back-steps are put in order of x, the
    // jitter is taken out by a centred moving average, and the result is sampled
    // at evenly spaced x (kMaxPoints at most) between the stroke's ends. Fewer than
    // two points, or no width in x: nothing.
    std::vector<TStrokePoint> Smoothed() const;

private:
    std::vector<TStrokePoint> m_points;
};

} // namespace qlx
