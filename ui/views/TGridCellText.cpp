// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGridCellText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QString>

#include <cmath>
#include <limits>

namespace qlx {

int TGridCellText::Slot(char16_t c)
{
    for (int i = 0; i < kCount; ++i)
        if (c == static_cast<char16_t>(kCharacters[i]))
            return i;
    return -1;
}

void TGridCellText::UseFont(const QFont& font)
{
    if (m_ready && font == m_font)
        return;
    m_font = font;
    m_ready = true;
    m_kern.fill(std::numeric_limits<qreal>::quiet_NaN());
    m_raw = QRawFont::fromFont(font);
    m_usable = m_raw.isValid();
    if (!m_usable)
        return;
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString::fromLatin1(kCharacters, kCount));
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    if (glyphs.size() != kCount || advances.size() != kCount) {
        m_usable = false;
        return;
    }
    for (int i = 0; i < kCount; ++i) {
        // A character the font lacks is drawn from a fallback font by the general path.
        m_glyph[static_cast<std::size_t>(i)] = glyphs[i];
        m_advance[static_cast<std::size_t>(i)] = glyphs[i] ? advances[i].x() : std::numeric_limits<qreal>::quiet_NaN();
    }
    m_ascent = m_raw.ascent();
    // A line is as high as the text layout makes it: ascent and descent, rounded up.
    m_height = std::ceil(m_raw.ascent() + m_raw.descent());
}

qreal TGridCellText::PairAdvance(int a, int b)
{
    qreal& kern = m_kern[static_cast<std::size_t>(a) * std::size_t{kCount} + static_cast<std::size_t>(b)];
    if (std::isnan(kern)) {
        const QFontMetricsF metrics(m_font);
        const QString pair = QString::fromLatin1(&kCharacters[a], 1) + QLatin1Char(kCharacters[b]);
        kern = metrics.horizontalAdvance(pair) - metrics.horizontalAdvance(pair.left(1)) -
               metrics.horizontalAdvance(pair.right(1));
    }
    return m_advance[static_cast<std::size_t>(a)] + kern;
}

void TGridCellText::Draw(QPainter& painter, const QRect& rect, const QString& text)
{
    const auto general = [&] { painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text); };
    // The glyphs are shaped at the screen's resolution; a device of another one (a
    // printer) has the font scaled to it by drawText.
    const QPaintDevice* device = painter.device();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!device || !screen || device->logicalDpiY() != qRound(screen->logicalDotsPerInchY()) ||
        device->logicalDpiX() != qRound(screen->logicalDotsPerInchX()))
        return general();
    UseFont(painter.font());
    const qsizetype length = text.size();
    if (!m_usable || length == 0 || length > 64)
        return general();
    m_indexes.resize(length);
    m_positions.resize(length);
    qreal x = 0;
    int previous = -1;
    for (qsizetype i = 0; i < length; ++i) {
        const int slot = Slot(text[i].unicode());
        if (slot < 0 || std::isnan(m_advance[static_cast<std::size_t>(slot)]))
            return general();
        if (previous >= 0)
            x += PairAdvance(previous, slot);
        m_indexes[i] = m_glyph[static_cast<std::size_t>(slot)];
        m_positions[i] = QPointF(x, 0);
        previous = slot;
    }
    const qreal width = x + m_advance[static_cast<std::size_t>(previous)];
    if (width > rect.width())
        return general();
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(m_indexes);
    run.setPositions(m_positions);
    const QPointF origin(rect.x() + (rect.width() - width) / 2, rect.y() + (rect.height() - m_height) / 2 + m_ascent);
    if (m_height > rect.height()) {
        // Taller than its cell, the text is cut at the cell's edges, as drawText does.
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawGlyphRun(origin, run);
        painter.restore();
        return;
    }
    painter.drawGlyphRun(origin, run);
}

} // namespace qlx
