// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Lines derived from a managed series: the differential line the chart engine
// calculates, and point-by-point copies (plain, X range, derivative, difference,
// FFT spectrum). Copies carry no link to their source. Main thread only.

#include <QString>

#include <cstdint>

namespace qlx {

class TRtAxis;
class TSerieManager;

// A line colour that stands apart from the colours of the lines already in the
// manager's slots (the first of a palette of clearly different colours that no
// line uses; when all are used, the least used).
int DistinctLineColor(const TSerieManager& manager);
// How far apart two line colours look (0 the same, about 765 black and white).
double LineColorDistance(int a, int b);

// Adds a differential line of the data series in `source` over the selection (when
// asked and shown) or the visible X range. False when nothing was added.
bool AddCalculatedLine(TSerieManager& manager, int source, int kind, int& outSlot, bool overSelection);

// The differential line of `source` calculated over from..to (within its data).
bool AddDifferentialLine(TSerieManager& manager, int source, double from, double to, int& outSlot);

// An axis at the right for values of `unit`: the one a line of that unit already
// uses, else a new one; and the axis caption naming a line once.
TRtAxis* UnitAxis(TSerieManager& manager, const QString& unit);
void NameAxis(TRtAxis* axis, const QString& name, const QString& unit);

// Each returns the copy's slot, -1 when the source is not a used data-series slot
// or no slot is free.
int CopySeries(TSerieManager& manager, int slot);
int CopySeriesRange(TSerieManager& manager, int slot, double xFrom, double xTo);
int DerivativeSeries(TSerieManager& manager, int slot);
int DifferenceSeries(TSerieManager& manager, int slot);
int CopyForFFT(TSerieManager& manager, int slot, std::int64_t first, std::int64_t end);
int FFTSeries(TSerieManager& manager, int slot, std::int64_t first, std::int64_t end);

} // namespace qlx
