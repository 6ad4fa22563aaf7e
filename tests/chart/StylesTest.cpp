// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/RtComponentLookup.h"
#include "chart/RtDrawing.h"
#include "chart/RtIniStyles.h"
#include "chart/TRtStyles.h"
#include "chart/math/IRtUndoRecorder.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMetaProperty>
#include <QPainter>
#include <QWidget>

using namespace qlx;

namespace {

// A recorder that always reports itself enabled and keeps only the object names passed to
// RecordComponent; every other hook does nothing.
class CountingUndo : public IRtUndoRecorder {
public:
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override { }
    void RecordComponent(QObject* c) override { records << c->objectName(); }
    void RecordValue(TRtLiveVector*, int) override { }
    void RecordInsert(TRtLiveVector*, int) override { }
    void RecordVector(TRtLiveVector*) override { }
    void BeginGroup() override { }
    void EndGroup() override { }
    QStringList records;
};

// Stands in for a series: records itself and counts refreshes.
class Owner : public QObject, public IRtStyleOwner {
public:
    // The fixed name Series1 is what the undo records are expected to show.
    Owner() { setObjectName(QStringLiteral("Series1")); }
    // Null by default, so a style has nothing to record to until a test sets a recorder.
    IRtUndoRecorder* StyleUndoRecorder() const override { return recorder; }
    void RefreshAfterStyleChange() override { ++refreshes; }
    IRtUndoRecorder* recorder = nullptr;
    int refreshes = 0;
};

TEST(Styles, CreationValuesAndFloors)
{
    Owner owner;
    // Defaults: a visible, solid, red line of width 1; a negative width is floored to 0.
    TRtLineStyle line(&owner);
    EXPECT_TRUE(line.Visible());
    EXPECT_EQ(line.Color(), RtColor::Red);
    EXPECT_EQ(line.Style(), TRtLineStyle::psSolid);
    EXPECT_EQ(line.Width(), 1);
    line.SetWidth(-3);
    EXPECT_EQ(line.Width(), 0);

    TRtAreaStyle area(&owner);
    EXPECT_TRUE(area.DrawXOred());
    EXPECT_EQ(area.Color(), RtColor::Gray);
    EXPECT_EQ(area.Style(), TRtAreaStyle::bsSolid);

    TRtPointStyle point(&owner);
    EXPECT_EQ(point.Color(), RtColor::Blue);
    EXPECT_EQ(point.Style(), TRtPointStyle::SyCircle);
    EXPECT_EQ(point.Size(), 5);
    // After the sizes 9 and then -3, the size is expected to read 5, whereas a negative width
    // floors to 0.
    point.SetSize(9);
    point.SetSize(-3);
    EXPECT_EQ(point.Size(), 5);
    point.SetWidth(-3);
    EXPECT_EQ(point.Width(), 0);
}

TEST(Styles, ChangesRecordThenRefreshOnce)
{
    Owner owner;
    CountingUndo undo;
    owner.recorder = &undo;
    TRtPointStyle point(&owner);
    // The second identical colour is not a change, so there is one record and one refresh.
    point.SetColor(RtColor::Green);
    point.SetColor(RtColor::Green);
    EXPECT_EQ(undo.records, QStringList{QStringLiteral("Series1")});
    EXPECT_EQ(owner.refreshes, 1);

    // While the owner is marked as loading, a change still refreshes but is not recorded.
    SetComponentLoading(&owner, true);
    point.SetStyle(TRtPointStyle::SyDelta);
    EXPECT_EQ(undo.records.size(), 1);
    EXPECT_EQ(owner.refreshes, 2);

    // A plain widget owner records nothing and is only repainted.
    QWidget widget;
    // A QWidget is not a style owner; the style still takes the new value.
    TRtLineStyle line(&widget);
    line.SetStyle(TRtLineStyle::psDot);
    EXPECT_EQ(line.Style(), TRtLineStyle::psDot);
}

TEST(Styles, PropertiesArePublishedInOrder)
{
    Owner owner;
    TRtPointStyle point(&owner);
    const QMetaObject* meta = point.metaObject();
    QStringList names;
    // Starting at propertyOffset lists only the style class's own properties, leaving out
    // QObject's objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(names, (QStringList{"Visible", "Color", "Style", "Size", "Width"}));
    // Style accepts an integer ordinal through the meta-object system.
    EXPECT_TRUE(point.setProperty("Style", 7));
    EXPECT_EQ(point.Style(), TRtPointStyle::SyCircleFilled);
}

TEST(Drawing, FixPenWidth)
{
    struct Case {
        Qt::PenStyle style;
        int width;
        int fixed;
    };
    // Width 0 solid becomes 1, dotted or dashed width 1 becomes 0, and the other widths are
    // unchanged.
    for (const Case c : {Case{Qt::SolidLine, 0, 1}, Case{Qt::DotLine, 1, 0}, Case{Qt::DashLine, 1, 0},
                         Case{Qt::SolidLine, 1, 1}, Case{Qt::DotLine, 2, 2}, Case{Qt::SolidLine, 3, 3}}) {
        QPen pen(Qt::black, c.width, c.style);
        FixPenWidth(pen);
        EXPECT_EQ(pen.width(), c.fixed) << c.style << " " << c.width;
    }
}

TEST(Drawing, ShadeColors)
{
    // The lighter shade scales by 1.3 and caps at 255: 100, 150, 200 become 130, 195, 255, and
    // pure red stays as it is.
    const TRtShades red = ShadeColors(RgbColor(255, 0, 0));
    EXPECT_EQ(red.Lighter, RgbColor(255, 0, 0));
    EXPECT_EQ(red.Darker, RgbColor(150, 0, 0));
    const TRtShades mixed = ShadeColors(RgbColor(100, 150, 200));
    EXPECT_EQ(mixed.Lighter, RgbColor(130, 195, 255));
    EXPECT_EQ(mixed.Darker, RgbColor(60, 90, 120));
}

// A 40 by 40 white canvas with the painter begun on it, a black 1-pixel pen and a white brush;
// Done ends the painter and must be called before pixels are read.
class Canvas {
public:
    Canvas()
        : image(40, 40, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QBrush(Qt::white));
    }
    QImage& Done()
    {
        painter.end();
        return image;
    }
    QRect Ink()
    {
        // Unites a 1 by 1 rectangle for each non-white pixel, so the result is the ink's bounding
        // box, or an empty rectangle if nothing was drawn.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    int Count(QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
    QImage image;
    QPainter painter;
};

TEST(Drawing, LineLeavesItsEndPointOut)
{
    Canvas c;
    // The start pixel (5, 5) is drawn and the end pixel (15, 9) is not, so the ink stops at column
    // 14.
    DrawLine(c.painter, 5, 5, 15, 9);
    c.Done();
    EXPECT_EQ(c.image.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(c.image.pixel(15, 9), qRgb(255, 255, 255));
    EXPECT_EQ(c.Ink(), QRect(QPoint(5, 5), QPoint(14, 9)));
}

TEST(Drawing, PointIsOnePixel)
{
    // SyPoint draws a single pixel whatever the radius, 0 included.
    for (const int r : {0, 4, 10}) {
        Canvas c;
        DrawPointSymbol(c.painter, 20, 20, r, TRtPointStyle::SyPoint);
        c.Done();
        EXPECT_EQ(c.Ink(), QRect(20, 20, 1, 1)) << r;
    }
}

struct SymbolCase {
    const char* name;
    TRtPointSymbol symbol;
    // box is the expected bounding box of the ink; filled says whether the centre pixel takes the
    // pen colour.
    QRect box; // around the centre (20, 20) with r = 4
    bool filled;
};

class Symbols : public testing::TestWithParam<SymbolCase> { };

TEST_P(Symbols, CoverTheirBox)
{
    const SymbolCase& s = GetParam();
    Canvas c;
    DrawPointSymbol(c.painter, 20, 20, 4, s.symbol);
    c.Done();
    EXPECT_EQ(c.Ink(), s.box);
    // Filled symbols take the pen colour inside, open ones the brush (white).
    if (s.box.width() > 4) {
        EXPECT_EQ(c.image.pixel(20, 20) == qRgb(0, 0, 0), s.filled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    R4, Symbols,
    testing::Values(SymbolCase{"cross_strokes_stop_short", TRtPointStyle::SyCross, QRect(17, 17, 7, 7), true},
                    SymbolCase{"x", TRtPointStyle::SyX, QRect(17, 17, 7, 7), true},
                    SymbolCase{"circle", TRtPointStyle::SyCircle, QRect(16, 16, 9, 9), false},
                    SymbolCase{"circle_filled", TRtPointStyle::SyCircleFilled, QRect(16, 16, 9, 9), true},
                    SymbolCase{"square", TRtPointStyle::SySquare, QRect(16, 16, 9, 9), false},
                    SymbolCase{"square_filled", TRtPointStyle::SySquareFilled, QRect(16, 16, 9, 9), true},
                    SymbolCase{"diamond", TRtPointStyle::SyDiamond, QRect(16, 16, 9, 9), false},
                    SymbolCase{"delta", TRtPointStyle::SyDelta, QRect(16, 16, 9, 9), false},
                    SymbolCase{"nabla_filled", TRtPointStyle::SyNablaFilled, QRect(16, 16, 9, 9), true},
                    // 108 r / 100 = 4 up, 82 r / 100 = 3 down, r = 4 to the sides.
                    SymbolCase{"five_star", TRtPointStyle::Sy5StarFilled, QRect(16, 16, 9, 8), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixel pictures at r = 4 around (5, 5): '#' pen, 'o' brush, '.' background.
QStringList Picture(TRtPointSymbol symbol)
{
    // An 11 by 11 image centred on (5, 5) leaves a one-pixel margin around r = 4; the red brush
    // tells brush pixels apart from pen pixels.
    QImage image(11, 11, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 0, 0));
    DrawPointSymbol(painter, 5, 5, 4, symbol);
    painter.end();
    QStringList rows;
    for (int y = 0; y < 11; ++y) {
        QString row;
        for (int x = 0; x < 11; ++x) {
            const QRgb c = image.pixel(x, y);
            row += c == qRgb(255, 255, 255) ? QLatin1Char('.')
                   : c == qRgb(0, 0, 0)     ? QLatin1Char('#')
                                            : QLatin1Char('o');
        }
        rows << row;
    }
    return rows;
}

TEST(Drawing, StarAndDeltaPictures)
{
    // Star corners by integer division: apex 108r/100 = 4 up, feet 82r/100 = 3 down.
    EXPECT_EQ(Picture(TRtPointStyle::Sy5Star),
              (QStringList{"...........", ".....#.....", "....##.....", "....##.....", ".####o####.", "....#o#....",
                           "...#o##....", "...##.#....", "...#...#...", "...........", "..........."}))
        << Picture(TRtPointStyle::Sy5Star).join('\n').toStdString();
    // The open delta outlines in the pen and fills its inside with the red brush, seen as 'o'.
    EXPECT_EQ(Picture(TRtPointStyle::SyDelta),
              (QStringList{"...........", ".....#.....", "....##.....", "....#o#....", "...#oo#....", "...#ooo#...",
                           "..#oooo#...", "..#ooooo#..", ".#oooooo#..", ".#########.", "..........."}))
        << Picture(TRtPointStyle::SyDelta).join('\n').toStdString();
}

TEST(Drawing, DeltaPointsUpNablaDown)
{
    Canvas up;
    DrawPointSymbol(up.painter, 20, 20, 4, TRtPointStyle::SyDeltaFilled);
    up.Done();
    Canvas down;
    DrawPointSymbol(down.painter, 20, 20, 4, TRtPointStyle::SyNablaFilled);
    down.Done();
    auto rowInk = [](const QImage& image, int y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    // Rows 16 and 24 lie 4 pixels above and below the centre: the delta is narrow at the top and
    // wide at the bottom, and the nabla is the reverse.
    EXPECT_LT(rowInk(up.image, 16), rowInk(up.image, 24));
    EXPECT_GT(rowInk(down.image, 16), rowInk(down.image, 24));
}

TEST(Drawing, ArrowWithSmallTipIsAPlainLine)
{
    Canvas plain;
    DrawLine(plain.painter, 5, 20, 30, 20);
    plain.Done();
    // A tip length of 1, a tip width of 1, or both at 0 give exactly the same image as the plain
    // line.
    for (const auto& [length, width] : {std::pair{1, 5}, std::pair{6, 1}, std::pair{0, 0}}) {
        Canvas arrow;
        DrawArrow(arrow.painter, 5, 20, 30, 20, length, width);
        arrow.Done();
        EXPECT_EQ(arrow.image, plain.image) << length << " " << width;
    }
    Canvas tipped;
    DrawArrow(tipped.painter, 5, 20, 30, 20, 8, 4);
    tipped.Done();
    // The tip spreads 4 pixels to each side of the shaft near its point (a
    // pen-less fill leaves its lower edge out).
    EXPECT_EQ(tipped.Ink().top(), 16);
    // The bottom edge is 23 instead of 24 because the pen-less fill leaves out its lower edge.
    EXPECT_EQ(tipped.Ink().bottom(), 23);
    // The tip does not reach past the end point at x = 30.
    EXPECT_LE(tipped.Ink().right(), 30);
    Canvas dot;
    // A zero-length arrow leaves just its start pixel.
    DrawArrow(dot.painter, 7, 7, 7, 7, 8, 4);
    dot.Done();
    EXPECT_EQ(dot.Ink(), QRect(7, 7, 1, 1));
}

TEST(Drawing, BarFaces)
{
    Canvas c;
    const TRtShades shades = ShadeColors(RgbColor(0, 0, 200));
    // The checks read the front face at (15, 25), inside 10..20 by 15..35; the lighter face at
    // (15, 12), above the front; and the darker face at (21, 25), right of the front.
    Draw3DBar(c.painter, 10, 15, 20, 35, 5, 5, RtColor::Black, RgbColor(0, 0, 200), shades.Lighter, shades.Darker);
    c.Done();
    EXPECT_EQ(c.image.pixel(15, 25), qRgb(0, 0, 200));
    EXPECT_EQ(c.image.pixel(15, 12), ToQColor(shades.Lighter).rgb());
    EXPECT_EQ(c.image.pixel(21, 25), ToQColor(shades.Darker).rgb());
    EXPECT_EQ(c.Ink().left(), 10);
    // The bottom edge at 35 is left out, as with lines.
    EXPECT_EQ(c.Ink().bottom(), 34);
}

TEST(Colors, StoredFormAndSystemColours)
{
    EXPECT_EQ(ToQColor(RtColor::Red), QColor(255, 0, 0));
    // Colours are stored with red in the lowest byte: RGB 1, 2, 3 becomes 0x030201.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201);
    // System colours have negative values and are resolved from the application palette.
    EXPECT_LT(RtColor::BtnFace, 0);
    EXPECT_EQ(ToQColor(RtColor::Highlight), QGuiApplication::palette().color(QPalette::Highlight));
}

TEST(IniStyles, RoundTripAndComponents)
{
    Owner owner;
    TRtLineStyle line(&owner);
    line.SetColor(RtColor::Navy);
    line.SetStyle(TRtLineStyle::psDashDot);
    line.SetWidth(3);
    TRtAreaStyle area(&owner);
    area.SetDrawXOred(false);
    area.SetStyle(TRtAreaStyle::bsCross);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"), 14);
    font.setItalic(true);

    TRtIniList ini;
    // Each field is written under the key prefix.field in the given section; DrawXOred false is
    // stored as 0 and psDashDot as ordinal 3.
    WriteLineStyle(ini, "Series1", "Line", line);
    WriteAreaStyle(ini, "Series1", "Area", area);
    WriteFont(ini, "Series1", "Font", font, RtColor::Maroon);
    EXPECT_EQ(IniReadString(ini.Lines(), "Series1", "Area.DrawXORed"), QStringLiteral("0"));
    EXPECT_EQ(IniReadString(ini.Lines(), "Series1", "Line.Style"), QStringLiteral("3"));

    TRtLineStyle line2(&owner);
    IniReadLineStyle(ini.Lines(), "Series1", "Line", line2);
    EXPECT_EQ(line2.Color(), RtColor::Navy);
    EXPECT_EQ(line2.Style(), TRtLineStyle::psDashDot);
    EXPECT_EQ(line2.Width(), 3);
    TRtAreaStyle area2(&owner);
    IniReadAreaStyle(ini.Lines(), "Series1", "Area", area2);
    EXPECT_FALSE(area2.DrawXOred());
    EXPECT_EQ(area2.Style(), TRtAreaStyle::bsCross);
    QFont font2;
    TRtColor colour = RtColor::Black;
    // Reading a font fills both the font and its colour.
    IniReadFont(ini.Lines(), "Series1", "Font", font2, colour);
    EXPECT_EQ(font2.family(), font.family());
    EXPECT_EQ(font2.pointSize(), 14);
    EXPECT_TRUE(font2.italic());
    EXPECT_FALSE(font2.bold());
    EXPECT_EQ(colour, RtColor::Maroon);

    // An ordinal outside the enumeration keeps the current style.
    const QStringList bad{"[S]", "Line.Style=99"};
    IniReadLineStyle(bad, "S", "Line", line2);
    EXPECT_EQ(line2.Style(), TRtLineStyle::psDashDot);

    QWidget form;
    form.setObjectName(QStringLiteral("Form1"));
    auto* graph = new QWidget(&form);
    graph->setObjectName(QStringLiteral("Graph2D"));
    auto* axis = new QWidget(graph);
    axis->setObjectName(QStringLiteral("XAxis1"));
    // The form becomes the axis's owner although its Qt parent is graph; lookups follow owners, so
    // Form1.XAxis1 is found and Form1.Graph2D.XAxis1 is not.
    SetComponentOwner(axis, &form);
    EXPECT_EQ(FindComponentByPath(QStringLiteral("Form1.Graph2D")), graph);
    EXPECT_EQ(FindComponentByPath(QStringLiteral("Form1.XAxis1")), axis);
    EXPECT_EQ(FindComponentByPath(QStringLiteral("Form1.Graph2D.XAxis1")), nullptr);
    // An unknown root name gives null.
    EXPECT_EQ(FindComponentByPath(QStringLiteral("Form9.Graph2D")), nullptr);

    TRtIniList refs;
    refs.WriteComponent("M", "XAxis", axis);
    QObject fallback;
    EXPECT_EQ(IniReadComponent(refs.Lines(), "M", "XAxis", &fallback), axis);
    // A key that is absent gives the fallback object.
    EXPECT_EQ(IniReadComponent(refs.Lines(), "M", "YAxis", &fallback), &fallback);
}

} // namespace
