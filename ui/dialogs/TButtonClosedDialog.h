// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

namespace qlx {

// A set-up dialog that closes only through its own buttons: Escape and the window
// manager's close request are ignored unless a button has allowed the close.
class TButtonClosedDialog : public QDialog {
    Q_OBJECT

public:
    explicit TButtonClosedDialog(QWidget* parent = nullptr);

    void reject() override;

protected:
    // Button handlers close through these.
    void closeWith(int result);
    void closeEvent(QCloseEvent* event) override;

    bool m_mayClose = false;
};

} // namespace qlx
