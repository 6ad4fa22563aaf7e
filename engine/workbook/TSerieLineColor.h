// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

#include <cstdint>

#include "engine/core/uThemes.h"

namespace qlx {

// Cycles through the 20 line colours that new lines take in turn, the colour
// theme's own first.
class TSerieLineColor {
public:
    static constexpr int kColorCount = 20;

    // In the theme of the user's settings.
    TSerieLineColor();
    explicit TSerieLineColor(TTheme theme);
    // The colour at the cursor.
    std::int32_t CurrentColor() const;
    // Advances the cursor (after the last colour back to the first) and answers the
    // colour there.
    std::int32_t NextColor();

private:
    QStringList m_colors;
    int m_cursor = 0;
};

} // namespace qlx
