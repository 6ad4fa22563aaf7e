// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtAutoRange.h"

#include "RtHelpers.h"

#include <cmath>

namespace qlx {

void RtAutoRange(const TRtAxisScale& scale, double& lo, double& hi, bool holdLo, bool holdHi, double margin)
{
    // Non-finite ends or a reversed range leave lo and hi as they are.
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
        return;
    const bool log = scale.Scaling == AxLog || scale.Scaling == AxLogEE;
    if (log) {
        if (!(lo > 0) || !(hi > 0))
            return;
        const double decades = std::log10(hi) - std::log10(lo);
        // The margin is measured in decades. For lo = 1 and hi = 1000 the span is 3 decades, so
        // with margin 0.05 each free end moves by a factor of 10^0.15, about 1.41. An empty span
        // counts as one decade.
        const double pad = std::pow(10.0, margin * (decades > 0 ? decades : 1));
        if (!holdLo)
            lo /= pad;
        if (!holdHi)
            hi *= pad;
        return;
    }
    double span = hi - lo;
    if (!(span > 0))
        span = lo != 0 ? std::abs(lo) : 1;
    const double wantLo = holdLo ? lo : lo - margin * span;
    const double wantHi = holdHi ? hi : hi + margin * span;
    lo = wantLo;
    hi = wantHi;
    if (scale.Scaling == AxDateTime)
        return;
    // The label step depends on the range it is taken over: a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        TRtAxisScale trial = scale;
        trial.AutoTicks = true;
        double a = lo, b = hi;
        trial.PrepareScale(a, b, false);
        const int e = trial.RangeExponent;
        const double part = trial.LabelPart;
        if (!(part > 0))
            return;
        const double nextLo = RoundDownToStep(e, part, wantLo);
        const double nextHi = RoundUpToStep(e, part, wantHi);
        if (!std::isfinite(nextLo) || !std::isfinite(nextHi) || !(nextLo < nextHi))
            return;
        const bool settled = nextLo == lo && nextHi == hi;
        lo = nextLo;
        hi = nextHi;
        if (settled)
            return;
    }
}

} // namespace qlx
