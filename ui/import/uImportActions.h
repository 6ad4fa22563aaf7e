// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace qlx {

// Lets the start window import stored-data files (its Import action and recent entries).
void InstallStoredDataImport();
// Lets the start window import CSV tables (its Import CSV action and recent entries).
void InstallCsvImport();

} // namespace qlx
