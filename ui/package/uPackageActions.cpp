// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uPackageActions.h"

#include "TExperimentPackage.h"
#include "ui/TfMain.h"

namespace qlx {

void InstallExperimentPackage()
{
    TfMain::SetPackageOpener([](TfMain& main, const QString& path) { return OpenPackageFile(main, path); });
}

} // namespace qlx
