#include "uAcquireParking.h"

#include "TAcquireThreadControl.h"

namespace qlx {

namespace {
TAcquireThread* threadOf(IAcquireControl* control)
{
    auto* real = dynamic_cast<TAcquireThreadControl*>(control);
    return real ? &real->Thread() : nullptr;
}
} // namespace

bool WaitAcquisitionParked(IAcquireControl* control, std::chrono::milliseconds timeout)
{
    TAcquireThread* thread = threadOf(control);
    return !thread || thread->WaitParked(timeout);
}

bool AcquisitionParked(IAcquireControl* control)
{
    TAcquireThread* thread = threadOf(control);
    return !thread || thread->Parked();
}

QString AcquisitionError(IAcquireControl* control)
{
    TAcquireThread* thread = threadOf(control);
    return thread ? thread->LastError() : QString();
}

} // namespace qlx
