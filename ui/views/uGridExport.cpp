// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uGridExport.h"

#include "TGridModel.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/viewdata/TViewData.h"
#include "engine/workbook/TWorkBook.h"
#include "widgets/IXlsxModule.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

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

// Every row of the columns laid end to end, the time in seconds first.
struct TTableRows {
    std::vector<double> Values;
    std::size_t Width = 0;
    std::size_t Count() const { return Width ? Values.size() / Width : 0; }
    const double* Row(std::size_t r) const { return Values.data() + r * Width; }
};

// Every row of the bound columns not yet read.
TTableRows boundRows(TViewData& data)
{
    TTableRows rows;
    data.GetFlatRows(rows.Values);
    rows.Width = static_cast<std::size_t>(data.Width());
    // The merger gives time keys in microseconds.
    for (std::size_t r = 0; r < rows.Count(); ++r)
        rows.Values[r * rows.Width] /= 1e6;
    return rows;
}

TTableRows tableRows(TWorkBook& workbook, const QStringList& keys)
{
    if (keys.isEmpty())
        return {};
    TViewData data(workbook.Columns());
    data.Bind(keys);
    return boundRows(data);
}

QByteArray rowsAsCsv(const TTableRows& rows, const QStringList& headers, TCsvFormat format)
{
    QByteArray bytes;
    WriteCsvRows(headers, rows.Values, rows.Width, format, [&](const QByteArray& piece) {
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
    const TTableRows rows = tableRows(workbook, keys);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const bool written = WriteCsvRows(QStringList{timeHeader} + headers, rows.Values, rows.Width, format,
                                      [&](const QByteArray& piece) { return file.write(piece) == piece.size(); });
    if (!written || !file.commit())
        return -1;
    return static_cast<int>(rows.Count());
}

} // namespace qlx

namespace qlx {

int SaveTableAsXlsx(const QString& fileName, TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                    const QStringList& headers, std::size_t sheetRows, QString* why)
{
    IXlsxModule* module = XlsxModule(why);
    if (!module)
        return -1;
    sheetRows = std::clamp<std::size_t>(sheetRows, 1, kXlsxSheetRows);
    const TTableRows rows = tableRows(workbook, keys);
    const qint64 written = module->WriteTable(fileName, QStringList{timeHeader} + headers, rows.Values.data(),
                                              rows.Width, rows.Count(), sheetRows);
    return static_cast<int>(written);
}

} // namespace qlx
