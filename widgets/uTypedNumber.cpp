// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uTypedNumber.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QVariant>

#include "engine/core/uStrictNumber.h"

namespace qlx {

namespace {
const char* const kRefused = "qlxRefused";
}

TTypedNumberValidator::TTypedNumberValidator(QObject* parent)
    : QValidator(parent)
{ }

QValidator::State TTypedNumberValidator::validate(QString& input, int&) const
{
    if (ParseStrictNumber(input))
        return Acceptable;
    // The beginnings of a number: a sign, a separator, an exponent still without digits.
    static const QRegularExpression partial(QStringLiteral("^\\s*[+-]?(\\d*([.,]\\d*)?)([eE][+-]?\\d*)?\\s*$"));
    return partial.match(input).hasMatch() ? Intermediate : Invalid;
}

std::optional<double> ReadTypedNumber(QLineEdit& edit)
{
    const std::optional<double> value = ParseStrictNumber(edit.text());
    MarkRefusedField(edit, !value);
    return value;
}

void MarkRefusedField(QWidget& field, bool refused)
{
    if (IsMarkedRefused(field) == refused)
        return;
    field.setProperty(kRefused, refused);
    // A red frame the user sees in every skin; the field's own look comes back after.
    if (refused) {
        field.setProperty("qlxSheetBeforeRefusal", field.styleSheet());
        field.setStyleSheet(QStringLiteral("border: 2px solid #d00000; background: #fff0f0;"));
    } else {
        field.setStyleSheet(field.property("qlxSheetBeforeRefusal").toString());
    }
}

bool IsMarkedRefused(const QWidget& field)
{
    return field.property(kRefused).toBool();
}

} // namespace qlx
