// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtHelpers.h"

namespace qlx {

// Quicksort of X[Low..High] ascending, moving Y along. Equal X values do not keep
// their order (the merge of equal X that follows depends on exactly this order).
void QuickSortXY(int Low, int High, TRtRealArray& X, TRtRealArray& Y);

// Triangular-window smoothing of Y over X (sorted ascending): each Y becomes the
// mean of its neighbours closer than Range, weighted 1 - distance/Range. Fewer
// than three points raise "Not enough data!"; Range <= 0 or NaN changes nothing.
void SmoothLinear(const TRtRealArray& X, TRtRealArray& Y, double Range);
// The same with the distance measured between lg X; X <= 0 raises EMathError.
void SmoothLog(const TRtRealArray& X, TRtRealArray& Y, double Range);

} // namespace qlx
