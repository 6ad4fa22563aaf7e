// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uValueFormat.h"

#include "base/ShownNumber.h"
#include "engine/core/uFormatFloat.h"

#include <cmath>

namespace qlx {

QString FormatSensorValue(const QString& format, double value)
{
    // NaN or infinity gives empty text, so the field shows nothing instead of a formatted
    // non-number.
    if (!std::isfinite(value))
        return QString();
    return ShownNumber(FormatFloat(format, value));
}

QString ShortestDecimal(double value)
{
    if (!std::isfinite(value))
        return QString();
    // 15 significant digits drop binary noise in the last digits, so 0.1 shows as 0.1.
    return ShownNumber(FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0));
}

} // namespace qlx
