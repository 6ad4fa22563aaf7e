// Where the workbook meets the program-wide acquisition objects: the acquisition
// thread it owns and the sample filter it saves.

#include "TAcquireThreadControl.h"
#include "TFilter.h"
#include "uAcquisitionObjects.h"
#include "uAppObjects.h"
#include "uAppXML.h"
#include "uGlobal.h"

#include <memory>

namespace qlx {

std::unique_ptr<IAcquireControl> CreateDefaultAcquisition()
{
    return std::make_unique<TAcquireThreadControl>(ProgramAcquireCollaborators(Globals(), App()));
}

IXmlStorable* GlobalFilterStorable()
{
    return App().GlobalFilter.get();
}

} // namespace qlx
