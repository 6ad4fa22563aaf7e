// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uDecimals.h"

#include "base/ShownNumber.h"
#include "engine/core/TLanguageTexts.h"

namespace qlx {

const QStringList& DecimalChoices()
{
    // The examples are numbers on screen: they follow the language's separator.
    static QStringList choices;
    choices = QStringList{QStringLiteral("0 (0)"), QStringLiteral("1 (0.0)"), QStringLiteral("2 (0.00)"),
                          QStringLiteral("3 (0.000)"), QStringLiteral("4 (0.0000)")};
    for (QString& choice : choices)
        choice = ShownNumber(choice);
    return choices;
}

QString FormatOfDecimals(int decimals)
{
    if (decimals <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(std::min(decimals, 4), u'0');
}

int DecimalsOfFormat(const QString& format)
{
    for (int d = 0; d < 4; ++d) {
        if (format == FormatOfDecimals(d))
            return d;
    }
    return 4;
}

QString VarNameRuleText()
{
    return LangTexts().UVarNameRule;
}

} // namespace qlx
