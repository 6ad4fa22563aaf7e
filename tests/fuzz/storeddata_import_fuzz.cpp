// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The import of a stored run: the input is the text of a ".zqv" file, imported by the
// start window's own import command, which reads and checks it, closes the open
// experiment and builds a fresh experiment window offscreen whose workbook columns
// hold its rows.
#include "tests/fuzz/support/FuzzApp.h"

#include "ui/TfMain.h"
#include "ui/import/uImportActions.h"

#include <cstdint>
#include <cstdlib>

using namespace qlx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TfMain& main = []() -> TfMain& {
        InstallStoredDataImport();
        return qlxfuzz::StartWindow();
    }();
    static const QString file = qlxfuzz::FuzzApp().root.path() + QStringLiteral("/run.zqv");
    qlxfuzz::WriteInput(file, data, size);
    main.ImportDataFile(file);
    qlxfuzz::Pump();
    return 0;
}
