// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtDrawing.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>

namespace qlx {

namespace {

// -1, 0 or 1 by the sign of v, used as a one-pixel step toward it.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Qt draws both ends of a thin line; the chart's lines leave the last pixel out
// so that joined segments and closed outlines do not paint a pixel twice.
void DrawLineWithoutEnd(QPainter& painter, int x1, int y1, int x2, int y2)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // A zero-length segment draws nothing, not even its start point.
    if (dx == 0 && dy == 0)
        return;
    // Pens wider than one pixel are drawn whole, end point included.
    if (painter.pen().width() > 1) {
        painter.drawLine(x1, y1, x2, y2);
        return;
    }
    int ex = 0;
    int ey = 0;
    // The end is pulled one pixel back along the major axis and the minor coordinate follows the
    // slope: (0, 0) to (10, 4) gives ex 9 and ey lround(3.6) = 4.
    if (std::abs(dx) >= std::abs(dy)) {
        ex = x2 - Sign(dx);
        ey = y1 + static_cast<int>(std::lround(static_cast<double>(ex - x1) * dy / dx));
    } else {
        ey = y2 - Sign(dy);
        ex = x1 + static_cast<int>(std::lround(static_cast<double>(ey - y1) * dx / dy));
    }
    // When the shortened line collapses onto the start, as for a one-pixel step, only the point
    // below is drawn.
    if (ex != x1 || ey != y1)
        painter.drawLine(x1, y1, ex, ey);
    // Qt's thin-line rule may leave the first pixel out, depending on direction.
    painter.drawPoint(x1, y1);
}

bool ThinPen(const QPainter& painter)
{
    return painter.pen().style() != Qt::NoPen && painter.pen().width() <= 1;
}

// A filled polygon whose outline, as on the classic canvas, passes through every
// corner pixel; Qt's thin-line rule drops some of them.
void DrawClosedPolygon(QPainter& painter, const QPoint* points, int n)
{
    painter.drawPolygon(points, n);
    // The corner points go on after the fill and outline so they sit on top; with no pen or a wide
    // one they are left out.
    if (ThinPen(painter))
        painter.drawPoints(points, n);
}

} // namespace

// Changes the pen in place; any other combination of style and width is kept as it is.
void FixPenWidth(QPen& pen)
{
    if (pen.style() == Qt::SolidLine && pen.width() == 0)
        pen.setWidth(1);
    else if (pen.width() == 1 && pen.style() != Qt::SolidLine)
        pen.setWidth(0);
}

void FixPenWidth(QPainter& painter)
{
    // The pen is copied, adjusted and set back, because the painter only hands out its pen for
    // reading.
    QPen pen = painter.pen();
    FixPenWidth(pen);
    painter.setPen(pen);
}

void DrawLine(QPainter& painter, int x1, int y1, int x2, int y2)
{
    FixPenWidth(painter);
    DrawLineWithoutEnd(painter, x1, y1, x2, y2);
}

void DrawRectOutline(QPainter& painter, int x1, int y1, int x2, int y2)
{
    FixPenWidth(painter);
    // Five points, the last repeating the first, close the outline as a polyline, which leaves the
    // inside unfilled whatever the brush.
    const QPoint points[] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
    painter.drawPolyline(points, 5);
}

