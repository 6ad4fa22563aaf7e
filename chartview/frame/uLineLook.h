// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The look of a line (line and points: colour, width or size, pen or symbol,
// shown) between a record that names it like TLineInfo (the line description, the
// frame's slot record, a stored analysis line) and the graph's series, one way
// each. Main thread only.

#include "chart/TRtSeries.h"
#include "chart/TRtStyles.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>

namespace qlx {

// The graph's pens and point symbols are lists: a look from anywhere but the chart's
// own editors has a number past either end held to that end.
inline constexpr int kLastPenStyle = 6;
inline constexpr int kLastPointSymbol = 15;
// A stored analysis line comes from a file that may say anything: its width and
// point size are also held to what the chart's own editors reach.
inline constexpr int kMaxStoredLineWidth = 20;
inline constexpr int kMaxStoredPointSize = 50;

enum class TLookBounds {
    // The chart's own editors, which offer nothing out of range.
    None,
    // A view line: pen and symbol held to the lists, width and size as given.
    Lists,
    // A stored analysis line: the lists, and width and size held as well.
    ListsAndSizes,
};

template <class Look>
void ShowLineLook(const Look& look, TRtSeries& series, TLookBounds bounds)
{
    const bool lists = bounds != TLookBounds::None;
    const bool sizes = bounds == TLookBounds::ListsAndSizes;
    series.LineStyle()->SetVisible(look.LineVisible);
    series.LineStyle()->SetStyle(
        static_cast<TRtLineStyle::TPenStyle>(lists ? qBound(0, look.PenStyle, kLastPenStyle) : look.PenStyle));
    series.LineStyle()->SetColor(look.LineColor);
    series.LineStyle()->SetWidth(sizes ? std::clamp(look.LineWidth, 1, kMaxStoredLineWidth) : look.LineWidth);
    if (auto* data = qobject_cast<TRtDataSeries*>(&series)) {
        data->PointStyle()->SetVisible(look.PointVisible);
        data->PointStyle()->SetStyle(
            static_cast<TRtPointSymbol>(lists ? qBound(0, look.PointSymbol, kLastPointSymbol) : look.PointSymbol));
        data->PointStyle()->SetColor(look.PointColor);
        data->PointStyle()->SetSize(sizes ? std::clamp(look.PointSize, 1, kMaxStoredPointSize) : look.PointSize);
    }
}

// A series without points leaves the record's point fields as they are.
template <class Look>
void ReadLineLook(const TRtSeries& series, Look& look)
{
    look.LineVisible = series.LineStyle()->Visible();
    look.PenStyle = static_cast<std::int32_t>(series.LineStyle()->Style());
    look.LineColor = static_cast<std::int32_t>(series.LineStyle()->Color());
    look.LineWidth = series.LineStyle()->Width();
    if (const auto* data = qobject_cast<const TRtDataSeries*>(&series)) {
        look.PointVisible = data->PointStyle()->Visible();
        look.PointSymbol = static_cast<std::int32_t>(data->PointStyle()->Style());
        look.PointColor = static_cast<std::int32_t>(data->PointStyle()->Color());
        look.PointSize = data->PointStyle()->Size();
    }
}

} // namespace qlx
