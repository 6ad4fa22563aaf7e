// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtPixelDecimation.h"

namespace qlx {

// Feeds points first..last of a line whose X never decreases to the decimator
// a pixel column at a time: the column's ends are found by bisection on X and
// its lowest and highest Y come from the Y vector's envelopes, so only a few
// values per column are read. The decimator receives each column's first
// point, its lowest and highest point in index order and its last point, and
// keeps the same pixels it keeps when it is given every point (the points in
// between lie in the same column, within the span of the two extremes).
// Points that map outside the linear range of an axis go one by one.
// False, with nothing fed, when an axis is not linear.
// The last index in lo..end whose X maps to px, given that X[lo] does, for X
// that never decreases and maps by the linear formula over lo..end
// (TRtPixelMap::Monotone). width: how many points the column before held,
// the first guess.
int RtColumnEnd(const double* xs, int lo, int end, int px, int width, const TRtPixelMap& mapX);

bool RtReduceByColumns(TRtCustomRealVector& x, TRtCustomRealVector& y, int first, int last, const TRtPixelMap& mapX,
                       const TRtPixelMap& mapY, TRtPixelDecimator& decimator);

} // namespace qlx
