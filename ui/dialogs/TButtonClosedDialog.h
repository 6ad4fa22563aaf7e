// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

namespace qlx {

// A set-up dialog that closes only through its own buttons, so that nothing leaves it
// half-applied: the window manager's close request is ignored, and Escape does what
// the dialog's cancel button does.
class TButtonClosedDialog : public QDialog {
    Q_OBJECT

public:
    explicit TButtonClosedDialog(QWidget* parent = nullptr);

    void reject() override;

protected:
    // Button handlers close through these.
    void closeWith(int result);
    void closeEvent(QCloseEvent* event) override;
    // What Escape does: the dialog's own cancel.
    virtual void cancelRequested() { }

    bool m_mayClose = false;
};

} // namespace qlx
