// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ThemedPicture.h"

namespace qlxtest {

namespace {

// Counts the pixels of the area that `counts` accepts and divides by the area's pixel count, so
// the result runs from 0 to 1; an area wholly outside the picture gives 0 instead of dividing by
// zero.
template <class Count>
double share(const QImage& picture, QRect area, Count counts)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // An empty area means the whole picture, and any other is clipped to it: a 100x100 area at
    // (50,50) on an 80x80 picture measures 30x30.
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

double LightShare(const QImage& picture, const QRect& area)
{
    return share(picture, area, [](const QColor& c) { return RelativeLuminance(c) > 0.5; });
}

double InkShare(const QImage& picture, const QColor& background, double minimum, const QRect& area)
{
    return share(picture, area, [&](const QColor& c) { return ContrastRatio(c, background) >= minimum; });
}

} // namespace qlxtest