void DrawPointSymbol(QPainter& painter, int x, int y, int r, TRtPointSymbol symbol)
{
    // The pen is made solid and the brush a solid pattern on the painter itself; neither is put
    // back after the call.
    QPen pen = painter.pen();
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    QBrush brush = painter.brush();
    brush.setStyle(Qt::SolidPattern);
    switch (symbol) {
    case TRtPointStyle::Sy5StarFilled:
    case TRtPointStyle::SyCircleFilled:
    case TRtPointStyle::SySquareFilled:
    case TRtPointStyle::SyDiamondFilled:
    case TRtPointStyle::SyDeltaFilled:
    case TRtPointStyle::SyNablaFilled:
        // Filled symbols take the pen colour for their fill; open ones keep the brush colour
        // already set.
        brush.setColor(pen.color());
        break;
    default:
        break;
    }
    painter.setBrush(brush);

    auto cross = [&] {
        DrawLine(painter, x, y, x + r, y);
        DrawLine(painter, x, y, x - r, y);
        DrawLine(painter, x, y, x, y + r);
        DrawLine(painter, x, y, x, y - r);
    };
    auto diagonals = [&] {
        DrawLine(painter, x, y, x + r, y + r);
        DrawLine(painter, x, y, x + r, y - r);
        DrawLine(painter, x, y, x - r, y + r);
        DrawLine(painter, x, y, x - r, y - r);
    };
    // Box (x - r, y - r) .. (x + r, y + r) inclusive.
    const QRect box(x - r, y - r, 2 * r, 2 * r);

    switch (symbol) {
    case TRtPointStyle::SyPoint:
        // With a thin pen this draws only (x, y): the one-pixel line is shortened back to its
        // start.
        DrawLine(painter, x, y, x, y + 1);
        break;
    case TRtPointStyle::SyCross:
        cross();
        break;
    case TRtPointStyle::SyX:
        diagonals();
        break;
    case TRtPointStyle::SyStar:
        cross();
        diagonals();
        break;
    case TRtPointStyle::Sy5Star:
    case TRtPointStyle::Sy5StarFilled: {
        // Ten corners alternating outer and inner points, scaled by integer division: r = 10 puts
        // the top at y - 10 and the right arm at (x + 10, y - 3).
        const QPoint star[] = {{x, y - 108 * r / 100},
                               {x + 27 * r / 100, y - 30 * r / 100},
                               {x + r, y - 30 * r / 100},
                               {x + 40 * r / 100, y + 12 * r / 100},
                               {x + 64 * r / 100, y + 82 * r / 100},
                               {x, y + 40 * r / 100},
                               {x - 64 * r / 100, y + 82 * r / 100},
                               {x - 40 * r / 100, y + 12 * r / 100},
                               {x - r, y - 30 * r / 100},
                               {x - 27 * r / 100, y - 30 * r / 100}};
        DrawClosedPolygon(painter, star, 10);
        break;
    }
    case TRtPointStyle::SyCircle:
    case TRtPointStyle::SyCircleFilled:
        painter.drawEllipse(box);
        break;
    case TRtPointStyle::SySquare:
    case TRtPointStyle::SySquareFilled:
        painter.drawRect(box);
        break;
    case TRtPointStyle::SyDiamond:
    case TRtPointStyle::SyDiamondFilled: {
        const QPoint p[] = {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
        DrawClosedPolygon(painter, p, 4);
        break;
    }
    case TRtPointStyle::SyDelta:
    case TRtPointStyle::SyDeltaFilled: {
        const QPoint p[] = {{x, y - r}, {x + r, y + r}, {x - r, y + r}};
        DrawClosedPolygon(painter, p, 3);
        break;
    }
    case TRtPointStyle::SyNabla:
    case TRtPointStyle::SyNablaFilled: {
        const QPoint p[] = {{x - r, y - r}, {x + r, y - r}, {x, y + r}};
        DrawClosedPolygon(painter, p, 3);
        break;
    }
    }
}

void DrawArrow(QPainter& painter, int x1, int y1, int x2, int y2, int tipLength, int tipWidth)
{
    painter.setBrush(Qt::NoBrush);
    FixPenWidth(painter);
    if (x1 == x2 && y1 == y2) {
        painter.drawPoint(x1, y1);
        return;
    }
    // A tip of one pixel or less in either dimension leaves a bare shortened line.
    if (tipLength <= 1 || tipWidth <= 1) {
        DrawLineWithoutEnd(painter, x1, y1, x2, y2);
        return;
    }
    // a and b split the tip length along x and y; the base lies that far back from (x2, y2) toward
    // (x1, y1), and c1, c2 sit tipWidth / L times the perpendicular on each side. From (0, 0) to
    // (20, 0) with tipLength 6 and tipWidth 3: sx -1, sy 0, a 6, b -1, base (14, 0), k 0.5,
    // corners (14, 3) and (14, -3).
    const double L = tipLength;
    const double dx = std::abs(x2 - x1);
    const double dy = std::abs(y2 - y1);
    const double len = std::sqrt(dx * dx + dy * dy);
    const int sx = Sign(x1 - x2);
    const int sy = Sign(y1 - y2);
    const double a = L * dx / len;
    const double b = L * dy / len - 1;
    const double baseX = x2 + sx * a;
    const double baseY = y2 + sy * b;
    const double k = tipWidth / L;
    const QPoint c1(static_cast<int>(std::lround(baseX + k * b * sy)),
                    static_cast<int>(std::lround(baseY - k * a * sx)));
    const QPoint c2(static_cast<int>(std::lround(baseX - k * b * sy)),
                    static_cast<int>(std::lround(baseY + k * a * sx)));

    // The shaft stops L - 1 short of the tip, one pixel more when heading right; in the example
    // above it ends at 14, under the tip's base.
    int shaftX = x2 + sx * static_cast<int>(std::lround((L - 1) * dx / len));
    const int shaftY = y2 + sy * static_cast<int>(std::lround((L - 1) * dy / len));
    if (sx < 0)
        shaftX -= 1;
    DrawLineWithoutEnd(painter, x1, y1, shaftX, shaftY);

    // The tip is filled in the pen's colour with no outline; the pen is then put back and the
    // brush left empty, as at the start.
    const QPen pen = painter.pen();
    painter.setBrush(QBrush(pen.color(), Qt::SolidPattern));
    painter.setPen(Qt::NoPen);
    const QPoint tip[] = {{x2, y2}, c1, c2};
    painter.drawPolygon(tip, 3);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

void Draw3DBar(QPainter& painter, int x1, int y1, int x2, int y2, int depthX, int depthY, TRtColor outline,
               TRtColor front, TRtColor top, TRtColor side)
{
    // The corners may come in either order, and the depths count only by size, so the faces always
    // go up and to the right.
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int upper = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const int ax = std::abs(depthX);
    const int ay = std::abs(depthY);
    painter.setPen(QPen(ToQColor(outline), 1, Qt::SolidLine));
    // The right and bottom edges are exclusive: the outline covers left..right-1.
    painter.setBrush(QBrush(ToQColor(front), Qt::SolidPattern));
    painter.drawRect(QRect(left, upper, right - left - 1, bottom - upper - 1));
    painter.setBrush(QBrush(ToQColor(top), Qt::SolidPattern));
    // The top and side faces are drawn after the front and overlap its upper and right edges. With
    // left 10, right 20, upper 50 and depths 4 and 3, the top face is (10, 50), (19, 50), (23,
    // 46), (14, 46).
    const QPoint topFace[] = {
        {left, upper}, {right - 1, upper}, {right - 1 + ax, upper - ay - 1}, {left + ax, upper - ay - 1}};
    DrawClosedPolygon(painter, topFace, 4);
    painter.setBrush(QBrush(ToQColor(side), Qt::SolidPattern));
    const QPoint sideFace[] = {{right - 1, upper},
                               {right - 1 + ax, upper - ay - 1},
                               {right - 1 + ax, bottom - ay - 1},
                               {right - 1, bottom - 1}};
    DrawClosedPolygon(painter, sideFace, 4);
}

TRtShades ShadeColors(TRtColor color)
{
    const QColor rgb = ToQColor(color);
    // Integer division drops the last digit before scaling: 109 lightens to 130 and darkens to 60;
    // above 195 a channel goes to 255, and 255 darkens to 150.
    auto lighter = [](int c) { return c > 195 ? 255 : (c / 10) * 13; };
    auto darker = [](int c) { return (c / 10) * 6; };
    return {RgbColor(lighter(rgb.red()), lighter(rgb.green()), lighter(rgb.blue())),
            RgbColor(darker(rgb.red()), darker(rgb.green()), darker(rgb.blue()))};
}

} // namespace qlx
