// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtColors.h"
#include "TRtStyles.h"

class QPainter;
class QPen;

namespace qlx {

// Drawing primitives shared by the whole chart. Coordinates are pixels; the
// painter's pen and brush are the canvas's, as the callers set them.

// Width 0 solid pens draw one pixel wide as width 1; width 1 patterned pens become
// 0 so that dashes and dots keep a one-pixel pattern.
void FixPenWidth(QPen& pen);
void FixPenWidth(QPainter& painter);
// A line whose end point itself is not drawn.
void DrawLine(QPainter& painter, int x1, int y1, int x2, int y2);
// Closed outline through (x1, y1), (x1, y2), (x2, y2), (x2, y1).
void DrawRectOutline(QPainter& painter, int x1, int y1, int x2, int y2);
// Symbol of radius r centred on (x, y), in the pen's colour and width; open
// symbols are filled with the painter's brush colour.
void DrawPointSymbol(QPainter& painter, int x, int y, int r, TRtPointSymbol symbol);
// Line from (x1, y1) with a filled tip of length tipLength and half-width
// tipWidth at (x2, y2).
void DrawArrow(QPainter& painter, int x1, int y1, int x2, int y2, int tipLength, int tipWidth);
// A bar with a top and a right side face, seen from the upper right.
void Draw3DBar(QPainter& painter, int x1, int y1, int x2, int y2, int depthX, int depthY, TRtColor outline,
               TRtColor front, TRtColor top, TRtColor side);

struct TRtShades {
    TRtColor Lighter;
    TRtColor Darker;
};
TRtShades ShadeColors(TRtColor color);

} // namespace qlx
