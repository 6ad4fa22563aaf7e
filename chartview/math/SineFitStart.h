// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "uAmoeba.h"

#include <vector>

namespace qlx {

// Five start vertices (k0, k1, k2, k3) for the simplex fit of
// y = k0·sin(k1·x + k2) + k3 (cosine: k0·cos(k1·x + k2) + k3), taken from the
// data: offset and amplitude from the range, the period from the crossings of
// the mid-line (fallbackPeriod when there are fewer than two), refined together
// with the phase by linear least squares. The same data always give the same
// vertices.
matrx2 SineFitStartSimplex(const std::vector<double>& x, const std::vector<double>& y, double fallbackPeriod,
                           bool cosine);

} // namespace qlx
