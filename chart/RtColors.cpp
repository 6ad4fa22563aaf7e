// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace qlx {

namespace {

QColor PaletteColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 0:  // scroll bar
    case 15: // button face
        return palette.color(QPalette::Button);
    case 5: // window background
        return palette.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3-D dark shadow
        return palette.color(QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return palette.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlighted text
        return palette.color(QPalette::HighlightedText);
    case 13: // highlight
    case 2:  // active caption
        return palette.color(QPalette::Highlight);
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 22: // 3-D light
        return palette.color(QPalette::Midlight);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

namespace {

TRtThemeLook& ThemeLook()
{
    static TRtThemeLook look;
    return look;
}

} // namespace

void SetRtThemeLook(const TRtThemeLook& look)
{
    ThemeLook() = look;
}

const TRtThemeLook& RtThemeLook()
{
    return ThemeLook();
}

QColor ShownColor(TRtColor stored, TRtShownPart part)
{
    const TRtThemeLook& look = ThemeLook();
    if (!look.active)
        return ToQColor(stored);
    switch (part) {
    case TRtShownPart::Window:
        return look.window;
    case TRtShownPart::Data:
        return look.data;
    case TRtShownPart::Ink:
        return look.ink;
    case TRtShownPart::Grid:
        return look.grid;
    }
    return ToQColor(stored);
}

QColor ToQColor(TRtColor color)
{
    if (IsSystemColor(color))
        return PaletteColor(color & 0xFF);
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TRtColor FromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RgbColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace qlx
