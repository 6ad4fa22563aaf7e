// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The calculator quantities in the sensor-slot table: after a photogate or rotation
// dialog ends with OK, or a package is opened, the managers' derived variables are put
// into their slots, so that the data-handling thread makes columns for them.

namespace qlx {

struct TSensorIndicator;

// Which derived slots ClearDerivedVariables empties.
enum TDerivedKind : int {
    kDerivedPhotogate = 0,    // slots 7..30
    kDerivedRotation = 1,     // slots 31..54
    kDerivedAcceleration = 2, // slots 55..78
    kDerivedAll = 3,          // slots 7..78
};

// Each takes the derived variables of the current manager (App().GdmManager,
// ZdManager, JsdManager); when there are any, waits 300 ms for queued work, then
// under the slot table's write lock marks the slots changed and fills one slot per
// variable: the calculator's sensor ID, caption, variable name and unit, every
// other text cleared. A variable whose slot lies outside its kind's range is
// skipped. Without a manager nothing happens.
void RegisterPhotogateVariables();
void RegisterRotationVariables();
void RegisterAccelerationVariables();

// Under the write lock: marks the slots changed and empties the slots of `kind`
// (TDerivedKind); any other kind clears nothing.
void ClearDerivedVariables(int kind);

} // namespace qlx
