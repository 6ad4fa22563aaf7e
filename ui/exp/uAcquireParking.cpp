// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uAcquireParking.h"

#include "engine/workbook/IAcquireControl.h"

namespace qlx {

bool WaitAcquisitionParked(IAcquireControl* control, std::chrono::milliseconds timeout)
{
    // A null control means there is no acquisition thread, which counts as parked at once without
    // waiting.
    return !control || control->WaitParked(timeout);
}

bool AcquisitionParked(IAcquireControl* control)
{
    return !control || control->Parked();
}

QString AcquisitionError(IAcquireControl* control)
{
    // No control gives an empty error, the same as a run that did not end on its own.
    return control ? control->LastError() : QString();
}

} // namespace qlx
