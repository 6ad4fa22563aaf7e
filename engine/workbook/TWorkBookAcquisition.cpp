// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the workbook meets the program-wide acquisition objects: the acquisition
// thread it owns and the sample filter it saves.

#include "TAcquireThreadControl.h"
#include "engine/acquisition/TFilter.h"
#include "engine/acquisition/uAcquisitionObjects.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uAppXML.h"
#include "engine/startup/TAppObjects.h"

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
