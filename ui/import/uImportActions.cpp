// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uImportActions.h"

#include "TCsvImport.h"
#include "TStoredDataImport.h"
#include "ui/TfMain.h"

namespace qlx {

void InstallStoredDataImport()
{
    // TfMain's stored-data import then calls ImportDataFile with the window and the path.
    TfMain::SetStoredDataImporter([](TfMain& main, const QString& path) { return ImportDataFile(main, path); });
}

void InstallCsvImport()
{
    // TfMain's CSV import then calls ImportCsvFile in the same way.
    TfMain::SetCsvImporter([](TfMain& main, const QString& path) { return ImportCsvFile(main, path); });
}

} // namespace qlx
