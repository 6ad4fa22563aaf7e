// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtStyles.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <vector>

namespace qlx {

// A point symbol of one opaque colour covers the same pixels wherever it is put,
// and symbols of one colour give the same picture in any order. Such a symbol is
// drawn once by the painter to learn its pixels; each point then writes those
// pixels straight into the image, which is what makes a million symbols cheap.
class TRtSymbolStamp {
public:
    // False when the symbol, drawn with this pen and brush, is not of one opaque
    // colour: it is then left to the painter.
    bool Prepare(const QPen& pen, const QBrush& brush, int size, TRtPointSymbol symbol);
    // The symbol at (x, y); pixels outside clip are left alone.
    void Put(QImage& image, int x, int y, const QRect& clip) const;
    // The symbol at every place. Places inside `area` are gathered per pixel
    // column first: a symbol whose pixels fill one run of rows in each of its
    // columns then covers a run of places in a column by one stroke per symbol
    // column, so a densely filled band costs its area, not symbols x pixels.
    void PutMany(QImage& image, const std::vector<QPoint>& places, const QRect& area, const QRect& clip) const;

private:
    std::vector<QPoint> m_offsets;
    // Per symbol column: its x offset and the run of row offsets it fills;
    // empty when some column's pixels are not one run.
    struct TColumnRun {
        int Dx, DyLo, DyHi;
    };
    std::vector<TColumnRun> m_columns;
    QRgb m_color = 0;
    // Bounds of the offsets: a symbol wholly inside the clip skips the per-pixel test.
    QRect m_bounds;
};

} // namespace qlx
