// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmGridCol.h"

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/dialogs/uDecimals.h"
#include "ui/dialogs/uNumberText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qlx {

// The workbook is held by reference, so it must outlive the dialog, because CheckInput asks it
// whether a variable name is already taken.
TFrmGridCol::TFrmGridCol(const TWorkBook& workbook, QWidget* parent)
    : QDialog(parent)
    , m_workbook(workbook)
{
    setObjectName(QStringLiteral("FrmGridCol"));
    setWindowTitle(LangTexts().UDataGridAddColumnCaption);
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("edtUnit"));
    m_unit->setEditable(true);
    m_unit->addItems(StandardUnitTexts());
    // With no index and empty edit text, the unit starts blank rather than as the first standard
    // unit. Info then gives an empty UnitLocal unless one is picked or typed.
    m_unit->setCurrentIndex(-1);
    m_unit->setEditText(QString());
    m_varName = new QLineEdit(this);
    m_varName->setObjectName(QStringLiteral("edtVarName"));
    m_decimals = new QComboBox(this);
    m_decimals->setObjectName(QStringLiteral("cbDecimalPlaces"));
    m_decimals->addItems(DecimalChoices());
    // Info turns the chosen index, not its text, into the format string through FormatOfDecimals.
    m_decimals->setCurrentIndex(4);
    form->addRow(tr("名称"), m_name);
    form->addRow(tr("单位"), m_unit);
    form->addRow(tr("变量名"), m_varName);
    form->addRow(LangTexts().UDecimalPlaces, m_decimals);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton* cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    form->addRow(buttons);
    // OK goes to the overridden accept, so it closes only after CheckInput passes; Cancel closes
    // directly.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmGridCol::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TColumnInfo TFrmGridCol::Info() const
{
    TColumnInfo info;
    info.Type = kColumnTypeCalculated;
    info.Sensorid = 0;
    info.Name = m_name->text().trimmed();
    info.UnitLocal = m_unit->currentText().trimmed();
    // The name is stored in upper case, the same form CheckInput tests against the workbook and
    // the formula rule. For example, " vx " becomes "VX".
    info.VarName = m_varName->text().toUpper().trimmed();
    info.FormatStr = FormatOfDecimals(m_decimals->currentIndex());
    info.SyncVarName = QStringLiteral("EDITED");
    return info;
}

bool TFrmGridCol::CheckInput()
{
    // The name is trimmed but keeps its case here: only the existence and formula checks use the
    // upper-case form, while CheckVarNameNotNumber sees it as typed.
    const QString varName = m_varName->text().trimmed();
    if (varName.isEmpty()) {
        ShowError(LangTexts().UDataSaveToColumn_Varname);
        return false;
    }
    // The checks run in this order: empty variable name, taken name, empty name, number rule,
    // formula rule. Only the first failure is reported.
    if (m_workbook.ColumnExists(varName.toUpper())) {
        ShowError(LangTexts().UDataSaveToColumn_VarnameExist);
        return false;
    }
    if (m_name->text().trimmed().isEmpty()) {
        ShowError(LangTexts().UDataSaveToColumn_name);
        return false;
    }
    QString message;
    if (!CheckVarNameNotNumber(varName, message)) {
        ShowError(message);
        return false;
    }
    // A name no formula could read would make a column nothing can use.
    if (!IsFormulaVarName(varName.toUpper())) {
        ShowError(VarNameRuleText());
        return false;
    }
    return true;
}

void TFrmGridCol::accept()
{
    // On a failed check the error box has already been shown and the dialog stays open with its
    // input kept.
    if (CheckInput())
        QDialog::accept();
}

} // namespace qlx
