// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

#include "engine/storeddata/TCsvTable.h"

namespace qlx {

class TGridModel;
class TViewData;
class TWorkBook;

// Writes the table as TAB-separated text: the header line, then one line per row;
// every cell but the row number is followed by a TAB, lines end in CR LF. UTF-8 with
// a byte-order mark, so that a spreadsheet reads the Chinese headers. Written through a temporary file: a failed save
// leaves no half file. Answers the number of data lines written, or -1 on failure.
int SaveGridAsText(const QString& fileName, const TGridModel& grid);

// Writes the columns of `keys` with every row they hold as CSV: the time in seconds
// under `timeHeader`, then each variable under its header, every value at full
// precision ("." as the decimal point unless `format` asks for the comma; an empty
// field where a column has no value at that time). Written through a temporary file.
// Answers the number of rows, or -1.
int SaveTableAsCsv(const QString& fileName, TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                   const QStringList& headers, TCsvFormat format = {});

// The bytes SaveTableAsCsv writes.
QByteArray TableAsCsv(TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                      const QStringList& headers, TCsvFormat format = {});
// The same bytes from columns bound beforehand, every row `data` has not read yet: a
// thread of its own may write them while the window goes on.
QByteArray BoundTableAsCsv(TViewData& data, const QString& timeHeader, const QStringList& headers,
                           TCsvFormat format = {});

// The rows a sheet holds below its header row.
constexpr std::size_t kXlsxSheetRows = 1048575;

// The same table as an Excel workbook (.xlsx): the headers in the first row (bold,
// kept in view), then every row with its values as numbers (no cell where a column
// has no value). A table longer than `sheetRows` goes on over further sheets, each
// with the headers. Written through a temporary file. Answers the number of rows
// written, or -1; when the spreadsheet module cannot be loaded, the message saying
// so is put in *why.
int SaveTableAsXlsx(const QString& fileName, TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                    const QStringList& headers, std::size_t sheetRows = kXlsxSheetRows, QString* why = nullptr);

// The same from `rows` rows of `width` values laid end to end in `values`, under
// `header`: a cell for each finite value. Answers `rows`, or -1 (a sheet of more than
// kXlsxSheetRows rows or 16384 columns is refused).
qint64 WriteXlsxTable(const QString& fileName, const QStringList& header, const double* values, std::size_t width,
                      std::size_t rows, std::size_t sheetRows = kXlsxSheetRows, QString* why = nullptr);

} // namespace qlx
