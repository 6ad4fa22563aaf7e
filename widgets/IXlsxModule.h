// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the spreadsheet module (libxlsxwriter: Excel workbooks) offers the program.
// Loaded on the first export to Excel, so that a start does not load the library and
// its zip and crypto libraries.
//
// Threads: loaded on the main thread; WriteTable runs on any thread, one call per file
// at a time.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <cstddef>

namespace qlx {

class IXlsxModule {
public:
    virtual ~IXlsxModule() = default;
    // Writes `header` (bold, kept in view) in the first row of a sheet and below it
    // `rows` rows of `width` values each, laid end to end in `values`, as numbers (no
    // cell for a value that is not finite). A sheet holds at most `sheetRows` rows below
    // its header: the rest goes on over further sheets, each with the header. Written
    // through a temporary file beside `fileName`, put in its place once whole. Answers
    // the number of rows written, or -1.
    virtual qint64 WriteTable(const QString& fileName, const QStringList& header, const double* values,
                              std::size_t width, std::size_t rows, std::size_t sheetRows) = 0;
};

// The spreadsheet module, loaded on the first call; nullptr, and the message saying
// so in *why, when it cannot be.
IXlsxModule* XlsxModule(QString* why);

} // namespace qlx

#define QLX_XLSX_MODULE_IID "org.qlx.XlsxModule/1"
Q_DECLARE_INTERFACE(qlx::IXlsxModule, QLX_XLSX_MODULE_IID)
