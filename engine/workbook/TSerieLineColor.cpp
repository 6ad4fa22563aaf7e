// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSerieLineColor.h"

namespace qlx {

TSerieLineColor::TSerieLineColor()
    : m_colors{QStringLiteral("16711680"),  QStringLiteral("65280"),    QStringLiteral("16776960"),
               QStringLiteral("586093958"), QStringLiteral("8388608"),  QStringLiteral("128"),
               QStringLiteral("0"),         QStringLiteral("4227327"),  QStringLiteral("15310998"),
               QStringLiteral("49344"),     QStringLiteral("8421376"),  QStringLiteral("16728319"),
               QStringLiteral("32768"),     QStringLiteral("8664516"),  QStringLiteral("12615680"),
               QStringLiteral("32896"),     QStringLiteral("16744576"), QStringLiteral("8421631"),
               QStringLiteral("8454016"),   QStringLiteral("255")}
{ }

std::int32_t TSerieLineColor::CurrentColor() const
{
    return m_colors.at(m_cursor).toInt();
}

std::int32_t TSerieLineColor::NextColor()
{
    m_cursor = (m_cursor + 1) % kColorCount;
    return CurrentColor();
}

} // namespace qlx
