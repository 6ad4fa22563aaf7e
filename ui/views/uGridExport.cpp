// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uGridExport.h"

#include "TGridModel.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/viewdata/TViewData.h"
#include "engine/workbook/TWorkBook.h"
#include "uXlsxSheets.h"
#include "widgets/IXlsxModule.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace qlx {

int SaveGridAsText(const QString& fileName, const TGridModel& grid)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const int columns = grid.columnCount();
    // The row-number column is the table's fixed column once there are two columns.
    const int first = columns >= 2 ? 1 : 0;
    QByteArray bytes("\xEF\xBB\xBF");
    const int rows = grid.rowCount();
    for (int row = -1; row < rows; ++row) {
        QString line;
        for (int column = first; column < columns; ++column) {
            // A name a spreadsheet would run as a formula goes out as text.
            line += row < 0 ? SpreadsheetText(grid.CellText(row, column)) : grid.CellText(row, column);
            line += u'\t';
        }
        line += QStringLiteral("\r\n");
        bytes += line.toUtf8();
        if (bytes.size() > (1 << 20)) {
            if (file.write(bytes) != bytes.size())
                return -1;
            bytes.clear();
        }
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        return -1;
    return grid.DataRowCount();
}

namespace {

// Every row of the bound columns not yet read, the time in seconds first.
TMergedRows boundRows(TViewData& data)
{
    TMergedRows rows;
    data.GetMergedRows(rows);
    return rows;
}

TMergedRows tableRows(TWorkBook& workbook, const QStringList& keys)
{
    if (keys.isEmpty())
        return {};
    TViewData data(workbook.Columns());
    data.Bind(keys);
    return boundRows(data);
}

TRowFill rowFill(const TMergedRows& rows)
{
    return [&rows](std::size_t begin, std::size_t end, double* out) { rows.Fill(begin, end, out); };
}

QByteArray rowsAsCsv(const TMergedRows& rows, const QStringList& headers, TCsvFormat format)
{
    QByteArray bytes;
    WriteCsvRows(headers, rows.Count(), rows.Width(), rowFill(rows), format, [&](const QByteArray& piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

} // namespace

QByteArray TableAsCsv(TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                      const QStringList& headers, TCsvFormat format)
{
    return rowsAsCsv(tableRows(workbook, keys), QStringList{timeHeader} + headers, format);
}

QByteArray BoundTableAsCsv(TViewData& data, const QString& timeHeader, const QStringList& headers, TCsvFormat format)
{
    return rowsAsCsv(boundRows(data), QStringList{timeHeader} + headers, format);
}

int SaveTableAsCsv(const QString& fileName, TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                   const QStringList& headers, TCsvFormat format)
{
    const TMergedRows rows = tableRows(workbook, keys);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const bool written =
        WriteCsvRows(QStringList{timeHeader} + headers, rows.Count(), rows.Width(), rowFill(rows), format,
                     [&](const QByteArray& piece) { return file.write(piece) == piece.size(); });
    if (!written || !file.commit())
        return -1;
    return static_cast<int>(rows.Count());
}

} // namespace qlx

namespace qlx {

namespace {

qint64 writeXlsx(const QString& fileName, const QStringList& header, const TXlsxRowFill& fill, std::size_t width,
                 std::size_t rows, std::size_t sheetRows, QString* why)
{
    // What a sheet cannot hold is refused, not cut.
    if (sheetRows == 0 || std::min(rows, sheetRows) > kXlsxSheetRows || width > 16384)
        return -1;
    IXlsxModule* module = XlsxModule(why);
    if (!module)
        return -1;
    // Written to a name of its own beside the target, put in its place once whole.
    const QFileInfo target(fileName);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.qlx-XXXXXX.xlsx"));
    if (!temporary.open())
        return -1;
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    temporary.close();
    // A run longer than a sheet goes on over further sheets, each under the same
    // headers, so that no row is left out.
    const std::size_t sheets = std::max<std::size_t>(1, (rows + sheetRows - 1) / sheetRows);
    bool ok = module->WriteHeaderSheets(temporary.fileName(), header, sheets);
    try {
        ok = ok && FillXlsxSheets(temporaryName, fill, width, rows, sheetRows, static_cast<std::size_t>(header.size()));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok || std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary.fileName());
        return -1;
    }
    temporary.setAutoRemove(false);
    return static_cast<qint64>(rows);
}

} // namespace

qint64 WriteXlsxTable(const QString& fileName, const QStringList& header, const double* values, std::size_t width,
                      std::size_t rows, std::size_t sheetRows, QString* why)
{
    if (rows > 0 && !values)
        return -1;
    const TXlsxRowFill fill = [&](std::size_t begin, std::size_t end, double* out) {
        std::copy(values + begin * width, values + end * width, out);
    };
    return writeXlsx(fileName, header, fill, width, rows, sheetRows, why);
}

int SaveTableAsXlsx(const QString& fileName, TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                    const QStringList& headers, std::size_t sheetRows, QString* why)
{
    // The module is loaded before the rows are gathered: without it there is nothing
    // to gather them for.
    if (!XlsxModule(why))
        return -1;
    sheetRows = std::clamp<std::size_t>(sheetRows, 1, kXlsxSheetRows);
    const TMergedRows rows = tableRows(workbook, keys);
    return static_cast<int>(writeXlsx(fileName, QStringList{timeHeader} + headers, rowFill(rows), rows.Width(),
                                      rows.Count(), sheetRows, why));
}

} // namespace qlx
