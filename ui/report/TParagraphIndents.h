// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Paragraph indents as the ruler and the report files see them: whole points, the
// first-line indent from the left edge, the left indent of the other lines relative
// to the first, the right indent from the right edge. The text document keeps them
// as pixel margins at 96 dpi; these helpers are the one place that converts.

class QTextBlockFormat;

namespace qlx {

struct TParagraphIndents {
    int First = 0;
    int Left = 0;
    int Right = 0;
    bool operator==(const TParagraphIndents&) const = default;
};

// Ruler pixels and points convert with 4/3, truncating both ways.
int PointsToRulerPixels(int points);
int RulerPixelsToPoints(int pixels);

// The indents a released marker gives; `pixels` is the marker's place on the ruler,
// measured from the text's left edge (from its right edge for the right marker).
int FirstIndentFromMarker(int pixels);
int LeftIndentFromMarker(int pixels, int firstIndent);
int RightIndentFromMarker(int pixelsFromRight);

TParagraphIndents IndentsOf(const QTextBlockFormat& format);
void ApplyIndents(QTextBlockFormat& format, const TParagraphIndents& indents);

} // namespace qlx
