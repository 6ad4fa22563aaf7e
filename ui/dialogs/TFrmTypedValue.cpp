// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmTypedValue.h"

#include "widgets/uTypedNumber.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

// The title numbers the point: ordinal 3 gives "第 3 个点".
TFrmTypedValue::TFrmTypedValue(const QString& name, const QString& unit, int ordinal, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTypedValue"));
    setWindowTitle(tr("第 %1 个点").arg(ordinal));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // With name "V" and unit "mL" the prompt reads "V (mL) ="; with an empty unit it is just "V
    // =".
    const QString shown = unit.isEmpty() ? name : name + QStringLiteral(" (") + unit + QLatin1Char(')');
    lblPrompt = new QLabel(shown + QStringLiteral(" ="), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    // The validator is parented to the edit and is deleted with it.
    edtValue->setValidator(new TTypedNumberValidator(edtValue));
    edtValue->setMinimumWidth(160);
    lblPrompt->setBuddy(edtValue);
    row->addWidget(lblPrompt);
    row->addWidget(edtValue, 1);
    column->addLayout(row);
    auto* hint = new QLabel(tr("输入数值后按 Enter 确认。"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    column->addWidget(hint);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Only OK, the default button, takes Enter, so typing a number and pressing Enter confirms it.
    btnCancel->setAutoDefault(false);
    column->addWidget(buttons);
    // OK is routed through okClicked so the number is read before the dialog closes.
    connect(btnOK, &QPushButton::clicked, this, &TFrmTypedValue::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtValue->setFocus();
}

void TFrmTypedValue::okClicked()
{
    // Nothing typed, or no number: the field is marked and the dialog stays.
    if (edtValue->text().trimmed().isEmpty()) {
        MarkRefusedField(*edtValue, true);
        edtValue->setFocus();
        return;
    }
    // A failed read leaves m_value empty, so Value() holds a number only after an accepted dialog.
    m_value = ReadTypedNumber(*edtValue);
    if (!m_value) {
        edtValue->setFocus();
        return;
    }
    // Reached only with m_value set.
    QDialog::accept();
}

} // namespace qlx
