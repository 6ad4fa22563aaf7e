// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qlx {

// Edits an existing column's name, unit and decimals; the variable is shown only.
class TFrmVariable : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVariable(QWidget* parent = nullptr);

    // `referenceFormat` bounds the decimals offered: "0 (0)" and one more for each
    // character beyond two, up to four decimals.
    void Setup(const QString& varName, const QString& name, const QString& unit, const QString& referenceFormat,
               const QString& currentFormat);
    QString Name() const;
    QString Unit() const;
    // The chosen display format; the current one while the user picked no other.
    QString Format() const;
    bool Accepted() const { return m_accepted; }

    QLineEdit* VarNameEdit() const { return m_varName; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* UnitEdit() const { return m_unit; }
    QComboBox* DecimalsBox() const { return m_decimals; }

    void accept() override;

private:
    QLineEdit* m_varName;
    QLineEdit* m_name;
    QLineEdit* m_unit;
    QComboBox* m_decimals;
    QString m_currentFormat;
    int m_initialIndex = -1;
    bool m_accepted = false;
};

} // namespace qlx
