// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ThemedPicture.h"

#include <algorithm>
#include <cmath>

namespace qlxtest {

namespace {

double luminance(const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

template <class Count>
double share(const QImage& picture, QRect area, Count counts)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    area = area.isEmpty() ? image.rect() : area.intersected(image.rect());
    if (area.isEmpty())
        return 0;
    long hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (counts(image.pixelColor(x, y)))
                ++hits;
    return double(hits) / (double(area.width()) * area.height());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double LightShare(const QImage& picture, const QRect& area)
{
    return share(picture, area, [](const QColor& c) { return luminance(c) > 0.5; });
}

double InkShare(const QImage& picture, const QColor& background, double minimum, const QRect& area)
{
    return share(picture, area, [&](const QColor& c) { return ContrastRatio(c, background) >= minimum; });
}

} // namespace qlxtest
