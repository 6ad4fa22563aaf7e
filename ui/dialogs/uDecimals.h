// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace qlx {

// The decimals choice of the column dialogs: "0 (0)" .. "4 (0.0000)" and the display
// formats "0" .. "0.0000" they stand for.
const QStringList& DecimalChoices();
QString FormatOfDecimals(int decimals);
// "0" 0, "0.0" 1, "0.00" 2, "0.000" 3, anything else 4.
int DecimalsOfFormat(const QString& format);

// Shared texts of the column dialogs.
QString VarNameRuleText();

} // namespace qlx
