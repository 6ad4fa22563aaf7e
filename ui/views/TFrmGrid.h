// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

namespace qlx {

// The host window of the variable editor ("变量编辑"): the editable data table of
// the temporary view fills it.
class TFrmGrid : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGrid(QWidget* parent = nullptr);
    QWidget* Host() const { return m_host; }

private:
    QWidget* m_host;
};

} // namespace qlx
