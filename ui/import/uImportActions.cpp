#include "uImportActions.h"

#include "TStoredDataImport.h"
#include "uMain.h"

namespace qlx {

void InstallStoredDataImport()
{
    TfMain::SetStoredDataImporter([](TfMain& main, const QString& path) { return ImportDataFile(main, path); });
}

} // namespace qlx
