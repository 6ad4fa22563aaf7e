// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The acquisition thread's parking and run error as the experiment window asks for
// them: a window without a workbook or a workbook without an acquisition counts as
// parked, without error.

#include <QString>

#include <chrono>

namespace qlx {

class IAcquireControl;

// True when parked (or there is no thread); false after the timeout.
bool WaitAcquisitionParked(IAcquireControl* control, std::chrono::milliseconds timeout);
bool AcquisitionParked(IAcquireControl* control);
// Why the current run ended on its own, empty when it did not.
QString AcquisitionError(IAcquireControl* control);

} // namespace qlx
