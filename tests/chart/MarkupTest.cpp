// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/RtMarkup.h"
#include "chart/TRtResultLabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

using namespace qlx;

namespace {

// Every measurement and drawing in this file uses this family, so widths and pixels from separate
// calls can be compared.
QFont TestFont(int points = 12)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSize(points);
    return font;
}

// Parses without a canvas, filling in only plain text, per-character flags and widths.
TRtCaptionRec Measure(const QString& text, int points = 12)
{
    TRtCaptionRec rec;
    rec.Text = text;
    rec.Font = TestFont(points);
    ParseLabelMarkup(rec);
    return rec;
}

struct MarkupCase {
    const char* name;
    const char* text;
    // Text left once the codes are removed.
    const char* plain;
    // Drawn-character indexes where a code of the kind took effect.
    std::vector<int> bold;
    std::vector<int> superscript;
    std::vector<int> subscript;
};

class Markup : public testing::TestWithParam<MarkupCase> { };

// Indexes of the set flags, e.g. {false, true, true} gives {1, 2}.
std::vector<int> Marks(const TRtBooleanArray& flags)
{
    std::vector<int> out;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i])
            out.push_back(static_cast<int>(i));
    return out;
}

TEST_P(Markup, PlainTextAndCodePositions)
{
    const MarkupCase& c = GetParam();
    const TRtCaptionRec rec = Measure(QString::fromUtf8(c.text));
    EXPECT_EQ(rec.PlainText, QString::fromUtf8(c.plain));
    EXPECT_EQ(Marks(rec.BoldAt), c.bold);
    EXPECT_EQ(Marks(rec.SuperscriptAt), c.superscript);
    EXPECT_EQ(Marks(rec.SubscriptAt), c.subscript);
    // CharRight has one entry per UTF-16 unit of the source text plus one, e.g. "x\+2" has 4 units
    // and 5 entries.
    EXPECT_EQ(rec.CharRight.size(), static_cast<size_t>(QString::fromUtf8(c.text).size()) + 1);
}

