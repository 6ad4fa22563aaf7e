#include "uSetupDialogs.h"

#include "ISensorLibrary.h"
#include "TFilter.h"
#include "TFrmGdmAB.h"
#include "TFrmGdmConfig.h"
#include "TFrmTriggerEdit.h"
#include "TFrmZDConfig.h"
#include "uAppObjects.h"
#include "uDerivedVariables.h"
#include "uGDMManage.h"
#include "uSeams.h"
#include "uSensorAdapters.h"
#include "uZDManager.h"

#include <QApplication>

#include <memory>

namespace qlx {

namespace {

TDllSensorLibrary ProgramSensors()
{
    return TDllSensorLibrary(App().SensorDll.get());
}

} // namespace

bool RunTriggerDialog(QWidget* parent)
{
    TAppObjects& app = App();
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
    auto manager = std::make_unique<TGDMManager>(app.SensorAdapter.get());
    InstallGdmGateChooser(*manager);
    TFrmGdmConfig wizard(*manager, *app.GlobalFilter, sensors, parent);
    if (ExecModal(wizard) != QDialog::Accepted)
        return false;
    app.GdmManager = std::move(manager);
    ClearDerivedVariables(kDerivedPhotogate);
    RegisterPhotogateVariables();
    return true;
}

void InstallGdmGateChooser(TGDMManager& manager)
{
    manager.SetGateChooser([](int& gateA, int& gateB) {
        const TDllSensorLibrary sensors = ProgramSensors();
        return TFrmGdmAB::Choose(sensors, QApplication::activeWindow(), gateA, gateB);
    });
}

bool RunRotationDialog(QWidget* parent)
{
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
