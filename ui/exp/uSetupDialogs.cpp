// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uSetupDialogs.h"

#include "engine/acquisition/ISensorLibrary.h"
#include "engine/acquisition/TFilter.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/sensors/TSensorLibraryAdapter.h"
#include "engine/startup/TAppObjects.h"
#include "engine/startup/uDerivedVariables.h"
#include "ui/dialogs/TFrmGdmAB.h"
#include "ui/dialogs/TFrmGdmConfig.h"
#include "ui/dialogs/TFrmTriggerEdit.h"
#include "ui/dialogs/TFrmZDConfig.h"
#include "widgets/uSeams.h"

#include <QApplication>

#include <memory>

namespace qlx {

namespace {

TDllSensorLibrary ProgramSensors()
{
    // A wrapper over App().SensorDll is built on each call, so the pointer is read when a dialog
    // opens.
    return TDllSensorLibrary(App().SensorDll.get());
}

} // namespace

bool RunTriggerDialog(QWidget* parent)
{
    TAppObjects& app = App();
    // Without a global filter, the dialog is not shown and false is returned.
    if (!app.GlobalFilter)
        return false;
    const TDllSensorLibrary sensors = ProgramSensors();
    TFrmTriggerEdit dialog(*app.GlobalFilter, sensors, parent);
    return ExecModal(dialog) == QDialog::Accepted;
}

bool RunPhotogateWizard(QWidget* parent)
{
    TAppObjects& app = App();
    if (!app.GlobalFilter)
        return false;
    const TDllSensorLibrary sensors = ProgramSensors();
    // The manager is fresh. On Cancel it is destroyed at return, and the global one stays as it
    // was.
    auto manager = std::make_unique<TGDMManager>(app.SensorAdapter.get());
    InstallGdmGateChooser(*manager);
    TFrmGdmConfig wizard(*manager, *app.GlobalFilter, sensors, parent);
    if (ExecModal(wizard) != QDialog::Accepted)
        return false;
    app.GdmManager = std::move(manager);
    // The old photogate variables are cleared before the new manager's are registered, so those of
    // the replaced set-up do not stay beside them.
    ClearDerivedVariables(kDerivedPhotogate);
    RegisterPhotogateVariables();
    return true;
}

void InstallGdmGateChooser(TGDMManager& manager)
{
    // The active window is looked up when the manager asks, not when the chooser is installed.
    // Choose fills gateA and gateB through the references.
    manager.SetGateChooser([](int& gateA, int& gateB) {
        const TDllSensorLibrary sensors = ProgramSensors();
        return TFrmGdmAB::Choose(sensors, QApplication::activeWindow(), gateA, gateB);
    });
}

bool RunRotationDialog(QWidget* parent)
{
    // There is no filter check here, because the rotation dialog does not take the global filter.
    TAppObjects& app = App();
    const TDllSensorLibrary sensors = ProgramSensors();
    auto manager = std::make_unique<TZDManager>(app.SensorAdapter.get());
    TFrmZDConfig dialog(*manager, sensors, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    app.ZdManager = std::move(manager);
    ClearDerivedVariables(kDerivedRotation);
    RegisterRotationVariables();
    return true;
}

} // namespace qlx
