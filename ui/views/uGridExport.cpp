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

// Every row of the bound columns not yet read, the time in seconds first.
TMDRealArray boundRows(TViewData& data)
{
    TMDRealArray rows;
    data.GetRows(rows);
    // The merger gives time keys in microseconds.
    for (TMDReal& row : rows)
        row[0] /= 1e6;
    return rows;
}

// Every row of the columns, the time in seconds first.
TMDRealArray tableRows(TWorkBook& workbook, const QStringList& keys)
{
    if (keys.isEmpty())
        return {};
    TViewData data(workbook.Columns());
    data.Bind(keys);
    return boundRows(data);
}

} // namespace

QByteArray TableAsCsv(TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                      const QStringList& headers, TCsvFormat format)
{
    return WriteCsvTable(QStringList{timeHeader} + headers, tableRows(workbook, keys), format);
}

QByteArray BoundTableAsCsv(TViewData& data, const QString& timeHeader, const QStringList& headers, TCsvFormat format)
{
    return WriteCsvTable(QStringList{timeHeader} + headers, boundRows(data), format);
}

int SaveTableAsCsv(const QString& fileName, TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                   const QStringList& headers, TCsvFormat format)
{
    const TMDRealArray rows = tableRows(workbook, keys);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const QByteArray bytes = WriteCsvTable(QStringList{timeHeader} + headers, rows, format);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return -1;
    return static_cast<int>(rows.size());
}

} // namespace qlx

namespace qlx {

int SaveTableAsXlsx(const QString& fileName, TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                    const QStringList& headers)
{
    // The sheet's own limit, the header row included.
    constexpr std::size_t kMaxSheetRows = 1048575;
    const TMDRealArray rows = tableRows(workbook, keys);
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
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    const QStringList header = QStringList{timeHeader} + headers;
    bool ok = sheet != nullptr;
    for (qsizetype c = 0; ok && c < header.size(); ++c) {
        const QByteArray text = header[c].toUtf8();
        ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), text.constData(), bold) == LXW_NO_ERROR;
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             std::max(10.0, header[c].size() * 1.6), nullptr);
    }
    if (ok)
        worksheet_freeze_panes(sheet, 1, 0);
    const std::size_t written = std::min(rows.size(), kMaxSheetRows);
    for (std::size_t r = 0; ok && r < written; ++r) {
        const TMDReal& row = rows[r];
        for (std::size_t c = 0; ok && c < row.size(); ++c) {
            if (!std::isfinite(row[c]))
                continue;
            ok = worksheet_write_number(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), row[c],
                                        nullptr) == LXW_NO_ERROR;
        }
    }
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (!ok || std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary.fileName());
        return -1;
    }
    temporary.setAutoRemove(false);
    return static_cast<int>(written);
}

} // namespace qlx
