// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmVariable.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "uDecimals.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qlx {

// The fields start empty: Setup must run before the dialog is shown, or the decimals box offers
// nothing.
TFrmVariable::TFrmVariable(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVariable"));
    setWindowTitle(tr("公式编辑"));
    auto* form = new QFormLayout(this);
    m_varName = new QLineEdit(this);
    m_varName->setObjectName(QStringLiteral("edtVarName"));
    m_varName->setMaxLength(10);
    // Disabled: the variable name is shown but cannot be changed here.
    m_varName->setEnabled(false);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_name->setMaxLength(20);
    m_unit = new QLineEdit(this);
    m_unit->setObjectName(QStringLiteral("edtUnitName"));
    m_unit->setMaxLength(20);
    m_decimals = new QComboBox(this);
    m_decimals->setObjectName(QStringLiteral("cbDecimalPlaces"));
    form->addRow(tr("变量名"), m_varName);
    form->addRow(tr("名称"), m_name);
    form->addRow(tr("单位"), m_unit);
    form->addRow(LangTexts().UDecimalPlaces, m_decimals);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(LangTexts().UMsgBOX_OK, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("RzBitBtn1"));
    QPushButton* cancel = buttons->addButton(LangTexts().UMsgBox_Cancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    form->addRow(buttons);
    // OK reaches the overridden accept, which checks the name first.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmVariable::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TFrmVariable::Setup(const QString& varName, const QString& name, const QString& unit,
                         const QString& referenceFormat, const QString& currentFormat)
{
    m_varName->setText(varName);
    m_name->setText(name);
    m_unit->setText(unit);
    m_currentFormat = currentFormat;
    m_decimals->clear();
    // Offered decimals are the reference format's length minus two, clamped to 0..4: "0" offers
    // only "0 (0)", "0.00" offers three choices, and anything of six or more characters offers all
    // five.
    const int offered = std::clamp(static_cast<int>(referenceFormat.size()) - 2, 0, 4);
    for (int d = 0; d <= offered; ++d)
        m_decimals->addItem(DecimalChoices()[d]);
    // The current decimals are capped at what is offered: current "0.000" (3) with reference
    // "0.00" selects index 2. An unrecognised format counts as 4 before the cap.
    m_decimals->setCurrentIndex(std::min(DecimalsOfFormat(currentFormat), offered));
    // Remembered so that Format can tell whether the user picked another choice.
    m_initialIndex = m_decimals->currentIndex();
}

QString TFrmVariable::Name() const
{
    return m_name->text().trimmed();
}

QString TFrmVariable::Unit() const
{
    return m_unit->text().trimmed();
}

QString TFrmVariable::Format() const
{
    // With the choice untouched, the current format comes back unchanged, so a format
    // DecimalsOfFormat cannot map, such as "0.00000", survives an edit of the name alone.
    if (m_decimals->currentIndex() == m_initialIndex && !m_currentFormat.isEmpty())
        return m_currentFormat;
    // Otherwise the index becomes the format: index 2 gives "0.00".
    return FormatOfDecimals(m_decimals->currentIndex());
}

void TFrmVariable::accept()
{
    // A blank name keeps the dialog open; m_accepted is set only on this path.
    if (m_name->text().trimmed().isEmpty()) {
        ShowWarning(LangTexts().UFuncEdit_InputName);
        return;
    }
    m_accepted = true;
    QDialog::accept();
}

} // namespace qlx
