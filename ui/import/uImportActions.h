#pragma once

namespace qlx {

// Lets the start window import stored-data files (its Import action and recent entries).
void InstallStoredDataImport();

} // namespace qlx
