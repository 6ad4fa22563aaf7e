// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TButtonClosedDialog.h"

#include <QCloseEvent>

namespace qlx {

// With CustomizeWindowHint and only WindowTitleHint added, the title bar offers no close button,
// so the user can close the dialog only through its own buttons or Escape.
TButtonClosedDialog::TButtonClosedDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
}

void TButtonClosedDialog::reject()
{
    // Escape ends up here: outside closeWith the call goes to cancelRequested instead of closing.
    if (m_mayClose)
        QDialog::reject();
    else
        cancelRequested();
}

void TButtonClosedDialog::closeWith(int result)
{
    // The flag is raised only while done() runs, so a close or reject that done() itself causes
    // passes closeEvent and reject.
    m_mayClose = true;
    done(result);
    m_mayClose = false;
}

void TButtonClosedDialog::closeEvent(QCloseEvent* event)
{
    if (m_mayClose)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace qlx
