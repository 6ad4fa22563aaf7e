// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uBareFileName.h"

namespace qlx {

bool IsBareFileName(const QString& name)
{
    if (name.isEmpty())
        return true;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Separators of both families, a drive colon, and control characters
        // (NUL among them) that no stored name carries.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

QString BareFileNameOrEmpty(const QString& name)
{
    return IsBareFileName(name) ? name : QString();
}

} // namespace qlx
