// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

namespace qlx {

// Colours are stored as 0x00BBGGRR integers, the form every stored chart setting
// uses; system colours keep their negative values (0xFF000000 | index) and are
// resolved through the application palette only when drawing.
using TRtColor = int;

namespace RtColor {
inline constexpr TRtColor Black = 0x000000;
inline constexpr TRtColor Maroon = 0x000080;
inline constexpr TRtColor Green = 0x008000;
inline constexpr TRtColor Olive = 0x008080;
inline constexpr TRtColor Navy = 0x800000;
inline constexpr TRtColor Purple = 0x800080;
inline constexpr TRtColor Teal = 0x808000;
inline constexpr TRtColor Gray = 0x808080;
inline constexpr TRtColor Silver = 0xC0C0C0;
inline constexpr TRtColor Red = 0x0000FF;
inline constexpr TRtColor Lime = 0x00FF00;
inline constexpr TRtColor Yellow = 0x00FFFF;
inline constexpr TRtColor Blue = 0xFF0000;
inline constexpr TRtColor Fuchsia = 0xFF00FF;
inline constexpr TRtColor Aqua = 0xFFFF00;
inline constexpr TRtColor White = 0xFFFFFF;
// System colours by their index.
inline constexpr TRtColor SystemColor(int index)
{
    return static_cast<TRtColor>(0xFF000000u | static_cast<unsigned>(index));
}
inline constexpr TRtColor Window = SystemColor(5);
inline constexpr TRtColor WindowText = SystemColor(8);
inline constexpr TRtColor Highlight = SystemColor(13);
inline constexpr TRtColor HighlightText = SystemColor(14);
inline constexpr TRtColor BtnFace = SystemColor(15);
inline constexpr TRtColor BtnShadow = SystemColor(16);
inline constexpr TRtColor GrayText = SystemColor(17);
inline constexpr TRtColor BtnText = SystemColor(18);
inline constexpr TRtColor BtnHighlight = SystemColor(20);
inline constexpr TRtColor InfoText = SystemColor(23);
inline constexpr TRtColor InfoBk = SystemColor(24);
} // namespace RtColor

inline bool IsSystemColor(TRtColor color)
{
    return color < 0;
}
// The colour to draw with; system colours come from the application palette.
QColor ToQColor(TRtColor color);
// The stored form of a drawn colour (alpha dropped).
TRtColor FromQColor(const QColor& color);

// The colours a program theme puts on every chart while it is in force. They are
// only shown: the chart's stored colours stay as they are, are saved as they are and
// come back when the theme is left.
struct TRtThemeLook {
    bool active = false;
    QColor window; // around the data area, behind the axes, legends and labels
    QColor data;   // the data area
    QColor ink;    // frames, axes and ticks
    QColor grid;
};
void SetRtThemeLook(const TRtThemeLook& look);
const TRtThemeLook& RtThemeLook();

enum class TRtShownPart { Window, Data, Ink, Grid };
// The colour to draw a part of the chart with: the theme's while one is active,
// else the stored one.
QColor ShownColor(TRtColor stored, TRtShownPart part);

inline int RedOf(TRtColor c)
{
    return c & 0xFF;
}
inline int GreenOf(TRtColor c)
{
    return (c >> 8) & 0xFF;
}
inline int BlueOf(TRtColor c)
{
    return (c >> 16) & 0xFF;
}
inline TRtColor RgbColor(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

} // namespace qlx
