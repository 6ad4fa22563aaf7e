// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uToolGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace qlx {

namespace {

// Drawn on a 16 x 16 grid, rendered at twice the size for sharp scaling.
constexpr int kGrid = 16;
// Device pixels per grid unit. The pixmap is 32 x 32 and painter.scale maps the 16-unit
// coordinates onto it, so a 1.2 pen is 2.4 pixels wide.
constexpr int kScale = 2;

// Shared palette: kInk outlines, kBlue action strokes, kPaper fills behind strokes; kRed appears
// only through Cross.
const QColor kInk(0x30, 0x30, 0x30);
const QColor kBlue(0x1E, 0x5A, 0xB4);
const QColor kRed(0xC0, 0x28, 0x28);
const QColor kGreen(0x20, 0x80, 0x30);
const QColor kPaper(0xFF, 0xFF, 0xFF);

using TPaint = std::function<void(QPainter&)>;

// Width is in grid units, so it doubles with kScale. Round caps and joins keep short strokes and
// arrow heads from ending in square corners at this size.
QPen Pen(const QColor& color, double width = 1.2)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Uses whatever pen the caller set and changes no brush; head is the length of each wing in grid
// units.
void Arrow(QPainter& p, QPointF from, QPointF to, double head = 2.5)
{
    p.drawLine(from, to);
    // Reversed so p1 is the tip. setLength keeps p1 fixed, so each wing starts at the tip and
    // points back along the shaft. Turning by -35 and +35 degrees gives a 70-degree head.
    const QLineF line(to, from);
    for (double turn : {-35.0, 35.0}) {
        QLineF wing = line;
        wing.setLength(head);
        wing.setAngle(line.angle() + turn);
        p.drawLine(wing);
    }
}

// A lens centred at (6.5, 6.5) with radius 4.5, filled with kPaper so marks drawn inside it sit on
// white. The thicker handle runs down-right from (10, 10). The kPaper brush stays set afterwards.
void Magnifier(QPainter& p)
{
    p.setPen(Pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(Pen(kInk, 2.4));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
}

// Two cubic segments from (1, 11) to (15, 5). The brush is cleared because drawPath would
// otherwise fill the closed-off area under the curve.
void Wave(QPainter& p, const QColor& color)
{
    QPainterPath path(QPointF(1, 11));
    path.cubicTo(QPointF(4, 3), QPointF(7, 3), QPointF(8.5, 8));
    path.cubicTo(QPointF(10, 13), QPointF(13, 12), QPointF(15, 5));
    p.setPen(Pen(color, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A yellow label from (5.5, 1.5), 9 x 6. A string runs from its lower edge to (2, 14), which has
// two short barbs. Callers draw their mark centred near (10, 4.5), inside the label.
void Tag(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(QColor(0xFF, 0xF0, 0xA0));
    p.drawRect(QRectF(5.5, 1.5, 9, 6));
    p.drawLine(QPointF(7, 7.5), QPointF(2, 14));
    p.drawLine(QPointF(2, 14), QPointF(2.2, 11));
    p.drawLine(QPointF(2, 14), QPointF(4.8, 12.8));
}

// r is the half-size: r = 3 covers a 6 x 6 square around at. The pen is set here; the brush is
// left as it was.
void Cross(QPainter& p, QPointF at, double r, const QColor& color)
{
    p.setPen(Pen(color, 1.8));
    p.drawLine(at + QPointF(-r, -r), at + QPointF(r, r));
    p.drawLine(at + QPointF(-r, r), at + QPointF(r, -r));
}

// Four arrows of length r from c, drawn with the caller's pen.
void FourWay(QPainter& p, QPointF c, double r)
{
    Arrow(p, c, c + QPointF(r, 0));
    Arrow(p, c, c + QPointF(-r, 0));
    Arrow(p, c, c + QPointF(0, r));
    Arrow(p, c, c + QPointF(0, -r));
}

// A small table of three rows, the marked row drawn in the accent colour.
void Table(QPainter& p, int markedRow)
{
    p.setPen(Pen(kInk, 1.0));
    // Rows are 3.5 units high from y 1.5, so the table spans 1.5..12. A markedRow outside 0..2, as
    // the -1 callers pass, highlights none.
    for (int row = 0; row < 3; ++row) {
        p.setBrush(row == markedRow ? QColor(0xA6, 0xCA, 0xF0) : kPaper);
        p.drawRect(QRectF(1.5, 1.5 + 3.5 * row, 9, 3.5));
    }
    // Splits off a narrow first column across all three rows.
    p.drawLine(QPointF(5, 1.5), QPointF(5, 12));
}

// Built once on first call as a function-local static, and shared by every later call. Keys are
// matched exactly, case included, so a name differing only in case gets no picture. Each lambda
// draws on the 16-unit grid with the painter already scaled and antialiased.
const QHash<QString, TPaint>& Painters()
{
    static const QHash<QString, TPaint> painters = {
        {QStringLiteral("sbNone"),
         [](QPainter& p) {
             // A pointer outline: tip at (3, 1), tail notch at (8.5, 15).
             const QPolygonF arrow({{3, 1}, {3, 13}, {6, 10}, {8.5, 15}, {10.5, 14}, {8, 9}, {12, 9}});
             p.setPen(Pen(kInk));
             p.setBrush(kPaper);
             p.drawPolygon(arrow);
         }},
        {QStringLiteral("sbZoomDrag"),
         [](QPainter& p) {
             Magnifier(p);
             p.setPen(Pen(kBlue));
             Arrow(p, {4, 6.5}, {9, 6.5}, 2);
         }},
        {QStringLiteral("sbZoomIn"),
         [](QPainter& p) {
             Magnifier(p);
             p.setPen(Pen(kBlue, 1.6));
             p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
             p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
         }},
        {QStringLiteral("sbZoomOut"),
         [](QPainter& p) {
             Magnifier(p);
             p.setPen(Pen(kBlue, 1.6));
             p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
         }},
        {QStringLiteral("sbZoomNormal"),
         [](QPainter& p) {
             Magnifier(p);
             p.setPen(Pen(kBlue, 1.2));
             p.setBrush(Qt::NoBrush);
             // Qt arc angles are in sixteenths of a degree. The arc starts at the top (90°) and
             // sweeps 270° counter-clockwise to the right side, leaving the top-right quarter
             // open. The arrow at y 4 continues the open end.
             p.drawArc(QRectF(4, 4, 5, 5), 90 * 16, 270 * 16);
             Arrow(p, {6.5, 4}, {8.2, 4}, 1.6);
         }},
        {QStringLiteral("sbSetXY"),
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.drawLine(QPointF(3, 1), QPointF(3, 13));
             p.drawLine(QPointF(3, 13), QPointF(15, 13));
             // Ticks at the same offsets on both axes: t on the x axis and 13 - (t - 3) on the y
             // axis, so t = 6 puts ticks at x 6 and y 10.
             for (double t : {6.0, 9.0, 12.0}) {
                 p.drawLine(QPointF(t, 13), QPointF(t, 15));
                 p.drawLine(QPointF(1, 13 - (t - 3)), QPointF(3, 13 - (t - 3)));
             }
             p.setPen(Pen(kBlue));
             Arrow(p, {9, 7}, {14, 7}, 2);
             Arrow(p, {9, 7}, {5, 7}, 2);
         }},
        {QStringLiteral("sbAutoSize"),
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(4.5, 4.5, 7, 7));
             p.setPen(Pen(kBlue));
             Arrow(p, {4, 4}, {1, 1}, 2);
             Arrow(p, {12, 4}, {15, 1}, 2);
             Arrow(p, {4, 12}, {1, 15}, 2);
             Arrow(p, {12, 12}, {15, 15}, 2);
         }},
        {QStringLiteral("sbMovePan"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.3));
             FourWay(p, {8, 8}, 6.5);
         }},
        {QStringLiteral("sbMoveH"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             Arrow(p, {8, 8}, {15, 8}, 3);
             Arrow(p, {8, 8}, {1, 8}, 3);
         }},
        {QStringLiteral("sbMoveV"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.4));
             Arrow(p, {8, 8}, {8, 15}, 3);
             Arrow(p, {8, 8}, {8, 1}, 3);
         }},
        {QStringLiteral("sbCrossBoth"),
         [](QPainter& p) {
             p.setPen(Pen(QColor(0x80, 0x00, 0x00), 1.2));
             p.drawLine(QPointF(8, 1), QPointF(8, 15));
             p.drawLine(QPointF(1, 8), QPointF(15, 8));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
         }},
        {QStringLiteral("sbSelect"),
         [](QPainter& p) {
             QPen pen = Pen(kInk, 1.2);
             // Dash lengths are in pen widths: 2 on and 1.5 off, that is 2.4 and 1.8 grid units
             // with this pen.
             pen.setDashPattern({2, 1.5});
             p.setPen(pen);
             // Alpha 0x90 lets the dashed outline and anything behind show through the fill.
             p.setBrush(QColor(0xA6, 0xCA, 0xF0, 0x90));
             p.drawRect(QRectF(2, 3, 12, 10));
         }},
        {QStringLiteral("sbSave"),
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(kBlue);
             p.drawRect(QRectF(2, 2, 12, 12));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 2, 7, 4.5));
             p.drawRect(QRectF(4, 9, 8, 5));
         }},
        {QStringLiteral("spMarker"),
         [](QPainter& p) {
             Tag(p);
             p.setPen(Pen(kGreen, 1.5));
             p.drawLine(QPointF(10, 2.8), QPointF(10, 6.2));
             p.drawLine(QPointF(8.3, 4.5), QPointF(11.7, 4.5));
         }},
        {QStringLiteral("spDelMarker"),
         [](QPainter& p) {
             Tag(p);
             Cross(p, {10, 4.5}, 1.7, kRed);
         }},
        {QStringLiteral("spDeletePoints"),
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(kBlue);
             for (QPointF at : {QPointF(2.5, 12), QPointF(5, 9), QPointF(13.5, 3.5)})
                 p.drawEllipse(at, 1.4, 1.4);
             Cross(p, {9.5, 8.5}, 3, kRed);
         }},
        {QStringLiteral("btnDrawByHand"),
         [](QPainter& p) {
             // The pencil body, tip at (3, 13); the line at 307 separates the tip from the body.
             const QPolygonF pencil({{3, 13}, {4, 9.5}, {12, 1.5}, {14.5, 4}, {6.5, 12}});
             p.setPen(Pen(kInk));
             p.setBrush(QColor(0xF0, 0xC0, 0x40));
             p.drawPolygon(pencil);
             p.drawLine(QPointF(4, 9.5), QPointF(6.5, 12));
             p.setPen(Pen(kBlue, 1.2));
             p.drawLine(QPointF(1, 15), QPointF(9, 15));
         }},
        {QStringLiteral("btnMoveLineByHand"),
         [](QPainter& p) {
             Wave(p, kBlue);
             p.setPen(Pen(kInk, 1.1));
             FourWay(p, {11.5, 11.5}, 3.8);
         }},
        {QStringLiteral("btnZoomLineByHand"),
         [](QPainter& p) {
             Wave(p, kBlue);
             p.setPen(Pen(kInk, 1.2));
             Arrow(p, {11.5, 11.5}, {15, 15}, 2.2);
             Arrow(p, {11.5, 11.5}, {8, 8}, 2.2);
         }},
        {QStringLiteral("SpLineEditer"),
         [](QPainter& p) {
             p.setPen(Pen(kBlue, 1.4));
             // A polyline with square handles drawn on two of its vertices, (6, 5) and (10, 10).
             p.drawPolyline(QPolygonF({{1, 13}, {6, 5}, {10, 10}, {15, 3}}));
             p.setPen(Pen(kInk));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.3, 3.3, 3.4, 3.4));
             p.drawRect(QRectF(8.3, 8.3, 3.4, 3.4));
         }},
        {QStringLiteral("btnUndo"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.6));
             p.setBrush(Qt::NoBrush);
             // The path runs right, curves down and comes back left. The arrow at 342 sits on its
             // start and points left.
             QPainterPath path(QPointF(4, 6));
             path.lineTo(10, 6);
             path.cubicTo(QPointF(15, 6), QPointF(15, 13), QPointF(10, 13));
             path.lineTo(6, 13);
             p.drawPath(path);
             Arrow(p, {7, 6}, {3.5, 6}, 3);
         }},
        {QStringLiteral("btnSnap"),
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(QColor(0x70, 0x70, 0x70));
             p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
             p.drawRect(QRectF(5, 2.5, 5, 2));
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(8, 9), 3, 3);
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(8, 9), 1.4, 1.4);
         }},
        // The controller's data-table bar.
        {QStringLiteral("SpeedButton1"),
         [](QPainter& p) {
             // -1 highlights no row; the green plus sits below and to the right of the table.
             Table(p, -1);
             p.setPen(Pen(kGreen, 1.8));
             p.drawLine(QPointF(12.5, 9), QPointF(12.5, 15));
             p.drawLine(QPointF(9.5, 12), QPointF(15.5, 12));
         }},
        {QStringLiteral("SpeedButton2"),
         [](QPainter& p) {
             // Row 1 is highlighted, and the green arrow points left into it.
             Table(p, 1);
             p.setPen(Pen(kGreen, 1.5));
             Arrow(p, {15.5, 7}, {11.5, 7}, 2.5);
         }},
        {QStringLiteral("SpeedButton3"),
         [](QPainter& p) {
             Table(p, 1);
             Cross(p, {13, 12.5}, 2.2, kRed);
         }},
        {QStringLiteral("SpeedButton4"),
         [](QPainter& p) {
             Table(p, -1);
             p.setPen(Pen(kInk, 0.9));
             p.setBrush(kBlue);
             p.drawRect(QRectF(8.5, 8.5, 7, 7));
             p.setBrush(kPaper);
             p.drawRect(QRectF(10, 8.5, 4, 2.5));
         }},
        {QStringLiteral("btnExportExcel"),
         [](QPainter& p) {
             p.setPen(Pen(kInk, 1.0));
             p.setBrush(kPaper);
             // A page with its top-right corner cut off, drawn as a five-point polygon.
             p.drawPolygon(QPolygonF({{2, 1.5}, {9, 1.5}, {11.5, 4}, {11.5, 14.5}, {2, 14.5}}));
             p.setPen(Pen(kGreen, 1.0));
             for (double y : {5.5, 8.0, 10.5})
                 p.drawLine(QPointF(4, y), QPointF(9, y));
             p.setPen(Pen(kBlue, 1.6));
             Arrow(p, {8, 12}, {15.5, 12}, 2.6);
         }},
        {QStringLiteral("sbConfig"),
         [](QPainter& p) {
             p.setPen(Pen(kInk));
             p.setBrush(kPaper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             // Each of the three rows switches between the blue marker pen and the ink line pen.
             for (double y : {4.5, 8.0, 11.5}) {
                 p.setPen(Pen(kBlue, 1.6));
                 p.drawLine(QPointF(4, y), QPointF(5, y));
                 p.setPen(Pen(kInk, 1.2));
                 p.drawLine(QPointF(7, y), QPointF(12.5, y));
             }
         }},
    };
    return painters;
}

} // namespace

QIcon ToolGlyph(const QString& buttonName)
{
    // Looked up first, so an unknown name allocates and draws nothing and returns a null QIcon.
    const auto found = Painters().constFind(buttonName);
    if (found == Painters().constEnd())
        return {};
    QPixmap pixmap(kGrid * kScale, kGrid * kScale);
    // Cleared to transparent so that only the strokes show. A new QPixmap's contents are
    // undefined.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaled before the lambda runs, so every coordinate in the table is in grid units.
    painter.scale(kScale, kScale);
    (*found)(painter);
    // Ended before the pixmap is handed to QIcon, so the drawing is complete when it is taken.
    painter.end();
    return QIcon(pixmap);
}

} // namespace qlx
