// Where the workbook meets the program-wide acquisition objects: the acquisition
// thread it owns and the sample filter it saves.

#include "IAcquireControl.h"
#include "uAppXML.h"

#include <memory>

namespace qlx {

std::unique_ptr<IAcquireControl> CreateDefaultAcquisition()
{
    return nullptr;
}

IXmlStorable* GlobalFilterStorable()
{
    return nullptr;
}

} // namespace qlx
