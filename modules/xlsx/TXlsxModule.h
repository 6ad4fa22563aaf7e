// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The spreadsheet module: Excel workbooks on libxlsxwriter. Built as a plug-in the
// program loads on the first export to Excel. It writes the workbook with the sheets'
// headers; the program puts the rows in.

#include "widgets/IXlsxModule.h"

namespace qlx {

class TXlsxModule : public QObject, public IXlsxModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QLX_XLSX_MODULE_IID)
    Q_INTERFACES(qlx::IXlsxModule)
public:
    bool WriteHeaderSheets(const QString& fileName, const QStringList& header, std::size_t sheets) override;
};

} // namespace qlx
