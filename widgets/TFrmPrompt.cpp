// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmPrompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include "base/ShownNumber.h"
#include "engine/core/uStrictNumber.h"
#include "uSeams.h"
#include "uTypedNumber.h"

namespace qlx {

TFrmPrompt::TFrmPrompt(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrompt"));
    setWindowTitle(QStringLiteral("FInputBox"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    StrEdit = new QLineEdit(this);
    StrEdit->setObjectName(QStringLiteral("StrEdit"));
    numedit = new QLineEdit(this);
    numedit->setObjectName(QStringLiteral("numedit"));
    btnok = new QPushButton(tr("确定"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(StrEdit);
    layout->addWidget(numedit);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    connect(btnok, &QPushButton::clicked, this, &TFrmPrompt::okClicked);
}

void TFrmPrompt::SetTextMode(const QString& initial)
{
    numedit->hide();
    StrEdit->show();
    StrEdit->setText(initial);
    StrEdit->selectAll();
}

void TFrmPrompt::SetNumberMode(double initial, int decimals, double min, double max, bool bounded)
{
    StrEdit->hide();
    numedit->show();
    m_decimals = std::clamp(decimals, 0, 15);
    m_bounded = bounded;
    m_min = min;
    m_max = max;
    numedit->setValidator(new TTypedNumberValidator(numedit));
    numedit->setText(ShownNumber(QLocale::c().toString(initial, 'f', m_decimals)));
    numedit->selectAll();
}

void TFrmPrompt::okClicked()
{
    // The text is read in both modes, so after a number prompt Text() holds the trimmed StrEdit
    // contents rather than the number.
    m_text = StrEdit->text().trimmed();
    // isVisibleTo asks whether numedit shows relative to this dialog, so the mode check works even
    // when the dialog itself is not on screen, as when a test clicks btnok through the modal seam.
    if (numedit->isVisibleTo(this)) {
        // A number the edit cannot hold keeps the dialog open, as the edit itself
        // refuses such input.
        const std::optional<double> typed = ReadTypedNumber(*numedit);
        const double value = typed.value_or(0.0);
        // The value_or default is never checked, since a missing number fails first; for example,
        // with bounds 1 to 10, a typed 12 is refused, while an unbounded prompt takes any number
        // the edit parses.
        if (!typed || (m_bounded && (value < m_min || value > m_max))) {
            MarkRefusedField(*numedit, true);
            QApplication::beep();
            numedit->setFocus();
            return;
        }
        // m_number changes only on an accepted number, so in text mode Number() stays 0.
        m_number = value;
    }
    accept();
}

bool InputText(const QString& caption, const QString& prompt, QString& value, QWidget* parent)
{
    // The dialog lives on the stack and is run through ExecModal, so a test seam can answer it.
    TFrmPrompt dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.Label1->setText(prompt);
    dialog.SetTextMode(value);
    if (ExecModal(dialog) == QDialog::Accepted) {
        value = dialog.Text();
        return true;
    }
    // Any close other than OK leaves `value` empty, not at its initial text.
    value.clear();
    return false;
}

bool InputInteger(const QString& caption, const QString& prompt, int initial, int min, int max, int& value,
                  QWidget* parent)
{
    TFrmPrompt dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.Label1->setText(prompt);
    // Bounds apply only when min < max; for example, min = max = 0 leaves the number unbounded.
    dialog.SetNumberMode(initial, 0, min, max, min < max);
    if (ExecModal(dialog) == QDialog::Accepted) {
        // Without bounds any number is accepted; the answer still has to fit an int.
        const double rounded = std::nearbyint(dialog.Number());
        value = static_cast<int>(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
        return true;
    }
    value = 0;
    return false;
}

bool InputFloat(const QString& caption, const QString& prompt, int decimals, double max, double min, double initial,
                double& value, QWidget* parent)
{
    TFrmPrompt dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.Label1->setText(prompt);
    // The signature takes max before min; they are handed on here in SetNumberMode's min, max
    // order, bounded only when max > min.
    dialog.SetNumberMode(initial, decimals, min, max, max > min);
    if (ExecModal(dialog) == QDialog::Accepted) {
        value = dialog.Number();
        return true;
    }
    value = 0.0;
    return false;
}

} // namespace qlx
