// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Sampling with a typed value, set up once before the run: the value's name and its
// unit ("V", "mL"). Afterwards every kept sample asks for the value.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qlx {

class TFrmTypedSampling : public QDialog {
    Q_OBJECT

public:
    // `name` and `unit`: what the mode was last set up with, if ever.
    TFrmTypedSampling(const QString& name, const QString& unit, bool active, QWidget* parent = nullptr);

    QLineEdit* edtName;
    QLineEdit* edtUnit;
    QPushButton* btnOK;
    // Back to the plain single sample; the typed values stay in their column.
    QPushButton* btnOff;
    QPushButton* btnCancel;

    // Accepted with OK: the mode is on; with btnOff: it goes off.
    bool TurnedOff() const { return m_off; }

    // The caption of the sampling button while the mode is on.
    static QString KeepCaption();
    static QString ButtonCaption();

private:
    void okClicked();
    bool m_off = false;
};

} // namespace qlx
