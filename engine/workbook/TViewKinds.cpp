// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TViewKinds.h"

#include <QStringList>

namespace qlx {

// The match is exact and case-sensitive, so a kind read in lower or mixed case is not taken for a
// meter.
bool IsMeterViewType(const QString& type)
{
    static const QStringList kinds{QStringLiteral("DIGITAL"), QStringLiteral("ANGLE"), QStringLiteral("BARCHART"),
                                   QStringLiteral("FORCE"),   QStringLiteral("PH"),    QStringLiteral("TEMP"),
                                   QStringLiteral("RULER"),   QStringLiteral("EC")};
    return kinds.contains(type);
}

bool ViewWindowTakesSeries(const QString& type)
{
    // Only the chart, grid and meter kinds answer true; "DLL" and any unknown kind answer false.
    return type == kViewType2D || type == kViewType3D || type == kViewTypeGrid || IsMeterViewType(type);
}

} // namespace qlx
