// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

namespace qlx {

// The description of one chart line as the workbook, the line dialogs, the view
// wrapper and the chart frame hand it to each other. Colours are 0x00BBGGRR.
struct TLineInfo {
    std::int32_t SeriesIndex = 0;
    std::int32_t LineColor = 0xFF0000;
    std::int32_t PointColor = 0xFF0000;
    std::int32_t LineWidth = 1;
    std::int32_t PointSize = 1;
    std::int32_t PenStyle = 0; // 0 = solid
    std::int32_t PointSymbol = 7;
    bool LineVisible = true;
    bool PointVisible = true;
    QString Name;
};

// The look of a line (line and points: colour, width or size, pen or symbol,
// shown), field for field between records that name it alike: TLineInfo and the
// chart frame's slot records. A field added to the look is added here, and every
// copy carries it.
template <class From, class To>
void CopyLineLook(const From& from, To& to)
{
    to.LineColor = from.LineColor;
    to.LineWidth = from.LineWidth;
    to.PenStyle = from.PenStyle;
    to.LineVisible = from.LineVisible;
    to.PointColor = from.PointColor;
    to.PointSize = from.PointSize;
    to.PointSymbol = from.PointSymbol;
    to.PointVisible = from.PointVisible;
}

// The defaults every new line starts from.
inline TLineInfo InitLineInfo()
{
    return TLineInfo{};
}

} // namespace qlx
