// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uStrictNumber.h"

#include <QRegularExpression>

#include <cmath>

namespace qlx {

std::optional<double> ParseStrictNumber(const QString& text)
{
    // The pattern accepts " 1,5e3 ", ".5" and "5.", and rejects "1e", "0x10" and "nan" before any
    // conversion.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    QString plain = text.trimmed();
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace qlx
