// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/columns/TColumnInfo.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qlx {

class TWorkBook;

// The add-variable dialog of the data table: a user-edited column's name, unit,
// variable and decimals. OK closes only for a usable, new variable name.
class TFrmGridCol : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGridCol(const TWorkBook& workbook, QWidget* parent = nullptr);

    // The column to add: CALCULATED, no formula, sync variable "EDITED".
    TColumnInfo Info() const;
    // Runs the checks in order; the first failing one shows its error box.
    bool CheckInput();

    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* UnitEdit() const { return m_unit; }
    QLineEdit* VarNameEdit() const { return m_varName; }
    QComboBox* DecimalsBox() const { return m_decimals; }

    void accept() override;

private:
    const TWorkBook& m_workbook;
    QLineEdit* m_name;
    QComboBox* m_unit;
    QLineEdit* m_varName;
    QComboBox* m_decimals;
};

} // namespace qlx
