// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uThemes.h"

namespace qlx {

namespace {

constexpr std::int32_t Bgr(std::uint32_t rgb)
{
    return static_cast<std::int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// Each set keeps a CIEDE2000 distance of at least 15 between any two of its colours
// when seen with protanopia, deuteranopia or tritanopia, and stands out from its
// theme's chart background.
constexpr std::array<std::int32_t, kThemeLineColorCount> kLightLines = {Bgr(0x0044CC), Bgr(0x00AA00), Bgr(0xAA0000),
                                                                        Bgr(0xEE44FF), Bgr(0x000000), Bgr(0x888888)};
constexpr std::array<std::int32_t, kThemeLineColorCount> kDarkLines = {Bgr(0x44EEFF), Bgr(0xCCCCAA), Bgr(0x888888),
                                                                       Bgr(0xAA8800), Bgr(0xCCFF22), Bgr(0x6688CC)};
constexpr std::array<std::int32_t, kThemeLineColorCount> kHighContrastLines = {
    Bgr(0x44FFFF), Bgr(0x8888FF), Bgr(0x44AA22), Bgr(0xFFEECC), Bgr(0xCCEE00), Bgr(0xEE88AA)};

} // namespace

TTheme ThemeOf(int index)
{
    switch (index) {
    case static_cast<int>(TTheme::Dark):
        return TTheme::Dark;
    case static_cast<int>(TTheme::HighContrast):
        return TTheme::HighContrast;
    default:
        return TTheme::Light;
    }
}

const std::array<std::int32_t, kThemeLineColorCount>& ThemeLineColors(TTheme theme)
{
    switch (theme) {
    case TTheme::Dark:
        return kDarkLines;
    case TTheme::HighContrast:
        return kHighContrastLines;
    case TTheme::Light:
        break;
    }
    return kLightLines;
}

} // namespace qlx
