// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtRasterLine.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qlx {

bool RtCanRasterize(const QImage& image)
{
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

namespace {

// The minor coordinate along a run of `major` steps rising by `minor`: at step
// t the nearest whole value to t * minor / major, halves rounded up, that is
// (2 t minor + major) div (2 major). Kept as quotient and remainder so that
// each step adds instead of dividing.
class TMinorSteps {
public:
    TMinorSteps(std::int64_t t, std::int64_t major, std::int64_t minor)
        : m_step(2 * minor)
        , m_denominator(2 * major)
    {
        const std::int64_t n = 2 * t * minor + major;
        m_value = n / m_denominator;
        m_rest = n % m_denominator;
    }
    std::int64_t Value() const { return m_value; }
    void Next()
    {
        // minor <= major: the value rises by one at most.
        m_rest += m_step;
        if (m_rest >= m_denominator) {
            m_rest -= m_denominator;
            ++m_value;
        }
    }

private:
    std::int64_t m_step;
    std::int64_t m_denominator;
    std::int64_t m_value = 0;
    std::int64_t m_rest = 0;
};

void Segment(uchar* bits, qsizetype bpl, int x0, int y0, int x1, int y1, QRgb color, const QRect& clip)
{
    const std::int64_t dx = std::llabs(std::int64_t(x1) - x0);
    const std::int64_t dy = std::llabs(std::int64_t(y1) - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    const int left = clip.left(), right = clip.right(), top = clip.top(), bottom = clip.bottom();
    auto plot = [&](std::int64_t x, std::int64_t y) {
        if (x >= left && x <= right && y >= top && y <= bottom)
            reinterpret_cast<QRgb*>(bits + bpl * y)[x] = color;
    };
    if (dx == 0 && dy == 0) {
        plot(x0, y0);
        return;
    }
    if (dx >= dy) {
        // Steps along x; only those whose x lies in the clip are visited.
        std::int64_t tLo = 0, tHi = dx;
        if (sx > 0) {
            tLo = std::max<std::int64_t>(tLo, std::int64_t(left) - x0);
            tHi = std::min<std::int64_t>(tHi, std::int64_t(right) - x0);
        } else {
            tLo = std::max<std::int64_t>(tLo, std::int64_t(x0) - right);
            tHi = std::min<std::int64_t>(tHi, std::int64_t(x0) - left);
        }
        if (tLo > tHi)
            return;
        TMinorSteps minor(tLo, dx, dy);
        for (std::int64_t t = tLo; t <= tHi; ++t, minor.Next())
            plot(x0 + sx * t, y0 + sy * minor.Value());
    } else {
        std::int64_t tLo = 0, tHi = dy;
        if (sy > 0) {
            tLo = std::max<std::int64_t>(tLo, std::int64_t(top) - y0);
            tHi = std::min<std::int64_t>(tHi, std::int64_t(bottom) - y0);
        } else {
            tLo = std::max<std::int64_t>(tLo, std::int64_t(y0) - bottom);
            tHi = std::min<std::int64_t>(tHi, std::int64_t(y0) - top);
        }
        if (tLo > tHi)
            return;
        if (dx == 0) {
            if (x0 < left || x0 > right)
                return;
            for (std::int64_t t = tLo; t <= tHi; ++t)
                reinterpret_cast<QRgb*>(bits + bpl * (y0 + sy * t))[x0] = color;
            return;
        }
        TMinorSteps minor(tLo, dy, dx);
        for (std::int64_t t = tLo; t <= tHi; ++t, minor.Next())
            plot(x0 + sx * minor.Value(), y0 + sy * t);
    }
}

} // namespace

void RtRasterPolyline(QImage& image, const QPoint* points, int count, QRgb color, const QRect& clip)
{
    const QRect area = clip.intersected(image.rect());
    if (area.isEmpty() || count <= 0)
        return;
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    if (count == 1) {
        Segment(bits, bpl, points[0].x(), points[0].y(), points[0].x(), points[0].y(), color, area);
        return;
    }
    for (int k = 1; k < count; ++k)
        Segment(bits, bpl, points[k - 1].x(), points[k - 1].y(), points[k].x(), points[k].y(), color, area);
}

} // namespace qlx
