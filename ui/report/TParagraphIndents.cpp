// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TParagraphIndents.h"

#include <QTextBlockFormat>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {
constexpr double kPixelsPerPoint = 4.0 / 3.0;
int toPoints(double pixels)
{
    return int(std::lround(pixels / kPixelsPerPoint));
}
} // namespace

int PointsToRulerPixels(int points)
{
    return int(std::trunc(points * kPixelsPerPoint));
}
int RulerPixelsToPoints(int pixels)
{
    return int(std::trunc(pixels / kPixelsPerPoint));
}

int FirstIndentFromMarker(int pixels)
{
    return std::max(0, RulerPixelsToPoints(pixels));
}

int LeftIndentFromMarker(int pixels, int firstIndent)
{
    return std::max(-firstIndent, RulerPixelsToPoints(pixels) - firstIndent);
}

int RightIndentFromMarker(int pixelsFromRight)
{
    return std::max(0, RulerPixelsToPoints(pixelsFromRight));
}

// The document indents every line by the left margin and the first line by the text
// indent besides: first = margin + text indent, the others = first + left.
TParagraphIndents IndentsOf(const QTextBlockFormat& format)
{
    TParagraphIndents indents;
    indents.First = toPoints(format.leftMargin() + format.textIndent());
    indents.Left = toPoints(-format.textIndent());
    indents.Right = toPoints(format.rightMargin());
    return indents;
}

void ApplyIndents(QTextBlockFormat& format, const TParagraphIndents& indents)
{
    format.setLeftMargin((indents.First + indents.Left) * kPixelsPerPoint);
    format.setTextIndent(-indents.Left * kPixelsPerPoint);
    format.setRightMargin(indents.Right * kPixelsPerPoint);
}

} // namespace qlx
