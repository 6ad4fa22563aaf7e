// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtMarkup.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace qlx {

namespace {

// One piece drawn where the caption starting at (x, y) puts it; the parse draws with
// the same steps, so a caption drawn again from its pieces has the parse's pixels.
void DrawMarkupPiece(QPainter& painter, const TRtMarkupPiece& piece, int x, int y)
{
    // The font is set outside the save and restore, so it stays on the painter after the piece;
    // DrawMarkupPieces and Run put the base font back.
    painter.setFont(piece.Font);
    painter.save();
    painter.translate(x + piece.X, y + piece.Y);
    // Angle is in tenths of a degree: 900 rotates by -90, so the text runs upward on the screen.
    if (piece.Angle != 0)
        painter.rotate(-piece.Angle / 10.0);
    // Y is the top of the piece's cell; drawing at its ascent puts the baseline below it.
    painter.drawText(0, piece.Ascent, piece.Shown);
    painter.restore();
}

// The classic symbol font puts the Greek alphabet on the Latin letters; the
// Greek glyphs of the text font show the same letters on every system.
QChar SymbolLetter(QChar c)
{
    static const char16_t upper[26] = {u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι', u'ϑ', u'Κ', u'Λ', u'Μ',
                                       u'Ν', u'Ο', u'Π', u'Θ', u'Ρ', u'Σ', u'Τ', u'Υ', u'ς', u'Ω', u'Ξ', u'Ψ', u'Ζ'};
    static const char16_t lower[26] = {u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι', u'ϕ', u'κ', u'λ', u'μ',
                                       u'ν', u'ο', u'π', u'θ', u'ρ', u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ'};
    const char16_t u = c.unicode();
    // Only ASCII letters are mapped; every other character passes through unchanged.
    if (u >= u'A' && u <= u'Z')
        return QChar(upper[u - u'A']);
    if (u >= u'a' && u <= u'z')
        return QChar(lower[u - u'a']);
    return c;
}

void SetFontSize(QFont& font, const QFont& base, int size)
{
    // Sizes follow the base font's unit and never drop below 1, so two thirds of size 1 still
    // gives 1.
    if (base.pointSize() > 0)
        font.setPointSize(std::max(size, 1));
    else
        font.setPixelSize(std::max(size, 1));
}

class MarkupRenderer {
public:
    explicit MarkupRenderer(TRtCaptionRec& rec)
        : m_rec(rec)
    {
        // A canvas's current font takes precedence over rec.Font.
        m_base = rec.Canvas ? rec.Canvas->font() : rec.Font;
        m_font = m_base;
        m_size = MarkupBaseSize(m_base);
        const double radians = rec.Angle / 10.0 * M_PI / 180.0;
        m_cos = std::cos(radians);
        m_sin = std::sin(radians);
        m_x = rec.X;
        m_y = rec.Y;
        if (rec.Canvas)
            m_baseColor = rec.Canvas->pen().color();
    }

    void Run()
    {
        const QString& text = m_rec.Text;
        // One slot beyond the text length, because a code flags the index of the next character,
        // and a code at the end, as in ab\b, flags index 2, past the last character.
        const size_t slotCount = static_cast<size_t>(text.size()) + 1;
        m_rec.CharRight.assign(slotCount, 0);
        m_rec.CharPos.assign(slotCount, 0);
        for (TRtBooleanArray* flags : {&m_rec.SymbolAt, &m_rec.BoldAt, &m_rec.ItalicAt, &m_rec.UnderlineAt,
                                       &m_rec.StrikeOutAt, &m_rec.SuperscriptAt, &m_rec.SubscriptAt})
            flags->assign(slotCount, false);
        m_rec.Width = 0;
        m_rec.CharCount = 0;
        m_rec.PlainText.clear();

        const int n = static_cast<int>(text.size());
        int i = 0;
        while (i < n) {
            if (text[i] != QLatin1Char('\\')) {
                // A surrogate pair is kept together as one character, recorded at the index of its
                // first unit.
                const int len = (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) ? 2 : 1;
                Character(text.mid(i, len), i);
                i += len;
                continue;
            }
            // A lone backslash at the end of the text is dropped.
            if (i + 1 >= n)
                break;
            // Codes are case-insensitive: \B toggles bold just as \b does.
            const QChar code = text[i + 1].toLower();
            if (code == QLatin1Char('\\')) {
                // A doubled backslash is one literal backslash, positioned at the second one.
                Character(QStringLiteral("\\"), i + 1);
                i += 2;
                continue;
            }
            if (!ApplyCode(code.unicode())) {
                // Not a code: only the backslash goes.
                i += 1;
                continue;
            }
            i += 2;
            // One space after a code is swallowed, so \b bold shows as bold with no leading space.
            if (i < n && text[i] == QLatin1Char(' '))
                ++i;
        }
        // Character leaves each piece's font on the canvas, so the base font is put back at the
        // end.
        if (m_rec.Canvas)
            m_rec.Canvas->setFont(m_base);
    }

private:
    bool ApplyCode(char16_t code)
    {
        // Flags are recorded at the index of the next character to come, not at a text position.
        const size_t at = static_cast<size_t>(m_count);
        switch (code) {
        case u's':
            m_symbol = !m_symbol;
            m_rec.SymbolAt[at] = true;
            return true;
        case u'b':
            m_font.setBold(!m_font.bold());
            m_rec.BoldAt[at] = true;
            return true;
        case u'i':
            m_font.setItalic(!m_font.italic());
            m_rec.ItalicAt[at] = true;
            return true;
        case u'u':
            m_font.setUnderline(!m_font.underline());
            m_rec.UnderlineAt[at] = true;
            return true;
        case u'o':
            m_font.setStrikeOut(!m_font.strikeOut());
            m_rec.StrikeOutAt[at] = true;
            return true;
        case u'+': {
            // Raise and shrink are taken from the base size, not the current one: at size 24 a
            // superscript moves up 1 pixel and a subscript down 15, both in size 16.
            const int a = RoundToInt(m_size / 24.0);
            m_superscript = !m_superscript;
            if (m_superscript) {
                MoveBaseline(a);
                SetFontSize(m_font, m_base, m_size * 2 / 3);
            } else {
                SetFontSize(m_font, m_base, m_size);
                MoveBaseline(-a);
            }
            m_rec.SuperscriptAt[at] = true;
            return true;
        }
        case u'-': {
            const int a = RoundToInt(m_size * 23 / 36.0);
            m_subscript = !m_subscript;
            if (m_subscript) {
                MoveBaseline(-a);
                SetFontSize(m_font, m_base, m_size * 2 / 3);
            } else {
                SetFontSize(m_font, m_base, m_size);
                MoveBaseline(a);
            }
            m_rec.SubscriptAt[at] = true;
            return true;
        }
        default:
            return false;
        }
    }

    // A positive distance moves up, perpendicular to the text direction.
    void MoveBaseline(int a)
    {
        // Right angles move exactly; other angles move along (-sin, -cos), rounded at each step,
        // so an angle of 450 with a = 10 moves 7 left and 7 up.
        if (m_rec.Angle == 0) {
            m_y -= a;
        } else if (m_rec.Angle == 900) {
            m_x -= a;
        } else {
            m_x -= RoundToInt(a * m_sin);
            m_y -= RoundToInt(a * m_cos);
        }
    }

    void Character(const QString& original, int position)
    {
        QString shown = original;
        // Symbol mode substitutes only single code units; PlainText still receives the original
        // letter.
        if (m_symbol && original.size() == 1)
            shown = QString(SymbolLetter(original[0]));
        // Measuring on the canvas's device gives the painter's resolution; without one the default
        // metrics are used.
        const QFontMetrics metrics = m_rec.Canvas && m_rec.Canvas->device()
                                         ? QFontMetrics(m_font, m_rec.Canvas->device())
                                         : QFontMetrics(m_font);
        const int w = metrics.horizontalAdvance(shown);
        // Offsets are stored relative to the caption's origin, so the pieces can be drawn again at
        // another place.
        const TRtMarkupPiece piece{shown, m_font, m_x - m_rec.X, m_y - m_rec.Y, metrics.ascent(), m_rec.Angle};
        if (m_rec.Pieces)
            m_rec.Pieces->push_back(piece);
        if (m_rec.Draw && m_rec.Canvas) {
            QPainter& p = *m_rec.Canvas;
            // Characters from SelStart up to SelEnd get the highlighted-text colour, and the pen
            // goes back to the canvas's starting colour at SelEnd; only the pen changes, and no
            // highlight background is painted here.
            if (m_rec.ShowSelection && m_rec.SelStart < m_rec.SelEnd) {
                if (m_count >= m_rec.SelStart && m_count < m_rec.SelEnd)
                    p.setPen(QGuiApplication::palette().color(QPalette::HighlightedText));
                else if (m_count == m_rec.SelEnd)
                    p.setPen(m_baseColor);
            }
            DrawMarkupPiece(p, piece, m_rec.X, m_rec.Y);
        }
        // The cursor advances along the text direction; at 900 it moves up the screen.
        if (m_rec.Angle == 0) {
            m_x += w;
        } else if (m_rec.Angle == 900) {
            m_y -= w;
        } else {
            m_x += RoundToInt(w * m_cos);
            m_y -= RoundToInt(w * m_sin);
        }
        // Width sums the advances along the text whatever the angle, not the horizontal extent.
        m_rec.Width += w;
        m_rec.PlainText += original;
        const size_t k = static_cast<size_t>(m_count);
        if (k < m_rec.CharRight.size()) {
            // CharRight holds the running width after each character and CharPos its index in
            // Text: for a\bb the second character has CharPos 3.
            m_rec.CharRight[k] = m_rec.Width;
            m_rec.CharPos[k] = position;
        }
        ++m_count;
        m_rec.CharCount = m_count;
    }

    TRtCaptionRec& m_rec;
    QFont m_base;
    QFont m_font;
    QColor m_baseColor;
    int m_size = 0;
    double m_cos = 1;
    double m_sin = 0;
    int m_x = 0;
    int m_y = 0;
    int m_count = 0;
    bool m_symbol = false;
    bool m_superscript = false;
    bool m_subscript = false;
};

} // namespace

// The point size when the font has one, else the absolute pixel size.
int MarkupBaseSize(const QFont& font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    return std::abs(font.pixelSize());
}

void ParseLabelMarkup(TRtCaptionRec& rec)
{
    MarkupRenderer(rec).Run();
}

void DrawMarkupPieces(QPainter& painter, const std::vector<TRtMarkupPiece>& pieces, int x, int y)
{
    const QFont base = painter.font();
    for (const TRtMarkupPiece& piece : pieces)
        DrawMarkupPiece(painter, piece, x, y);
    painter.setFont(base);
}

// No canvas is given, so nothing is drawn and widths come from the default device metrics.
int MarkupTextWidth(const QString& text, const QFont& font)
{
    TRtCaptionRec rec;
    rec.Text = text;
    rec.Font = font;
    ParseLabelMarkup(rec);
    return rec.Width;
}

// Texts gone (lines renamed, labels of ranges left behind by a zoom) are let go now
// and then rather than tracked.
constexpr qsizetype kMarkupCacheLimit = 512;

int TRtMarkupCache::Width(const QString& text, const QFont& font)
{
    // The whole map is dropped on a font change or once it holds more than the limit; the check
    // comes before the insert, so it can reach 513 entries.
    if (m_widthFont != font || m_widths.size() > kMarkupCacheLimit) {
        m_widths.clear();
        m_widthFont = font;
    }
    auto found = m_widths.constFind(text);
    if (found == m_widths.constEnd())
        found = m_widths.insert(text, MarkupTextWidth(text, font));
    return *found;
}

void TRtMarkupCache::Draw(QPainter& painter, const QString& text, int x, int y, int angle)
{
    // The parse measures with the painter's font on its device, whose resolution
    // alone reaches the metrics.
    const QPaintDevice* device = painter.device();
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    if (m_piecesFont != painter.font() || m_piecesDpiX != dpiX || m_piecesDpiY != dpiY ||
        m_pieces.size() > kMarkupCacheLimit) {
        m_pieces.clear();
        m_piecesFont = painter.font();
        m_piecesDpiX = dpiX;
        m_piecesDpiY = dpiY;
    }
    // Each entry depends on its text and angle; the font and resolution are shared by the whole
    // map.
    const std::pair<QString, int> key(text, angle);
    auto found = m_pieces.constFind(key);
    if (found == m_pieces.constEnd()) {
        std::vector<TRtMarkupPiece> pieces;
        TRtCaptionRec rec;
        rec.Text = text;
        rec.Canvas = &painter;
        rec.Font = painter.font();
        // The parse fills the pieces in the painter's font and device metrics; they are then drawn
        // at (x, y) from the cache.
        rec.Angle = angle;
        rec.Pieces = &pieces;
        ParseLabelMarkup(rec);
        found = m_pieces.emplace(key, std::move(pieces));
    }
    DrawMarkupPieces(painter, *found, x, y);
}

void TRtMarkupCache::Clear()
{
    // Both maps are emptied, so the next Width or Draw parses again.
    m_widths.clear();
    m_pieces.clear();
}

} // namespace qlx
