#include "uPackageActions.h"

#include "TExperimentPackage.h"
#include "uMain.h"

namespace qlx {

void InstallExperimentPackage()
{
    TfMain::SetPackageOpener([](TfMainExp& window, const QString& path) { return TExperimentPackage::Of(window).Open(path); });
}

} // namespace qlx
