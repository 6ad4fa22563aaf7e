// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtSymbolStamp.h"

#include "RtDrawing.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qlx {

// Draws the symbol once into a transparent scratch square centred on (reach, reach) and keeps each
// painted pixel as an offset from that centre, plus its one colour. Any failure clears the
// offsets, so a false result leaves nothing to stamp.
bool TRtSymbolStamp::Prepare(const QPen& pen, const QBrush& brush, int size, TRtPointSymbol symbol)
{
    m_offsets.clear();
    // Half-width of the scratch square. For size 5 and pen width 0 it is 5 + 1 + 4 = 10, giving a
    // 21 x 21 square; symbols needing more than 64 pixels each way go to the painter.
    const int reach = std::abs(size) + std::max(1, pen.width()) + 4;
    if (reach > 64)
        return false;
    const int side = 2 * reach + 1;
    // In premultiplied ARGB an opaque pixel reads the same as its plain colour, so opaque pixels
    // can be compared and stored as plain QRgb values.
    QImage scratch(side, side, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&scratch);
        painter.setPen(pen);
        painter.setBrush(brush);
        DrawPointSymbol(painter, reach, reach, size, symbol);
    }
    bool first = true;
    for (int y = 0; y < side; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) == 0)
                continue;
            // A partly transparent pixel, such as an antialiased edge, or a second colour means
            // one colour cannot reproduce the symbol.
            if (qAlpha(p) != 255 || (!first && p != m_color)) {
                m_offsets.clear();
                return false;
            }
            // Touching the scratch border means the symbol may reach beyond it.
            if (x == 0 || y == 0 || x == side - 1 || y == side - 1) {
                m_offsets.clear();
                return false;
            }
            first = false;
            m_color = p;
            m_offsets.emplace_back(x - reach, y - reach);
        }
    }
    m_bounds = QRect();
    for (const QPoint& o : m_offsets)
        m_bounds |= QRect(o, QSize(1, 1));
    // The offsets were found row by row: per column, one run of rows or none.
    m_columns.clear();
    for (int dx = m_bounds.left(); dx <= m_bounds.right() && !m_offsets.empty(); ++dx) {
        int lo = 0, hi = -1, count = 0;
        for (const QPoint& o : m_offsets)
            if (o.x() == dx) {
                lo = count == 0 ? o.y() : std::min(lo, o.y());
                hi = count == 0 ? o.y() : std::max(hi, o.y());
                ++count;
            }
        if (count == 0)
            continue;
        // A gap inside a column disables the column strokes, for example rows -2, -1 and 1 (three
        // pixels over a span of four). PutMany then stamps place by place.
        if (count != hi - lo + 1) {
            m_columns.clear();
            break;
        }
        m_columns.push_back({dx, lo, hi});
    }
    return true;
}

void TRtSymbolStamp::Put(QImage& image, int x, int y, const QRect& clip) const
{
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    // When the whole translated symbol lies inside the clip, each pixel is written without a test.
    // Pixels are written as 32-bit QRgb words, so the image must hold 32 bits per pixel.
    if (clip.contains(m_bounds.translated(x, y))) {
        for (const QPoint& o : m_offsets)
            reinterpret_cast<QRgb*>(bits + bpl * (y + o.y()))[x + o.x()] = m_color;
        return;
    }
    for (const QPoint& o : m_offsets) {
        const int px = x + o.x(), py = y + o.y();
        if (clip.contains(px, py))
            reinterpret_cast<QRgb*>(bits + bpl * py)[px] = m_color;
    }
}

void TRtSymbolStamp::PutMany(QImage& image, const std::vector<QPoint>& places, const QRect& area,
                             const QRect& clip) const
{
    const int width = area.width(), height = area.height();
    // Without column runs, with an empty area or with fewer than 64 places, each place is stamped
    // on its own.
    if (m_columns.empty() || width <= 0 || height <= 0 || places.size() < 64) {
        for (const QPoint& p : places)
            Put(image, p.x(), p.y(), clip);
        return;
    }
    // One bit per pixel of the area, a column's rows in consecutive words.
    const int words = (height + 63) / 64;
    std::vector<std::uint64_t> bits(static_cast<size_t>(width) * words, 0);
    for (const QPoint& p : places) {
        const int col = p.x() - area.left(), row = p.y() - area.top();
        if (col < 0 || col >= width || row < 0 || row >= height) {
            Put(image, p.x(), p.y(), clip);
            continue;
        }
        // Two places on the same pixel set the same bit and are drawn once, which gives the same
        // picture for one colour.
        bits[static_cast<size_t>(col) * words + row / 64] |= std::uint64_t(1) << (row % 64);
    }
    uchar* data = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    const QRgb color = m_color;
    // Writes rows top..bottom of column x, clipped. It writes nothing when x is outside the clip
    // or when top passes bottom after clipping.
    auto stroke = [&](int x, int top, int bottom) {
        if (x < clip.left() || x > clip.right())
            return;
        top = std::max(top, clip.top());
        bottom = std::min(bottom, clip.bottom());
        for (int y = top; y <= bottom; ++y)
            reinterpret_cast<QRgb*>(data + bpl * y)[x] = color;
    };
    for (int col = 0; col < width; ++col) {
        const std::uint64_t* column = bits.data() + static_cast<size_t>(col) * words;
        int row = 0;
        while (row < height) {
            // The next set bit, then the end of its run.
            int w = row / 64;
            // Bits below row are masked off. For row 70 the search starts in word 1 at bit 6.
            std::uint64_t word = column[w] & (~std::uint64_t(0) << (row % 64));
            while (!word && ++w < words)
                word = column[w];
            if (!word)
                break;
            const int first = w * 64 + __builtin_ctzll(word);
            int last = first;
            for (;;) {
                const int lw = last / 64;
                // These are the clear bits at or after last in its word; the first of them ends
                // the run, so last becomes the bit before it. When there is none, the run goes on
                // into the next word, or ends at the last word's top bit and is clamped to height
                // - 1.
                const std::uint64_t rest = ~column[lw] & (~std::uint64_t(0) << (last % 64));
                if (rest) {
                    last = lw * 64 + __builtin_ctzll(rest) - 1;
                    break;
                }
                if (lw + 1 == words) {
                    last = words * 64 - 1;
                    break;
                }
                last = (lw + 1) * 64;
            }
            last = std::min(last, height - 1);
            const int x = area.left() + col;
            // Consecutive places in one column are a run of rows, so each symbol column's pixels
            // over them form one run. For places on rows 10..20 and a column run of -2..2, one
            // stroke covers rows 8..22.
            for (const TColumnRun& c : m_columns)
                stroke(x + c.Dx, area.top() + first + c.DyLo, area.top() + last + c.DyHi);
            row = last + 1;
        }
    }
}

} // namespace qlx
