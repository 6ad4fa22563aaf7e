// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtAxisScale.h"

namespace qlx {

// How much of the data's span an automatic range leaves free at each end.
constexpr double kRtAutoMargin = 0.05;

// The range that automatic scaling gives data from lo to hi on an axis of this
// scale: `margin` of the span is added at each end that is not held, then both
// ends go out to the next label of the scale the range gets (an end already on
// one stays), so the data never touch the frame and the outermost ticks carry
// labels. Log and date-time axes only get the margin (in decades on log axes).
void RtAutoRange(const TRtAxisScale& scale, double& lo, double& hi, bool holdLo, bool holdHi,
                 double margin = kRtAutoMargin);

} // namespace qlx
