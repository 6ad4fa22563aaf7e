// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The column dialog: which table column to keep as a new workbook column, its
// name, unit and variable name, and the column whose time keys it shares.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qlx {

class TWorkBook;

class TFrmSaveGridCol : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSaveGridCol(TWorkBook* workbook, QWidget* parent = nullptr);
    QComboBox* cbbGridCols;
    QLineEdit* edtName;
    QComboBox* edtUnit;
    QLineEdit* edtVarName;
    QComboBox* cklColumns;
    void OkClick();

private:
    TWorkBook* m_workbook;
};

} // namespace qlx
