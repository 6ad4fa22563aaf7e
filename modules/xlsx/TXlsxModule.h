// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The spreadsheet module: Excel workbooks on libxlsxwriter. Built as a plug-in the
// program loads on the first export to Excel.

#include "widgets/IXlsxModule.h"

namespace qlx {

class TXlsxModule : public QObject, public IXlsxModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QLX_XLSX_MODULE_IID)
    Q_INTERFACES(qlx::IXlsxModule)
public:
    qint64 WriteTable(const QString& fileName, const QStringList& header, const double* values, std::size_t width,
                      std::size_t rows, std::size_t sheetRows) override;
};

} // namespace qlx
