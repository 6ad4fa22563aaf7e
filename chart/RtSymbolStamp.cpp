/*
 * Draws a point symbol once into a small transparent scratch image and keeps it as pixel offsets
 * from the symbol's centre, all in one opaque colour, so that it can be stamped into an image by
 * plain pixel writes. Prepare must succeed before Put is used. It refuses, leaving no offsets, a
 * symbol that is too large, has any partly transparent pixel, uses more than one colour, or
 * reaches the scratch border. Put checks each pixel against the clip only when the symbol's bounds
 * are not wholly inside it.
 */
#include "RtSymbolStamp.h"

#include "RtDrawing.h"

#include <QPainter>

#include <cstdlib>

namespace qlx {

bool TRtSymbolStamp::Prepare(const QPen& pen, const QBrush& brush, int size, TRtPointSymbol symbol)
{
    m_offsets.clear();
    // Reach is the scratch's half-side. For example, size 5 with pen width 1 gives 5 + 1 + 4 = 10:
    // a 21×21 scratch with the symbol centred at 10, 10.
    const int reach = std::abs(size) + std::max(1, pen.width()) + 4;
    if (reach > 64)
        return false;
    const int side = 2 * reach + 1;
    QImage scratch(side, side, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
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
    // m_bounds is the union of the one-pixel cells, which lets Put test the clip once for the
    // whole stamp.
    m_bounds = QRect();
    for (const QPoint& o : m_offsets)
        m_bounds |= QRect(o, QSize(1, 1));
    return true;
}

void TRtSymbolStamp::Put(QImage& image, int x, int y, const QRect& clip) const
{
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    // Fast path: when the stamp lies wholly inside the clip, no pixel is tested.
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

} // namespace qlx
