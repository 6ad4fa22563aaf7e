// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The line chooser: a check list the caller fills and reads after OK.

#include <QDialog>

class QListWidget;

namespace qlx {

class TFrmLineList : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLineList(QWidget* parent = nullptr);
    QListWidget* lbLines;
    // Adds a line with its caller's value (a slot, a view index ...).
    void AddLine(const QString& text, int value, bool checked = false);
    // The values of the ticked lines, in list order.
    QList<int> CheckedValues() const;
    void OkClick();
    void CancelClick();

protected:
    void done(int result) override;

private:
    bool m_mayClose = false;
};

} // namespace qlx
