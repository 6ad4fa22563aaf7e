#include "uPackageActions.h"

#include "TExperimentPackage.h"
#include "ui/TfMain.h"

namespace qlx {

void InstallExperimentPackage()
{
    TfMain::SetPackageOpener([](TfMain& main, const QString& path) { return OpenPackageFile(main, path); });
}

} // namespace qlx
