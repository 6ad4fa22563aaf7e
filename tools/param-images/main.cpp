// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the photogate wizard's parameter pictures: for each parameter id of GDM.ini a
// small sketch of what the parameter measures, saved as <folder>/<id>.bmp.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Every picture is a square of this side; Drops also uses it as the width of its label.
constexpr int kSize = 150;
const QColor kInk(40, 40, 40);
const QColor kPart(90, 140, 200);
// Red marks what the parameter measures: dimension lines, angles and labels.
const QColor kMark(200, 40, 40);

// A dimension line with arrow heads at both ends and its label beside the middle.
void Dimension(QPainter& p, QPointF a, QPointF b, const QString& label, QPointF labelOffset = {0, -8})
{
    // Saving and restoring the painter keeps this pen, brush and font from leaking into what the
    // caller draws next.
    p.save();
    p.setPen(QPen(kMark, 1.5));
    p.setBrush(kMark);
    p.drawLine(a, b);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // When a and b coincide the direction falls back to the x axis instead of dividing by zero.
    const QPointF u = len > 0 ? d / len : QPointF(1, 0);
    // n is u turned a quarter turn, used to spread each arrow head sideways.
    const QPointF n(-u.y(), u.x());
    // Each head has its tip on an end of the line and its base 7 px back along it, 6 px wide, so
    // both heads point outward.
    for (const auto& [tip, dir] : {std::pair{a, u}, std::pair{b, -u}}) {
        QPolygonF head{tip, tip + dir * 7 + n * 3, tip + dir * 7 - n * 3};
        p.drawPolygon(head);
    }
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    // The label is centred in a 60 by 24 box around the midpoint moved by labelOffset; the default
    // lifts it 8 px above the line.
    const QPointF mid = (a + b) / 2 + labelOffset;
    p.drawText(QRectF(mid.x() - 30, mid.y() - 12, 60, 24), Qt::AlignCenter, label);
    p.restore();
}

void Plate(QPainter& p)
{
    p.setBrush(kPart);
    p.drawRect(QRectF(50, 45, 50, 70));
    // The dimension spans the plate's 50 px width, 13 px above its top edge.
    Dimension(p, {50, 32}, {100, 32}, QStringLiteral("d"), {0, -12});
}

void Ball(QPainter& p)
{
    p.setBrush(kPart);
    p.drawEllipse(QPointF(75, 80), 38, 38);
    // From 37 to 113 is 76 px, the circle's diameter.
    Dimension(p, {37, 80}, {113, 80}, QStringLiteral("D"), {0, -14});
}

void Grating(QPainter& p)
{
    p.setBrush(kPart);
    // Bars 12 px wide repeat every 24 px.
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(20 + i * 24, 60, 12, 60));
    // From 20 to 44 covers one pitch: a bar and the gap after it.
    Dimension(p, {20, 45}, {44, 45}, QStringLiteral("d"), {0, -12});
}

void Bob(QPainter& p)
{
    // The string reaches y 70, just inside the bob's top edge at 95 - 26 = 69, so the two join
    // without a gap.
    p.drawLine(QPointF(75, 10), QPointF(75, 70));
    p.setBrush(kPart);
    p.drawEllipse(QPointF(75, 95), 26, 26);
    // Spans 49 to 101, the bob's 52 px diameter, with the label pushed 10 px below the line.
    Dimension(p, {49, 132}, {101, 132}, QStringLiteral("d"), {0, 10});
}

void Mass(QPainter& p)
{
    p.setBrush(kPart);
    p.drawRect(QRectF(30, 60, 90, 40));
    p.setBrush(kInk);
    // Wheels of radius 8 centred at y 108 reach down to 116, resting on the ground line at 117.
    p.drawEllipse(QPointF(50, 108), 8, 8);
    p.drawEllipse(QPointF(100, 108), 8, 8);
    p.drawLine(QPointF(10, 117), QPointF(140, 117));
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    // White text on the blue body; the changed pen and font go no further, since each picture gets
    // a fresh painter.
    p.setPen(Qt::white);
    p.drawText(QRectF(30, 60, 90, 40), Qt::AlignCenter, QStringLiteral("m"));
}

void Wheel(QPainter& p, bool angle)
{
    const QPointF c(75, 80);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPart, 4));
    p.drawEllipse(c, 55, 55);
    p.setPen(QPen(kPart, 2));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // Spokes every 45 degrees; y is negated because screen y grows downward, so angles run
        // counterclockwise on screen.
        p.drawLine(c, c + QPointF(std::cos(a), -std::sin(a)) * 55);
    }
    if (angle) {
        p.setPen(QPen(kMark, 2));
        // Qt takes arc angles in sixteenths of a degree, so 45 * 16 spans the 45 degrees from the
        // spoke at 0 to the next one.
        p.drawArc(QRectF(c.x() - 25, c.y() - 25, 50, 50), 0, 45 * 16);
        QFont f = p.font();
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(c.x() + 20, c.y() - 36, 30, 20), Qt::AlignCenter, QStringLiteral("θ"));
    } else {
        // r runs from the hub to the rim, 55 px.
        Dimension(p, c, c + QPointF(55, 0), QStringLiteral("r"), {0, 12});
    }
}

