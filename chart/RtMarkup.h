// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "chart/math/RtHelpers.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

namespace qlx {

// One drawn character of a caption as the markup laid it out: what is drawn, in which
// font, and where, from the caption's top-left.
struct TRtMarkupPiece {
    QString Shown;
    QFont Font;
    int X = 0;
    int Y = 0;
    int Ascent = 0;
    int Angle = 0;
};

// One text of the chart to measure or draw with the markup codes:
//   \s Greek letters   \b bold   \i italic   \u underline   \o strike-out
//   \+ superscript     \- subscript          \\ a backslash
// Each code toggles; the code and one blank right after it are removed, and a
// backslash before anything else is dropped.
struct TRtCaptionRec {
    QString Text;
    // Drawing target; its font is the base font. Without one, Font is the base font
    // and the text can only be measured.
    QPainter* Canvas = nullptr;
    QFont Font;
    // Top-left of the first character for angle 0.
    int X = 0;
    int Y = 0;
    // Tenths of a degree, counter-clockwise.
    int Angle = 0;
    bool Draw = false;
    int SelStart = -1;
    int SelEnd = -1;
    bool ShowSelection = false;
    // When set, every character is added to it as it is laid out (drawn or not), so
    // that a caption drawn again and again is parsed once.
    std::vector<TRtMarkupPiece>* Pieces = nullptr;

    // Results.
    int Width = 0;
    QString PlainText;
    // Characters drawn (a surrogate pair counts once).
    int CharCount = 0;
    // Per drawn character: right edge (cumulative advance) and position in Text.
    TRtIntegerArray CharRight;
    TRtIntegerArray CharPos;
    // Per drawn-character index, where a code of each kind took effect.
    TRtBooleanArray SymbolAt;
    TRtBooleanArray BoldAt;
    TRtBooleanArray ItalicAt;
    TRtBooleanArray UnderlineAt;
    TRtBooleanArray StrikeOutAt;
    TRtBooleanArray SuperscriptAt;
    TRtBooleanArray SubscriptAt;
};

void ParseLabelMarkup(TRtCaptionRec& rec);
// Draws pieces a parse with the painter's font and device gave, with the caption's
// top-left at x, y: the same pixels as that parse drawing (no selection), and the
// painter's font as it was.
void DrawMarkupPieces(QPainter& painter, const std::vector<TRtMarkupPiece>& pieces, int x, int y);

// Width of a caption in a font, codes applied.
int MarkupTextWidth(const QString& text, const QFont& font);
// The font size the markup scales from: points, or pixels when the font has none.
int MarkupBaseSize(const QFont& font);

// Captions drawn with every update of the chart (legend entries, scale labels, axis
// captions), each parsed once. Pieces hold for the painter's font and the device
// resolution they were laid out for, widths for the font they were measured in; the
// cache lets go of everything when either changes, so a new text, font, zoom or screen
// is parsed afresh. The pen is not part of the pieces: a new colour needs no new parse.
class TRtMarkupCache {
public:
    // The caption's width in the font, codes applied, as MarkupTextWidth gives it.
    int Width(const QString& text, const QFont& font);
    // Draws the caption as ParseLabelMarkup draws it with the painter's font and pen
    // (no selection): top-left of the first character at x, y, angle in tenths of a
    // degree. The painter's font is as it was afterwards.
    void Draw(QPainter& painter, const QString& text, int x, int y, int angle = 0);
    void Clear();

private:
    QHash<QString, int> m_widths;
    QFont m_widthFont;
    QHash<std::pair<QString, int>, std::vector<TRtMarkupPiece>> m_pieces;
    QFont m_piecesFont;
    int m_piecesDpiX = 0, m_piecesDpiY = 0;
};

} // namespace qlx