// Traced: in "H\-2\-O" the first code turns subscript on at drawn index 1 and the second turns it
// off at 2; in "\B a\b  b" each code, upper or lower case, eats one following blank, leaving "a b"
// with codes at indexes 0 and 1; a doubled backslash draws one backslash, and an unknown or
// trailing one is dropped.
INSTANTIATE_TEST_SUITE_P(Codes, Markup,
                         testing::Values(MarkupCase{"superscript", "x\\+2", "x2", {}, {1}, {}},
                                         MarkupCase{"subscript_on_and_off", "H\\-2\\-O", "H2O", {}, {}, {1, 2}},
                                         MarkupCase{
                                             "codes_in_any_case_eat_one_blank", "\\B a\\b  b", "a b", {0, 1}, {}, {}},
                                         MarkupCase{"doubled_backslash", "a\\\\b", "a\\b", {}, {}, {}},
                                         MarkupCase{"unknown_code_drops_the_backslash", "\\qx", "qx", {}, {}, {}},
                                         MarkupCase{"trailing_backslash", "end\\", "end", {}, {}, {}},
                                         MarkupCase{"chinese", "速度\\b v", "速度v", {2}, {}, {}},
                                         MarkupCase{"surrogate_pair_is_one_character", "\\b 𝑥2", "𝑥2", {0}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkupRecord, PositionsAndWidths)
{
    // CharPos maps drawn characters back to the source: "2" is drawn second but sits at source
    // index 3, after "x", "\" and "+". The last CharRight in use equals the whole width.
    const TRtCaptionRec rec = Measure(QStringLiteral("x\\+2"));
    EXPECT_EQ(rec.CharPos[0], 0);
    EXPECT_EQ(rec.CharPos[1], 3);
    EXPECT_GT(rec.CharRight[0], 0);
    EXPECT_EQ(rec.CharRight[1], rec.Width);
    // The raised 2 is set smaller than a plain one.
    const TRtCaptionRec plain = Measure(QStringLiteral("x2"));
    // Only the raised 2 differs, so the x ends at the same place and the whole is narrower.
    EXPECT_LT(rec.Width, plain.Width);
    EXPECT_EQ(rec.CharRight[0], plain.CharRight[0]);

    // The surrogate pair takes two source units, so the following "2" sits at source index 2.
    const TRtCaptionRec pair = Measure(QStringLiteral("𝑥2"));
    EXPECT_EQ(pair.CharPos[1], 2);
    // "\sa" keeps "a" as plain text but measures as wide as "α".
    EXPECT_EQ(Measure(QStringLiteral("\\sa")).PlainText, QStringLiteral("a"));
    EXPECT_EQ(MarkupTextWidth(QStringLiteral("\\sa"), TestFont()), MarkupTextWidth(QStringLiteral("α"), TestFont()));
}

// Bounding box of the non-white pixels in columns [x0, x1).
QRect InkBox(const QImage& image, int x0, int x1)
{
    // x0 and x1 are clamped to the image; an empty QRect comes back when no ink is found.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x)
            if (image.pixelColor(x, y) != Qt::white)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Parses with Draw set, so the text is painted in 36-point black at `at`; the painter ends before
// the image is returned, so all painting is in it, and out keeps the parse's widths.
QImage Render(const QString& text, int angle, TRtCaptionRec* out, QSize size = {200, 200}, QPoint at = {10, 10})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(TestFont(36));
    painter.setPen(Qt::black);
    out->Text = text;
    out->Canvas = &painter;
    out->X = at.x();
    out->Y = at.y();
    out->Angle = angle;
    out->Draw = true;
    ParseLabelMarkup(*out);
    painter.end();
    return image;
}

TEST(MarkupDrawing, SuperscriptIsSmallerAndRaised)
{
    TRtCaptionRec rec;
    const QImage image = Render(QStringLiteral("2\\+2"), 0, &rec);
    // Each glyph's columns are 10 plus its CharRight bounds, since drawing began at x 10.
    const QRect first = InkBox(image, 10, 10 + rec.CharRight[0]);
    const QRect second = InkBox(image, 10 + rec.CharRight[0], 10 + rec.CharRight[1]);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_LT(second.height(), first.height());
    // A smaller top is higher in the image.
    EXPECT_LT(second.top(), first.top());
}

TEST(MarkupDrawing, SubscriptSinksBelowTheBaseline)
{
    TRtCaptionRec rec;
    const QImage image = Render(QStringLiteral("H\\-2\\-O"), 0, &rec);
    const QRect h = InkBox(image, 10, 10 + rec.CharRight[0]);
    const QRect two = InkBox(image, 10 + rec.CharRight[0], 10 + rec.CharRight[1]);
    const QRect o = InkBox(image, 10 + rec.CharRight[1], 10 + rec.CharRight[2]);
    // A larger bottom is lower in the image.
    EXPECT_GT(two.bottom(), h.bottom());
    // Back on the baseline after the second code.
    EXPECT_LE(std::abs(o.bottom() - h.bottom()), 1);
}

TEST(MarkupDrawing, RotatedTextRunsUpwards)
{
    TRtCaptionRec rec;
    // Angles are in tenths of a degree, so 900 is 90°; starting near the bottom at (20, 280) the
    // text rises, making its ink tall and narrow and never below the start.
    const QImage image = Render(QStringLiteral("Hello"), 900, &rec, {200, 300}, {20, 280});
    const QRect box = InkBox(image, 0, 200);
    EXPECT_GT(box.height(), 2 * box.width());
    EXPECT_LE(box.bottom(), 280);
}

// The pieces a parse leaves, drawn again elsewhere, are the parse's own pixels.
TEST(MarkupDrawing, PiecesDrawnAgainGiveTheParsesPixels)
{
    struct Case {
        const char* text;
        int angle;
    };
    const Case cases[] = {
        {"Plain 123", 0},           {"H\\-2\\-O", 0},       {"x\\+2\\+ + \\sabc\\s", 0},
        {"\\bF\\b = \\im\\i a", 0}, {"\\uU\\u \\oo\\o", 0}, {"v\\-0\\- 1\\\\2", 0},
        {"Hello \\-1\\-", 900},     {"\\+T\\+ 45°", 450},   {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // Rotated captions start at y 250 so they rise inside the 300-pixel image.
        const QPoint at(20, c.angle == 0 ? 20 : 250);
        TRtCaptionRec parsed;
        // The reference: the same text parsed with Draw at the same point.
        const QImage expected = Render(text, c.angle, &parsed, {300, 300}, at);

        QImage recorded(300, 300, QImage::Format_RGB32);
        recorded.fill(Qt::white);
        std::vector<TRtMarkupPiece> pieces;
        {
            QPainter painter(&recorded);
            painter.setFont(TestFont(36));
            painter.setPen(Qt::black);
            TRtCaptionRec rec;
            rec.Text = text;
            rec.Canvas = &painter;
            rec.Angle = c.angle;
            rec.Pieces = &pieces;
            ParseLabelMarkup(rec);
            EXPECT_EQ(rec.Width, parsed.Width);
        }
        // One piece per drawn character.
        EXPECT_EQ(static_cast<int>(pieces.size()), parsed.CharCount);
        QImage drawn(300, 300, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            const QFont font = TestFont(36);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Replays the pieces at the same point; afterwards the painter's font must be as it
            // was.
            DrawMarkupPieces(painter, pieces, at.x(), at.y());
            EXPECT_EQ(painter.font(), font);
        }
        EXPECT_TRUE(drawn == expected);
    }
}

// One cache used for one caption after another, as a chart uses it while the user works:
// whatever the text, font, resolution, angle or colour, it draws what a fresh parse draws
// and measures what a fresh measure gives.
TEST(MarkupCache, DrawsAndMeasuresAsAFreshParseWhateverChanges)
{
    struct Case {
        const char* name;
        const char* text;
        int points;
        int dpi;
        int angle;
        QRgb pen;
    };
    // Each case changes one thing from the one before; the repeat and the final return to the
    // first caption come after other captions through the same cache.
    const Case cases[] = {
        {"first", "a\\-x\\- (m/s\\+2\\+)", 12, 96, 0, 0xFF000000},
        {"the same again", "a\\-x\\- (m/s\\+2\\+)", 12, 96, 0, 0xFF000000},
        {"another text", "v\\-0\\- (м/с)", 12, 96, 0, 0xFF000000},
        {"another font", "v\\-0\\- (м/с)", 18, 96, 0, 0xFF000000},
        {"a denser device", "v\\-0\\- (м/с)", 18, 144, 0, 0xFF000000},
        {"reading upwards", "v\\-0\\- (м/с)", 18, 144, 900, 0xFF000000},
        {"another colour", "v\\-0\\- (м/с)", 18, 144, 900, 0xFFC80028},
        {"back to the first", "a\\-x\\- (m/s\\+2\\+)", 12, 96, 0, 0xFF000000},
    };
    TRtMarkupCache cache;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const QPoint at(30, c.angle == 0 ? 40 : 260);
        const auto picture = [&](bool cached) {
            QImage image(300, 300, QImage::Format_RGB32);
            // dpi/0.0254 turns dots per inch into dots per metre, e.g. 96 gives about 3779.
            image.setDotsPerMeterX(static_cast<int>(c.dpi / 0.0254));
            image.setDotsPerMeterY(static_cast<int>(c.dpi / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(TestFont(c.points));
            painter.setPen(QColor::fromRgba(c.pen));
            if (cached) {
                cache.Draw(painter, text, at.x(), at.y(), c.angle);
                // Drawing through the cache leaves the painter's font as set.
                EXPECT_EQ(painter.font(), TestFont(c.points));
            } else {
                TRtCaptionRec rec;
                rec.Text = text;
                rec.Canvas = &painter;
                rec.X = at.x();
                rec.Y = at.y();
                rec.Angle = c.angle;
                rec.Draw = true;
                ParseLabelMarkup(rec);
            }
            return image;
        };
        EXPECT_TRUE(picture(true) == picture(false));
        // The cache's width for a text and font equals a fresh MarkupTextWidth.
        EXPECT_EQ(cache.Width(text, TestFont(c.points)), MarkupTextWidth(text, TestFont(c.points)));
    }
}

TEST(Label, SizesByAngle)
{
    QWidget parent;
    auto* label = new TRtLabel(&parent);
    label->setFont(TestFont());
    label->SetCaption(QStringLiteral("Speed"));
    const int W = label->TextWidth();
    const int H = label->TextHeight();
    // Unrotated, the label is exactly its text's W × H.
    EXPECT_EQ(label->size(), QSize(W, H));
    label->SetAngle(900);
    EXPECT_EQ(label->size(), QSize(H, W));
    // At 90° the size swaps to H × W and the text starts at the bottom-left corner (0, W); 180°
    // starts at (W, H) and 270° at (H, 0).
    EXPECT_EQ(label->TextOrigin(), QPoint(0, W));
    label->SetAngle(1800);
    EXPECT_EQ(label->TextOrigin(), QPoint(W, H));
    label->SetAngle(2700);
    EXPECT_EQ(label->TextOrigin(), QPoint(H, 0));
    label->SetAngle(3600);
    // 3600 wraps to 0, but −900 is kept as given.
    EXPECT_EQ(label->Angle(), 0);
    label->SetAngle(-900);
    EXPECT_EQ(label->Angle(), -900);
    // Below 900: W s is negative, the same row as any small angle.
    EXPECT_EQ(label->TextOrigin(), QPoint(0, -W));
    label->SetAngle(450);
    const double s = std::sqrt(0.5);
    // At 45° sin and cos are both √0.5, so the width is W·s + H·s rounded, the extent of the
    // rotated box.
    EXPECT_EQ(label->width(), RoundToInt(W * s + H * s));
}

TEST(Label, CentredKeepsItsCentreAndSubscriptAddsHeight)
{
    QWidget parent;
    auto* label = new TRtLabel(&parent);
    label->setFont(TestFont());
    label->SetAlignment(TRtLabel::taCenter);
    label->SetXPosition(100);
    label->SetCaption(QStringLiteral("ab"));
    // Centred at X position 100, x is 100 minus half the width, before and after the caption
    // grows, and XPosition stays 100.
    EXPECT_EQ(label->x(), 100 - label->width() / 2);
    label->SetCaption(QStringLiteral("a much longer caption"));
    EXPECT_EQ(label->x(), 100 - label->width() / 2);
    EXPECT_EQ(label->XPosition(), 100);

    const int plainHeight = label->height();
    label->SetCaption(QStringLiteral("H\\-2O"));
    // A subscript code makes the label taller than plain text.
    EXPECT_GT(label->height(), plainHeight);

    label->SetAlignment(TRtLabel::taRightJustify);
    // Right-justified, the right edge sits at the X position; moving the bounds makes the new
    // right edge, 10 + width, the X position.
    EXPECT_EQ(label->x() + label->width(), 100);
    label->SetBounds(10, 5, label->width(), label->height());
    EXPECT_EQ(label->XPosition(), 10 + label->width());
}

TEST(Label, PaintsItsCaption)
{
    QWidget parent;
    parent.resize(200, 60);
    auto* label = new TRtLabel(&parent);
    label->setFont(TestFont(20));
    label->SetCaption(QStringLiteral("Fx\\+2"));
    // An opaque white background with black text on white, so any non-white pixel is caption ink.
    label->SetTransparent(false);
    label->SetColor(RtColor::White);
    label->setPalette(QPalette(Qt::black, Qt::white));
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label->render(&image);
    EXPECT_FALSE(InkBox(image, 0, image.width()).isEmpty());
}

// A calculated series standing in for the real one.
class FakeSource : public QObject, public IRtResultSource {
public:
    QObject* ResultObject() override { return this; }
    QStringList ResultLines() const override { return lines; }
    void AttachResultLabel(TRtResultLabel* label) override { labels << label; }
    void DetachResultLabel(TRtResultLabel* label) override { labels.removeAll(label); }
    QStringList lines;
    // Labels currently attached, so attaching and detaching can be checked.
    QList<TRtResultLabel*> labels;
};

TEST(ResultLabel, ShowsTheResultOrDots)
{
    QWidget parent;
    auto* label = new TRtResultLabel(&parent);
    // With no source and no result name the caption is "...".
    EXPECT_EQ(label->Caption(), QStringLiteral("..."));

    auto source = std::make_unique<FakeSource>();
    source->setObjectName(QStringLiteral("Fit1"));
    // Only keys under the section named after the source object, "[Fit1]", are read; Slope=9 under
    // [Other] is never shown.
    source->lines = QStringList{QString(), "[Fit1]", "Slope=1.234567890123", "Name=linear", "[Other]", "Slope=9"};
    label->SetResultSource(source.get());
    EXPECT_EQ(source->labels.size(), 1);
    // Attached but without a result name, the caption stays "...".
    EXPECT_EQ(label->Caption(), QStringLiteral("..."));
    label->SetResultName(QStringLiteral("Slope"));
    EXPECT_EQ(label->Caption(), QStringLiteral("1.234567890123"));
    label->SetDigits(5);
    // Digits apply to the numeric value; "linear" below is shown as it stands, and an absent key
    // gives "...".
    EXPECT_EQ(label->Caption(), QStringLiteral("1.235"));
    label->SetResultName(QStringLiteral("Name"));
    EXPECT_EQ(label->Caption(), QStringLiteral("linear"));
    label->SetResultName(QStringLiteral("Missing"));
    EXPECT_EQ(label->Caption(), QStringLiteral("..."));

    FakeSource second;
    // Changing the source detaches the label from the old one and attaches it to the new.
    label->SetResultSource(&second);
    EXPECT_TRUE(source->labels.isEmpty());
    EXPECT_EQ(second.labels.size(), 1);

    // A series that goes without detaching leaves the label safe.
    label->SetResultSource(source.get());
    source.reset();
    label->UpdateResultCaption();
    EXPECT_EQ(label->Caption(), QStringLiteral("..."));
    // Once the attached source is destroyed without detaching, updating shows "..." and the label
    // holds no source.
    EXPECT_EQ(label->Source(), nullptr);
}

} // namespace

TEST(Label, ADockedLabelKeepsToItsSideOfTheParent)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* label = new TRtLabel(&parent);
    label->setFont(TestFont());
    label->SetCaption(QStringLiteral("Speed"));
    parent.show();
    label->move(40, 50);
    const int W = label->TextWidth(), H = label->TextHeight();

    label->SetAlign(TRtLabel::alTop);
    // Docked at the top, the label spans the parent's width at its own text height and follows the
    // parent's resizes.
    EXPECT_EQ(label->geometry(), QRect(0, 0, 300, H));
    parent.resize(400, 250);
    EXPECT_EQ(label->geometry(), QRect(0, 0, 400, H));
    label->SetAlign(TRtLabel::alBottom);
    EXPECT_EQ(label->geometry(), QRect(0, 250 - H, 400, H));
    // A docked label still sizes itself along its free direction.
    label->SetAlign(TRtLabel::alRight);
    // Docked right, it spans the full height at its text width, and a longer caption widens it
    // while its right edge stays at 400.
    EXPECT_EQ(label->geometry(), QRect(400 - W, 0, W, 250));
    label->SetCaption(QStringLiteral("Speed and more"));
    EXPECT_EQ(label->x() + label->width(), 400);
    EXPECT_GT(label->width(), W);
    label->SetAlign(TRtLabel::alClient);
    EXPECT_EQ(label->geometry(), QRect(0, 0, 400, 250));
    // Undocked it stays where it was left and may be moved again.
    label->SetAlign(TRtLabel::alNone);
    label->move(7, 9);
    parent.resize(300, 200);
    // Undocked, resizing the parent leaves the position set by move.
    EXPECT_EQ(label->pos(), QPoint(7, 9));
}

TEST(Label, FollowsTheParentFontPassesMouseEventsAndPopsUpItsMenu)
{
    QWidget parent;
    parent.setFont(TestFont(20));
    auto* label = new TRtLabel(&parent);
    // A new label follows the parent font. Setting its own font clears ParentFont; turning it back
    // on takes the parent's font and tracks later changes, and turning it off stops the tracking.
    EXPECT_TRUE(label->ParentFont());
    EXPECT_EQ(label->font().pointSize(), 20);
    label->setFont(TestFont(12));
    EXPECT_FALSE(label->ParentFont());
    label->SetParentFont(true);
    EXPECT_EQ(label->font().pointSize(), 20);
    parent.setFont(TestFont(22));
    EXPECT_EQ(label->font().pointSize(), 22);
    label->SetParentFont(false);
    parent.setFont(TestFont(24));
    EXPECT_EQ(label->font().pointSize(), 22);

    // Mouse signals carry the button and the label-local position; only right-button presses are
    // recorded here.
    QList<QPoint> downs, ups;
    QObject::connect(label, &TRtLabel::OnMouseDown, label,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                         if (button == Qt::RightButton)
                             downs.append({x, y});
                     });
    QObject::connect(label, &TRtLabel::OnMouseUp, label, [&](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        ups.append({x, y});
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(3, 4), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 6), QPointF(5, 6), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(label, &release);
    EXPECT_EQ(downs, QList<QPoint>{QPoint(3, 4)});
    EXPECT_EQ(ups, QList<QPoint>{QPoint(5, 6)});

    // The parent is shown so the menu can pop up at a global position.
    parent.show();
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    label->SetPopupMenu(&menu);
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &context);
    // The context-menu event pops up the menu given to SetPopupMenu.
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}
