// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the print module (Qt Print Support: the printer dialog and the printers) offers
// the program. Loaded on the first print, so that a start does not load the printing
// libraries.
//
// Threads: main thread only.

#include <QObject>
#include <QString>
#include <QtPlugin>

#include <functional>

class QDialog;
class QPagedPaintDevice;
class QWidget;

namespace qlx {

class IPrintModule {
public:
    virtual ~IPrintModule() = default;
    // Asks for a printer in the dialog (shown through `exec`, which answers the dialog's
    // result) and hands the chosen printer, named `title`, to `print`; false when
    // cancelled.
    virtual bool PrintWithDialog(QWidget* parent, const QString& title, const std::function<int(QDialog&)>& exec,
                                 const std::function<void(QPagedPaintDevice&)>& print) = 0;
};

// The print module, loaded on the first call; nullptr, and the message saying so in
// *why, when it cannot be.
IPrintModule* PrintModule(QString* why);

} // namespace qlx

#define QLX_PRINT_MODULE_IID "org.qlx.PrintModule/1"
Q_DECLARE_INTERFACE(qlx::IPrintModule, QLX_PRINT_MODULE_IID)
