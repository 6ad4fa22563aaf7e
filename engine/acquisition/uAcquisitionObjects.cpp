// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uAcquisitionObjects.h"

#include "ISensorLibrary.h"
#include "TFilter.h"
#include "engine/calc/TGDMManager.h"
#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TCalibrationLinkAdapter.h"
#include "engine/startup/TAppObjects.h"

namespace qlx {

std::unique_ptr<TFilter> CreateProgramFilter(TGlobals& globals, TAppObjects& app)
{
    TFilterContext context;
    context.Settings = &globals;
    context.Slots = &globals.SensorSlots;
    // Each call builds its own TDllSensorLibrary over app.SensorDll for the filter.
    context.Sensors = std::make_shared<TDllSensorLibrary>(app.SensorDll.get());
    context.Link = app.LinkObject.get();
    // The lambda captures the application objects rather than the photogate manager, so each call
    // reads whichever GdmManager app holds then, or answers 0 without one. This needs app to
    // outlive the filter.
    TAppObjects* objects = &app;
    context.TriggerSocket = [objects] { return objects->GdmManager ? objects->GdmManager->TriggerSocket() : 0; };
    return std::make_unique<TFilter>(std::move(context));
}

TAcquireThread::TCollaborators ProgramAcquireCollaborators(TGlobals& globals, TAppObjects& app)
{
    TAcquireThread::TCollaborators c;
    c.Link = app.LinkObject.get();
    c.Parser = app.LinkParser.get();
    // A separate library wrapper over the same DLL is built for the thread.
    c.Sensors = std::make_shared<TDllSensorLibrary>(app.SensorDll.get());
    // The thread's filter is whatever app.GlobalFilter holds when this runs, so the filter must be
    // created and stored there first.
    c.Filter = app.GlobalFilter.get();
    c.Pool = &globals.DataPoolGlobal;
    c.Slots = &globals.SensorSlots;
    c.VarNames = app.VarNamesManager.get();
    c.Settings = &globals;
    c.CalibrationLink = app.CalibrationLink.get();
    return c;
}

} // namespace qlx
