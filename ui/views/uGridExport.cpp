// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uGridExport.h"

#include "TGridModel.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/viewdata/TViewData.h"
#include "engine/workbook/TWorkBook.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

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
                    const QStringList& headers, std::size_t sheetRows)
{
    sheetRows = std::clamp<std::size_t>(sheetRows, 1, kXlsxSheetRows);
    const TTableRows rows = tableRows(workbook, keys);
    const QFileInfo target(fileName);
    // The library writes to a name of its own: a file beside the target, put in its
    // place once whole.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.qlx-XXXXXX.xlsx"));
    if (!temporary.open())
        return -1;
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    temporary.close();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray temporaryDir = QFile::encodeName(target.absolutePath());
    options.tmpdir = const_cast<char*>(temporaryDir.constData());
    lxw_workbook* book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book)
        return -1;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    const QStringList header = QStringList{timeHeader} + headers;
    // A run longer than a sheet goes on over further sheets, each under the same
    // headers, so that no row is left out.
    bool ok = true;
    std::size_t written = 0;
    do {
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        ok = sheet != nullptr;
        for (qsizetype c = 0; ok && c < header.size(); ++c) {
            const QByteArray text = header[c].toUtf8();
            ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), text.constData(), bold) == LXW_NO_ERROR;
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::max(10.0, header[c].size() * 1.6), nullptr);
        }
        if (ok)
            worksheet_freeze_panes(sheet, 1, 0);
        const std::size_t end = std::min(rows.Count(), written + sheetRows);
        for (std::size_t r = written; ok && r < end; ++r) {
            const double* row = rows.Row(r);
            const auto sheetRow = static_cast<lxw_row_t>(r - written + 1);
            for (std::size_t c = 0; ok && c < rows.Width; ++c) {
                if (!std::isfinite(row[c]))
                    continue;
                ok =
                    worksheet_write_number(sheet, sheetRow, static_cast<lxw_col_t>(c), row[c], nullptr) == LXW_NO_ERROR;
            }
        }
        written = end;
    } while (ok && written < rows.Count());
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (!ok || std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary.fileName());
        return -1;
    }
    temporary.setAutoRemove(false);
    return static_cast<int>(written);
}

} // namespace qlx
