// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSerieLineColor.h"

#include "engine/core/TGlobals.h"

namespace qlx {

namespace {

// The colours after the theme's own, in the order lines have always taken them.
const char* const kFurtherColors[] = {"16711680", "65280",    "16776960", "586093958", "8388608",  "128",   "0",
                                      "4227327",  "15310998", "49344",    "8421376",   "16728319", "32768", "8664516",
                                      "12615680", "32896",    "16744576", "8421631",   "8454016",  "255"};

} // namespace

TSerieLineColor::TSerieLineColor()
    : TSerieLineColor(ThemeOf(Globals().ThemeIndex))
{ }

TSerieLineColor::TSerieLineColor(TTheme theme)
{
    // The theme's colours come first: they are the ones chosen to stay apart for
    // every pupil; the rest follow without repeating one of them.
    for (const std::int32_t colour : ThemeLineColors(theme))
        m_colors.append(QString::number(colour));
    for (const char* colour : kFurtherColors) {
        if (m_colors.size() == kColorCount)
            break;
        if (!m_colors.contains(QLatin1String(colour)))
            m_colors.append(QString::fromLatin1(colour));
    }
}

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
