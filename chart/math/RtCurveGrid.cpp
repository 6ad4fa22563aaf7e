// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtCurveGrid.h"

#include "RtMessages.h"

#include <algorithm>
#include <cmath>

namespace qlx {

TRtRealArray CurveGridX(double start, double stop, int pixelSpan, bool logAxis)
{
    TRtRealArray grid;
    if (logAxis) {
        // std::log would give NaN or -inf here without a word.
        if (!(start > 0) || !(stop > 0))
            throw EMathError("Invalid floating point operation");
        start = std::log(start);
        stop = std::log(stop);
    }
    if (!std::isfinite(start) || !std::isfinite(stop) || start > stop)
        return grid;
    const int n = std::max(pixelSpan, 0) + 1;
    const double step = (stop - start) / n;
    // The walk is bounded by count as well as by the end, so a zero step (or one
    // lost below the resolution of start) cannot loop.
    double x = start;
    for (int i = 0; i <= n && x <= stop; ++i) {
        grid.push_back(logAxis ? std::exp(x) : x);
        if (step == 0)
            break;
        x += step;
    }
    return grid;
}

} // namespace qlx
