// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <array>

class QPainter;
class QRect;
class QString;

namespace qlx {

// Draws a data table cell's text centred on one line, as
// QPainter::drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text) does, but
// for the texts a table of numbers holds (digits, signs, points, exponents) from
// glyphs and advances shaped once per font: a table following a run paints a
// screen of new rows every tick, and laying out each cell's text afresh was most
// of that time. Any other text, or one wider than its cell, goes to drawText.
//
// Threads: the thread that paints (main thread).
class TGridCellText {
public:
    void Draw(QPainter& painter, const QRect& rect, const QString& text);

private:
    // The characters drawn from the cache; anything else takes the general path.
    static constexpr char kCharacters[] = "0123456789.,-+eE: ";
    static constexpr int kCount = sizeof kCharacters - 1;
    static int Slot(char16_t c);

    void UseFont(const QFont& font);
    // The advance of b after a, kerning included (computed the first time asked).
    qreal PairAdvance(int a, int b);

    QFont m_font;
    bool m_ready = false;
    bool m_usable = false;
    QRawFont m_raw;
    qreal m_ascent = 0;
    qreal m_height = 0;
    std::array<quint32, kCount> m_glyph{};
    std::array<qreal, kCount> m_advance{};
    // The kerning between two characters, NaN until measured.
    std::array<qreal, kCount * kCount> m_kern{};
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

} // namespace qlx
