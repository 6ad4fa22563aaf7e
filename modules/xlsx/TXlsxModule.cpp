// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TXlsxModule.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>

namespace qlx {

bool TXlsxModule::WriteHeaderSheets(const QString& fileName, const QStringList& header, std::size_t sheets)
{
    // Zero sheets, or more header columns than LXW_COL_MAX, fail before any file is created.
    if (sheets == 0 || header.size() > LXW_COL_MAX)
        return false;
    lxw_workbook_options options{};
    // Constant-memory mode writes rows through temporary files. They go in the output file's
    // directory, and the buffer the option points at must live until the workbook is closed.
    options.constant_memory = LXW_TRUE;
    const QByteArray temporaryDir = QFile::encodeName(QFileInfo(fileName).absolutePath());
    options.tmpdir = const_cast<char*>(temporaryDir.constData());
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!book)
        return false;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    bool ok = true;
    for (std::size_t s = 0; ok && s < sheets; ++s) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        ok = sheet != nullptr;
        for (qsizetype c = 0; ok && c < header.size(); ++c) {
            const QByteArray text = header[c].toUtf8();
            ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), text.constData(), bold) == LXW_NO_ERROR;
            // Width is 1.6 per character, with a minimum of 10. A 20-character header gets 32; a
            // 3-character one gets 10.
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::max(10.0, header[c].size() * 1.6), nullptr);
        }
        // Freezes row 0 so the bold header stays visible while scrolling.
        if (ok)
            worksheet_freeze_panes(sheet, 1, 0);
    }
    // The workbook is closed even after a failed write, so it is always freed; either failure
    // gives false.
    return workbook_close(book) == LXW_NO_ERROR && ok;
}

} // namespace qlx
