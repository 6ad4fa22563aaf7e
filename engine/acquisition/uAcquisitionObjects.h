// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The filter and the acquisition thread as the program builds them: over the
// current globals and application objects.

#include "TAcquireThread.h"

#include <memory>

namespace qlx {

class TFilter;
struct TAppObjects;
struct TGlobals;

// The global sample filter over the sensor library, the slot table, the link and
// the photogate manager of `app` (which the filter looks up afresh each time, since
// a new experiment or the photogate wizard replaces it).
std::unique_ptr<TFilter> CreateProgramFilter(TGlobals& globals, TAppObjects& app);

// The acquisition thread's collaborators from the same objects.
TAcquireThread::TCollaborators ProgramAcquireCollaborators(TGlobals& globals, TAppObjects& app);

} // namespace qlx
