// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TXlsxModule.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qlx {

qint64 TXlsxModule::WriteTable(const QString& fileName, const QStringList& header, const double* values,
                               std::size_t width, std::size_t rows, std::size_t sheetRows)
{
    if (sheetRows == 0 || (rows > 0 && !values))
        return -1;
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
        const std::size_t end = std::min(rows, written + sheetRows);
        for (std::size_t r = written; ok && r < end; ++r) {
            const double* row = values + r * width;
            const auto sheetRow = static_cast<lxw_row_t>(r - written + 1);
            for (std::size_t c = 0; ok && c < width; ++c) {
                if (!std::isfinite(row[c]))
                    continue;
                ok =
                    worksheet_write_number(sheet, sheetRow, static_cast<lxw_col_t>(c), row[c], nullptr) == LXW_NO_ERROR;
            }
        }
        written = end;
    } while (ok && written < rows);
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    if (!ok || std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary.fileName());
        return -1;
    }
    temporary.setAutoRemove(false);
    return static_cast<qint64>(written);
}

} // namespace qlx