void Disc(QPainter& p, bool angle)
{
    const QPointF c(75, 80);
    p.setBrush(kPart);
    p.drawEllipse(c, 58, 58);
    p.setBrush(Qt::white);
    const int divisions = 12;
    // Twelve white slots, each 14 px long from radius 44 out to the disc's edge at 58, one every
    // 30 degrees.
    for (int i = 0; i < divisions; ++i) {
        // The save and restore undo translate and rotate for each slot, so every slot turns about
        // the centre by its own angle only.
        p.save();
        p.translate(c);
        p.rotate(i * 360.0 / divisions);
        p.drawRect(QRectF(44, -3, 14, 6));
        p.restore();
    }
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kMark);
    if (angle) {
        p.drawLine(c, c + QPointF(50, 0));
        // The second line is at pi/6, 30 degrees, the width of one of the 12 divisions, so the
        // marked angle is the angle per division.
        p.drawLine(c, c + QPointF(std::cos(M_PI / 6), -std::sin(M_PI / 6)) * 50);
        p.drawText(QRectF(c.x() + 2, c.y() - 30, 40, 24), Qt::AlignCenter, QStringLiteral("θ"));
    } else {
        p.drawText(QRectF(c.x() - 20, c.y() - 12, 40, 24), Qt::AlignCenter, QStringLiteral("N"));
    }
}

void Drops(QPainter& p)
{
    p.setBrush(kPart);
    for (int i = 0; i < 3; ++i) {
        QPainterPath drop;
        // Each drop is 24 px tall with its point up, and the drops are stacked 32 px apart.
        const double x = 75, y = 25 + i * 32;
        drop.moveTo(x, y);
        // Two mirrored cubic curves run down the right side to the bottom and back up the left
        // side to the point.
        drop.cubicTo(x + 12, y + 14, x + 10, y + 24, x, y + 24);
        drop.cubicTo(x - 10, y + 24, x - 12, y + 14, x, y);
        p.drawPath(drop);
    }
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kMark);
    p.drawText(QRectF(0, 122, kSize, 24), Qt::AlignCenter, QStringLiteral("n / mL"));
}

void TwoGates(QPainter& p)
{
    p.setBrush(kPart);
    for (const double x : {30.0, 110.0}) {
        p.drawRect(QRectF(x - 6, 40, 12, 70));
    }
    QFont f = p.font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    // The letters use the pen set in main, the dark ink.
    p.drawText(QRectF(14, 112, 32, 20), Qt::AlignCenter, QStringLiteral("A"));
    p.drawText(QRectF(94, 112, 32, 20), Qt::AlignCenter, QStringLiteral("B"));
    // L measures the 80 px between the gates' centres.
    Dimension(p, {30, 28}, {110, 28}, QStringLiteral("L"), {0, -12});
}

void UPlate(QPainter& p)
{
    p.setBrush(kPart);
    p.drawRect(QRectF(30, 50, 18, 70));
    p.drawRect(QRectF(102, 50, 18, 70));
    p.drawRect(QRectF(30, 108, 90, 12));
    // L spans 39 to 111, the centres of the two 18 px uprights.
    Dimension(p, {39, 36}, {111, 36}, QStringLiteral("L"), {0, -12});
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the tool run on machines without a display; a platform already
    // chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qlx-param-images <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parents and succeeds when the folder exists; on failure the tool
    // exits 1 without a message.
    if (!QDir().mkpath(folder.path()))
        return 1;

    // The order fixes the numbering: the entry at index i is saved as i + 1 .bmp, so inserting or
    // moving one renumbers every picture after it.
    const std::function<void(QPainter&)> pictures[] = {
        Plate,                                // 1 shade width
        Ball,                                 // 2 ball diameter
        Grating,                              // 3 grating pitch
        Bob,                                  // 4 pendulum bob width
        Mass,                                 // 5 mass
        [](QPainter& p) { Wheel(p, false); }, // 6 wheel radius
        [](QPainter& p) { Wheel(p, true); },  // 7 angle between spokes
        [](QPainter& p) { Disc(p, false); },  // 8 divisions of the disc
        [](QPainter& p) { Disc(p, true); },   // 9 angle per division
        Drops,                                // 10 drops per millilitre
        TwoGates,                             // 11 distance between the gates
        UPlate,                               // 12 U-shade spacing
    };
    int id = 0;
    for (const auto& draw : pictures) {
        ++id;
        QImage image(kSize, kSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Each picture gets its own painter with antialiasing and a 1.5 px ink pen, so no state
        // left by one drawing reaches the next.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.5));
        draw(p);
        // Ending the painter first makes sure all drawing is in the pixels before the image is
        // converted and saved.
        p.end();
        const QString file = folder.filePath(QString::number(id) + QStringLiteral(".bmp"));
        // Converted to 8-bit indexed colour with dithering avoided, so flat areas stay one colour.
        QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
        // A row of 150 one-byte pixels is stored in 152 bytes, in the image as in the
        // file; the conversion leaves the last two as the allocator handed them over,
        // and the BMP writer copies whole rows, so they are cleared here. Otherwise
        // each build writes different bytes into the same picture.
        for (int y = 0; y < indexed.height(); ++y)
            std::memset(indexed.scanLine(y) + indexed.width(), 0,
                        static_cast<std::size_t>(indexed.bytesPerLine() - indexed.width()));
        // A failed save stops at once; pictures already written stay in the folder.
        if (!indexed.save(file, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
