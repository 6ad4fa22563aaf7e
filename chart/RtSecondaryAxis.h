// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace qlx {

class TRtAxis;
class TRtCalculatedSeries;
class TRtSeries;
class TRange;

// The vertical axis a derivative or integral is drawn against, chosen once the
// series has its parent's X axis: the parent's own Y axis on a graph with its
// origin at zero, else another vertical axis of that graph among the components
// of firstOwner, then of the owner of the parent's X axis, else a new right-hand
// axis "SecondaryAxis<n>" owned by the series' owner (recorded for undo when
// recordUndo). Returns the axis and whether it was a slave axis before; it is a
// slave no more.
TRtAxis* AssignSecondaryAxis(TRtCalculatedSeries* series, QObject* firstOwner, bool recordUndo, bool& wasSlave);

// Widens range over the points first..last of series that count for its Y range.
void WidenYRange(const TRtSeries& series, int first, int last, const TRange& range);

} // namespace qlx
