// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Straightening a line: a new calculated column from a transform of the line's x
// or y (x², 1/x, 1/x², √x, ln x, log10 x or any formula), its unit worked out from
// the formula, to be plotted with its straight-line fit. Main thread only.

#include "chartview/math/uFormulaUnit.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qlx {

// What the dialog is given about the line and the workbook.
struct TStraightenSource {
    QString XName, XVar, XUnit; // XVar empty: x is no column (time, index)
    QString YName, YVar, YUnit;
    // Every column's variable with its unit and a value from its data.
    std::vector<TUnitVariable> Variables;
    QStringList TakenVarNames;
};

class TFrmStraighten : public QDialog {
    Q_OBJECT
public:
    explicit TFrmStraighten(TStraightenSource source, QWidget* parent = nullptr);

    // The transforms offered, in order; the last is a formula of the user's.
    enum TTransform { tSquare, tInverse, tInverseSquare, tRoot, tLn, tLog10, tFormula };

    QRadioButton* rbY;
    QRadioButton* rbX;
    QComboBox* cbTransform;
    QLineEdit* edFormula;
    QLineEdit* edName;
    QLineEdit* edVarName;
    QLineEdit* edUnit;
    QLabel* lblUnitNote;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void SetTransform(int transform, bool ofX);
    bool TransformsX() const;
    QString Formula() const;
    QString ColumnName() const;
    QString VarName() const;
    QString Unit() const;
    // OK: closes when the column can be made, else says why and stays open.
    void OkClick();

private:
    void Suggest();
    void FormulaEdited();
    void WorkOutUnit();

    TStraightenSource m_source;
};

} // namespace qlx
