// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uNumberText.h"

#include <QRegularExpression>

namespace qlx {

bool IsFormulaVarName(const QString& upperName)
{
    // Names start with #, @, _ or A to Z and go on with those or digits; lower case never matches,
    // so "@X1" passes and "1A" does not.
    static const QRegularExpression name(QStringLiteral("^[#@_A-Z][#@_A-Z0-9]*$"));
    if (!name.match(upperName).hasMatch())
        return false;
    return !upperName.startsWith(QStringLiteral("COUNT@")) && !upperName.startsWith(QStringLiteral("TIMESTAMP@"));
}

} // namespace qlx
