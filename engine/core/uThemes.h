// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

namespace qlx {

// The program's colour themes, by their number in setup.ini ([Config] Theme). The
// light theme is the skins' own look; the dark and the high-contrast themes put
// their own colours on every window, the start window and the charts included.
enum class TTheme { Light = 0, Dark = 1, HighContrast = 2 };
inline constexpr int kThemeCount = 3;

// A stored number outside the known themes reads as the light theme.
TTheme ThemeOf(int index);

// How many line colours each theme chooses so that its lines stay apart for a
// pupil with any of the common colour-vision deficiencies.
inline constexpr int kThemeLineColorCount = 6;

// The first colours new chart lines take in the theme, 0x00BBGGRR as lines store them.
const std::array<std::int32_t, kThemeLineColorCount>& ThemeLineColors(TTheme theme);

} // namespace qlx
