// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the spreadsheet module (libxlsxwriter: Excel workbooks) offers the program.
// Loaded on the first export to Excel, so that a start does not load the library and
// its zip and crypto libraries.
//
// Threads: loaded on the main thread; WriteHeaderSheets runs on any thread, one call
// per file at a time.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <cstddef>

namespace qlx {

class IXlsxModule {
public:
    virtual ~IXlsxModule() = default;
    // Writes a workbook of `sheets` sheets (at least one) to `fileName`, each with
    // `header` (bold, kept in view) in its first row and nothing below it: every part
    // of the workbook but the rows, which the program puts into the sheets afterwards
    // (ui/views/uXlsxSheets.h). False on failure.
    virtual bool WriteHeaderSheets(const QString& fileName, const QStringList& header, std::size_t sheets) = 0;
};

// The spreadsheet module, loaded on the first call; nullptr, and the message saying
// so in *why, when it cannot be.
IXlsxModule* XlsxModule(QString* why);

} // namespace qlx

#define QLX_XLSX_MODULE_IID "org.qlx.XlsxModule/2"
Q_DECLARE_INTERFACE(qlx::IXlsxModule, QLX_XLSX_MODULE_IID)
