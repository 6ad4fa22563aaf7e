// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The print module: the printer dialog and the printers on Qt Print Support. Built as
// a plug-in the program loads on the first print.

#include "widgets/IPrintModule.h"

namespace qlx {

class TQtPrintModule : public QObject, public IPrintModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QLX_PRINT_MODULE_IID)
    Q_INTERFACES(qlx::IPrintModule)
public:
    bool PrintWithDialog(QWidget* parent, const QString& title, const std::function<int(QDialog&)>& exec,
                         const std::function<void(QPagedPaintDevice&)>& print) override;
};

} // namespace qlx
