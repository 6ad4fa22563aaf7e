// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtHelpers.h"

namespace qlx {

// The X values at which a calculated curve is sampled: about one per pixel over
// start..stop (pixelSpan pixels), both ends included when the arithmetic allows,
// never more than pixelSpan + 2 values. A zero step (start = stop) gives the one
// value start. On a logarithmic axis the walk runs over ln X; a non-positive end
// there raises EMathError.
TRtRealArray CurveGridX(double start, double stop, int pixelSpan, bool logAxis);

} // namespace qlx
