// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmTypedSampling.h"

#include "engine/core/uMsgBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

// Name and unit fill the fields with the last setup; `active` decides whether btnOff is offered.
// The title reuses ButtonCaption, so the dialog is named like the button that opens it.
TFrmTypedSampling::TFrmTypedSampling(const QString& name, const QString& unit, bool active, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTypedSampling"));
    setWindowTitle(ButtonCaption());
    auto* column = new QVBoxLayout(this);
    auto* about =
        new QLabel(tr("每次按“保留”（或 Enter 键）时，记录传感器当前的读数，并输入一个数值（如体积、距离、滴数）。"
                      "输入的数值默认作为图表的横轴。"),
                   this);
    about->setObjectName(QStringLiteral("lblAbout"));
    about->setWordWrap(true);
    about->setMinimumWidth(360);
    column->addWidget(about);
    auto* form = new QFormLayout;
    edtName = new QLineEdit(name, this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setPlaceholderText(QStringLiteral("V"));
    edtName->setMaxLength(40);
    edtUnit = new QLineEdit(unit, this);
    edtUnit->setObjectName(QStringLiteral("edtUnit"));
    edtUnit->setPlaceholderText(QStringLiteral("mL"));
    edtUnit->setMaxLength(20);
    form->addRow(tr("输入值的名称"), edtName);
    form->addRow(tr("单位"), edtUnit);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    // OK goes through okClicked rather than the box's accepted signal, so an empty name can keep
    // the dialog open.
    btnOK = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // Created even when the mode is off, so the public member is never null; when it is not added
    // to the box, it must be hidden, since it is still a child of the dialog.
    btnOff = new QPushButton(tr("不再输入数值"), this);
    btnOff->setObjectName(QStringLiteral("btnOff"));
    // Without auto-default, a focused btnOff or btnCancel cannot take Enter from OK, the default
    // button.
    btnOff->setAutoDefault(false);
    // Offered only while the mode is on: the box would show any button it holds.
    if (active)
        buttons->addButton(btnOff, QDialogButtonBox::ResetRole);
    else
        btnOff->hide();
    btnCancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    column->addWidget(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TFrmTypedSampling::okClicked);
    // Turning the mode off needs no name, so this skips okClicked's check; m_off is set before
    // accept so TurnedOff already reads true after exec returns.
    connect(btnOff, &QPushButton::clicked, this, [this] {
        m_off = true;
        QDialog::accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtName->setFocus();
}

void TFrmTypedSampling::okClicked()
{
    // A name of blanks only counts as empty; the unit may stay empty.
    if (edtName->text().trimmed().isEmpty()) {
        ShowWarning(tr("请输入数值的名称。"));
        edtName->setFocus();
        return;
    }
    // Cleared because the same dialog may be shown again after an earlier btnOff.
    m_off = false;
    QDialog::accept();
}

QString TFrmTypedSampling::KeepCaption()
{
    return tr("保留");
}

QString TFrmTypedSampling::ButtonCaption()
{
    return tr("输入值采样");
}

} // namespace qlx
