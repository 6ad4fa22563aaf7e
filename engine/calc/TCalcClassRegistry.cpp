// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCalcClassRegistry.h"

#include "engine/core/uMsgBox.h"

namespace qlx {

void ReportUnknownCalculators(const QStringList& classNames)
{
    if (classNames.isEmpty())
        return;
    ShowWarning(QStringLiteral("以下计算无法识别，已跳过：") + QStringLiteral("\n") + classNames.join(u'\n'));
}

} // namespace qlx
