// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmSaveGridCol.h"

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/workbook/TWorkBook.h"
#include "uChartDialogLook.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qlx {

// Only the widgets are built here. Nothing in this file fills cbbGridCols or cklColumns, so while
// they hold no items their currentIndex stays -1 and OkClick refuses.
TFrmSaveGridCol::TFrmSaveGridCol(TWorkBook* workbook, QWidget* parent)
    : QDialog(parent)
    , m_workbook(workbook)
{
    setObjectName(QStringLiteral("FrmSaveGridCol"));
    setWindowTitle(tr("列选择"));
    ApplyChartDialogLook(*this);
    setFixedSize(418, 275);
    cbbGridCols = new QComboBox(this);
    cbbGridCols->setObjectName(QStringLiteral("cbbGridCols"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtUnit = new QComboBox(this);
    edtUnit->setObjectName(QStringLiteral("edtUnit"));
    edtUnit->setEditable(true);
    // The standard units are offered but any text may be typed. Index -1 starts the box blank
    // rather than on the first unit.
    edtUnit->addItems(StandardUnitTexts());
    edtUnit->setCurrentIndex(-1);
    edtVarName = new QLineEdit(this);
    edtVarName->setObjectName(QStringLiteral("edtVarName"));
    cklColumns = new QComboBox(this);
    cklColumns->setObjectName(QStringLiteral("cklColumns"));
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("RzBitBtn1"));
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("RzBitBtn2"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("选择需要存的数据列"), this), 0, 0, 1, 2);
    grid->addWidget(cbbGridCols, 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr("名称"), this), 2, 0);
    grid->addWidget(new QLabel(tr("单位"), this), 2, 1);
    grid->addWidget(edtName, 3, 0);
    grid->addWidget(edtUnit, 3, 1);
    grid->addWidget(new QLabel(tr("变量名"), this), 4, 0);
    grid->addWidget(edtVarName, 5, 0);
    grid->addWidget(new QLabel(tr("选择同步变量"), this), 6, 0, 1, 2);
    grid->addWidget(cklColumns, 7, 0, 1, 2);
    grid->addWidget(ok, 8, 0);
    grid->addWidget(cancel, 8, 1);
    connect(ok, &QPushButton::clicked, this, &TFrmSaveGridCol::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The checks run in a fixed order: a column chosen, a variable name, one no workbook column has, a
// display name, a name that CheckVarNameNotNumber accepts, and a sync column. The first failure
// shows its message and keeps the dialog open. The unit is never checked.
void TFrmSaveGridCol::OkClick()
{
    // Trimmed, so a name of only spaces counts as empty.
    const QString varName = edtVarName->text().trimmed();
    QString message;
    if (cbbGridCols->currentIndex() < 0) {
        ShowError(LangTexts().UDataSaveToColumn_listSelect);
        return;
    }
    if (varName.isEmpty()) {
        ShowError(LangTexts().UDataSaveToColumn_Varname);
        return;
    }
    // With no workbook, the check for an existing name is skipped.
    if (m_workbook && m_workbook->ColumnExists(varName)) {
        ShowError(LangTexts().UDataSaveToColumn_VarnameExist);
        return;
    }
    if (edtName->text().trimmed().isEmpty()) {
        ShowError(LangTexts().UDataSaveToColumn_name);
        return;
    }
    if (!CheckVarNameNotNumber(varName, message)) {
        ShowError(message);
        return;
    }
    if (cklColumns->currentIndex() < 0) {
        ShowError(LangTexts().UDataSaveToColumn_Sync);
        return;
    }
    accept();
}

} // namespace qlx
