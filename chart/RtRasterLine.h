// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace qlx {

// One-pixel solid polylines written straight into an RGB32 image. Every segment
// covers the pixels of its own two ends and the midpoint-rounded run between
// them, whatever segment came before, so a polyline's pixels are the union of
// its segments' pixels: which is what lets the series keep only the first,
// lowest, highest and last point of each pixel column and still draw the same
// picture. Pixels outside clip are left alone; the pixels inside are those of
// the unclipped segment.
bool RtCanRasterize(const QImage& image);
void RtRasterPolyline(QImage& image, const QPoint* points, int count, QRgb color, const QRect& clip);

} // namespace qlx
