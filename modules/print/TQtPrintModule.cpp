// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TQtPrintModule.h"

#include <QPrintDialog>
#include <QPrinter>

namespace qlx {

// Uses a high-resolution printer named after title. The caller runs the dialog through exec and so
// decides how it is shown. print runs only when the dialog is accepted, and must finish before
// return, since the printer lives only in this call.
bool TQtPrintModule::PrintWithDialog(QWidget* parent, const QString& title, const std::function<int(QDialog&)>& exec,
                                     const std::function<void(QPagedPaintDevice&)>& print)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    if (exec(dialog) != QDialog::Accepted)
        return false;
    print(printer);
    return true;
}

} // namespace qlx
