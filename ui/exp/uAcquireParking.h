#pragma once

// What the experiment window needs of the acquisition thread beyond IAcquireControl:
// waiting until it has parked after a stop request (so the main thread may use the
// link), and the error that ended a run. Kept here until the interface carries them.

#include <QString>

#include <chrono>

namespace qlx {

class IAcquireControl;

// True when parked (or there is no thread); false after the timeout.
bool WaitAcquisitionParked(IAcquireControl* control, std::chrono::milliseconds timeout);
bool AcquisitionParked(IAcquireControl* control);
// The message of an exception that ended the current run, empty when none did.
QString AcquisitionError(IAcquireControl* control);

} // namespace qlx
