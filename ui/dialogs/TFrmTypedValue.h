// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Asks for the typed value of the sample just kept. Enter confirms, so a class can
// take its points from the keyboard alone.

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qlx {

class TFrmTypedValue : public QDialog {
    Q_OBJECT

public:
    // `ordinal`: the sample's place in the series, from 1.
    TFrmTypedValue(const QString& name, const QString& unit, int ordinal, QWidget* parent = nullptr);

    QLabel* lblPrompt;
    QLineEdit* edtValue;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The number typed, once accepted.
    std::optional<double> Value() const { return m_value; }

private:
    void okClicked();
    std::optional<double> m_value;
};

} // namespace qlx
