// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/TRtAxis.h"
#include "chart/math/TRtDatePlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

using namespace qlx;

namespace {

// The extent of the non-white pixels of an image region.
QRect InkIn(const QImage& image, const QRect& area)
{
    // Starts as a null rectangle: each non-white pixel is joined to it, so the result is the
    // bounding box of all ink, and stays empty when the region is all white or lies outside the
    // image.
    QRect ink;
    // Clamping to the image rectangle keeps pixel() from reading past the picture's edge.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A white page holding one axis, painted as the user sees it.
class AxisPage {
public:
    // A bottom axis sits 10 pixels down with its line at the widget's top and 40 pixels free at
    // each end: a 560-wide page gives a 480-pixel axis. A left axis stands at x 70 with its line
    // in the widget's last column (origin 79) and 20 pixels free above and below. Tests therefore
    // find the line at page y 10 + OriginY or page x 70 + OriginX.
    AxisPage(TRtAxisPos position, QSize size = QSize(560, 140))
    {
        page.resize(size);
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, Qt::white);
        page.setPalette(palette);
        // The axis is a child widget, so it takes this font unless it is given its own; NarrowAxis
        // measures label heights with the axis's font.
        page.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
        axis = new TRtAxis(&page);
        axis->SetPosition(position);
        if (position == AxBottomPos) {
            axis->setGeometry(0, 10, size.width(), 60);
            axis->SetOriginX(40);
            axis->SetOriginY(0);
            axis->SetPixelLength(size.width() - 80);
        } else {
            axis->setGeometry(70, 0, 80, size.height());
            axis->SetOriginX(79);
            axis->SetOriginY(20);
            axis->SetPixelLength(size.height() - 40);
        }
    }

    // Showing the page and running the event loop once lets the first paint happen before grab()
    // copies the widget into an image.
    QImage Render()
    {
        page.show();
        // The first paint lays the lone axis out and places its caption.
        QApplication::processEvents();
        return page.grab().toImage();
    }

    QWidget page;
    TRtAxis* axis = nullptr;
};

struct ScalingCase {
    const char* name;
    TRtAxScaling scaling;
    double start, stop;
};

class AxisPaintsItself : public testing::TestWithParam<ScalingCase> { };

// Ticks on the line, labels below them and the caption below the labels, for
// every scaling on a bottom axis.
TEST_P(AxisPaintsItself, TicksLabelsAndCaption)
{
    const ScalingCase& c = GetParam();
    AxisPage p(AxBottomPos);
    TRtAxis& axis = *p.axis;
    axis.SetScaling(c.scaling);
    axis.SetStart(c.start);
    axis.SetStop(c.stop);
    axis.SetRubrics({"red", "green", "blue"});
    axis.SetCaption(QStringLiteral("时间 t/s"));
    axis.SetShowCaption(true);
    const QImage image = p.Render();
    // Kept on disk for inspection by eye, one file per case name.
    image.save(QStringLiteral("/tmp/qlx_axis_%1.png").arg(c.name));

    // At least two tick positions are needed for any major tick to be found below.
    ASSERT_GE(axis.TickPixels().size(), 2u);
    EXPECT_FALSE(axis.ScaleLabels().empty());
    const int lineY = 10 + axis.OriginY();
    // The axis line spans the axis length.
    EXPECT_GE(InkIn(image, QRect(0, lineY, 560, 1)).width(), axis.PixelLength());
    EXPECT_LE(InkIn(image, QRect(0, lineY, 560, 1)).width(), axis.PixelLength() + 1);
    // A major tick reaches MajorTickLength down from the line.
    for (size_t i = 0; i < axis.TickPixels().size(); ++i) {
        // Only the first major tick is measured; the loop stops after it.
        if (!axis.TickIsMajor()[i])
            continue;
        const QRect tick = InkIn(image, QRect(axis.TickPixels()[i], lineY, 1, 10));
        EXPECT_EQ(tick.height(), 10) << "tick " << i;
        break;
    }
    // Labels stand below the ticks, the caption below the labels.
    const QRect labels = InkIn(image, QRect(0, lineY + 11, 560, axis.MaxLabelHeight()));
    EXPECT_FALSE(labels.isEmpty());
    QWidget* caption = axis.CaptionLabel();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_GE(caption->y(), lineY + 11 + axis.MaxLabelHeight());
    const QRect captionInk = InkIn(image, caption->geometry());
    EXPECT_FALSE(captionInk.isEmpty());
    // The caption is centred on the axis: 40 + 480 / 2 = 280, within 3 pixels.
    EXPECT_NEAR(captionInk.center().x(), 40 + axis.PixelLength() / 2, 3);
}

// Test names come from each case's name, so names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scalings, AxisPaintsItself,
                         testing::Values(ScalingCase{"linear", AxNormal, 0, 200000}, ScalingCase{"log", AxLog, 1, 1000},
                                         ScalingCase{"log_powers", AxLogEE, 1e-3, 1e4},
                                         ScalingCase{
                                             "date_time", AxDateTime,
                                             DaysFromDateTime(QDateTime(QDate(2019, 3, 15), QTime(0, 0), Qt::UTC)),
                                             DaysFromDateTime(QDateTime(QDate(2022, 2, 10), QTime(0, 0), Qt::UTC))},
                                         ScalingCase{"rubrics", AxRubrics, 0, 3}),
                         [](const testing::TestParamInfo<ScalingCase>& info) { return std::string(info.param.name); });

TEST(AxisPaint, ExponentLabelStandsBelowTheLastLabels)
{
    // Range 0..200000 gives five labels 0, 0.5, 1, 1.5 and 2, read in units of ten to the fifth,
    // and a sixth, the exponent label.
    AxisPage p(AxBottomPos);
    p.axis->SetStart(0);
    p.axis->SetStop(200000);
    p.Render();
    const auto& labels = p.axis->ScaleLabels();
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels.back().Text, QStringLiteral("\u00B710\\+5"));
    // The exponent label sits lower than the last scale label and begins between the fourth
    // label's left edge and the fifth label's right edge; its width is that of the fifth label.
    EXPECT_GT(labels.back().Y, labels[4].Y);
    EXPECT_LT(labels.back().X, labels[4].X + labels[4].Width);
    EXPECT_GT(labels.back().X, labels[3].X);
    EXPECT_EQ(p.axis->ExponentLabelWidth(), labels[4].Width);
}

TEST(AxisPaint, LeftAxisLabelsStandRightAlignedBesideItsLine)
{
    AxisPage p(AxLeftPos, QSize(300, 300));
    p.axis->SetStart(0);
    p.axis->SetStop(100);
    // Negative tick lengths make the ticks point away from the plot, to the left of a left axis
    // line.
    p.axis->SetMajorTickLength(-10);
    p.axis->SetTickLength(-6);
    const QImage image = p.Render();
    // With the axis widget at x 70 and its origin at 79, the line lies in page column 149.
    const int lineX = 70 + p.axis->OriginX();
    // Ticks point left, the labels end left of them.
    EXPECT_FALSE(InkIn(image, QRect(lineX - 10, 20, 9, 260)).isEmpty());
    const auto& labels = p.axis->ScaleLabels();
    ASSERT_EQ(labels.size(), 6u);
    for (const TRtCaptionRec& l : labels)
        EXPECT_EQ(l.X + l.Width, p.axis->OriginX() - 10);
    const QRect ink = InkIn(image, QRect(0, 0, lineX - 10, 300));
    EXPECT_FALSE(ink.isEmpty());
    // No ink left of the ticks crosses into the tick columns.
    EXPECT_LE(ink.right(), lineX - 11);
}

TEST(AxisPaint, EvenAxisWidthStartsOnePixelHigher)
{
    AxisPage odd(AxLeftPos, QSize(300, 300));
    odd.axis->SetAxisThicknes(1);
    // Only the line's own column is measured; its top row shows where the line starts.
    const QRect oddInk = InkIn(odd.Render(), QRect(70 + odd.axis->OriginX(), 0, 1, 300));
    AxisPage even(AxLeftPos, QSize(300, 300));
    even.axis->SetAxisThicknes(2);
    const QRect evenInk = InkIn(even.Render(), QRect(70 + even.axis->OriginX(), 0, 1, 300));
    EXPECT_EQ(oddInk.top(), 20);
    // Thickness 1 starts at OriginY 20, thickness 2 one row higher at 19.
    EXPECT_EQ(evenInk.top(), 19);
}

TEST(AxisPaint, VerticalRubricsReadUpwards)
{
    AxisPage p(AxBottomPos);
    p.axis->SetScaling(AxRubrics);
    p.axis->SetStart(0);
    p.axis->SetStop(2);
    p.axis->SetRubrics({"longer name", "x"});
    p.axis->SetVerticalRubrics(true);
    const QImage image = p.Render();
    const auto& labels = p.axis->ScaleLabels();
    ASSERT_GE(labels.size(), 1u);
    // The label records an angle of 900 for upright text.
    EXPECT_EQ(labels[0].Angle, 900);
    EXPECT_GT(p.axis->MaxLabelHeight(), p.axis->MaxLabelWidth());
    // The region starts below the line at y 10 and its 10-pixel ticks, so only the upright rubric
    // text is measured: it must be taller than it is wide.
    const QRect ink = InkIn(image, QRect(40, 22, 260, 110));
    EXPECT_GT(ink.height(), ink.width());
}

TEST(AxisPaint, UpwardRubricsOfASideAxisStayBesideTheirInterval)
{
    AxisPage p(AxLeftPos, QSize(300, 400));
    p.axis->SetOriginY(150);
    p.axis->SetPixelLength(200);
    p.axis->SetScaling(AxRubrics);
    p.axis->SetStart(0);
    p.axis->SetStop(2);
    p.axis->SetRubrics({"first", "second"});
    p.axis->SetVerticalRubrics(true);
    p.Render();
    const auto& labels = p.axis->ScaleLabels();
    // Two rubrics on 0..2 give three label records; only the first two are the named ones checked.
    ASSERT_EQ(labels.size(), 3u);
    // The text runs up from its origin; both named labels lie along the axis.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_LE(labels[i].Y, 150 + 200) << i;
        // Upright text runs upwards from Y by its width, so its top must not rise above 130, 20
        // pixels over the axis line end at 150.
        EXPECT_GE(labels[i].Y - labels[i].Width, 150 - 20) << i;
    }
    EXPECT_LT(labels[1].Y, labels[0].Y);
}

TEST(AxisPaint, PaintConsumesTheLayoutFlags)
{
    AxisPage p(AxBottomPos);
    p.axis->SetStop(37);
    // Setting an end only marks the axis for layout; the paint performs it.
    EXPECT_TRUE(p.axis->RelayoutPending());
    p.Render();
    EXPECT_FALSE(p.axis->RelayoutPending());
    EXPECT_FALSE(p.axis->ScaleStale());
    EXPECT_FALSE(p.axis->TicksStale());
    // The layout rounded the stop from 37 up to 40.
    EXPECT_DOUBLE_EQ(p.axis->Stop(), 40);
}

} // namespace

// However short the axis, its labels never run together ("02468102" on a chart squeezed
// beside its line manager): fewer stay, evenly spread, and two at least.
struct NarrowAxisCase {
    const char* name;
    TRtAxisPos position;
    QSize size;
    double start, stop;
};

class NarrowAxis : public testing::TestWithParam<NarrowAxisCase> { };

// Labels in the same row as the first one, for a bottom axis, or with the same right edge, for a
// left axis, are collected as spans. The exponent label sits apart and drops out. After sorting,
// each span must end at or before the next begins; touching edges pass.
TEST_P(NarrowAxis, LabelsNeverOverlap)
{
    AxisPage p(GetParam().position, GetParam().size);
    p.axis->SetStart(GetParam().start);
    p.axis->SetStop(GetParam().stop);
    p.Render();
    const auto& labels = p.axis->ScaleLabels();
    ASSERT_GE(labels.size(), 2u);
    // Left-axis labels record no height of their own, so the font's line height stands in for each
    // label's vertical extent.
    const int h = QFontMetrics(p.axis->font()).height();
    // The scale's labels, in one row or column (the exponent label stands apart).
    const bool bottom = GetParam().position == AxBottomPos;
    std::vector<std::pair<int, int>> spans;
    for (const TRtCaptionRec& l : labels)
        if ((bottom ? l.Y : l.X + l.Width) == (bottom ? labels.front().Y : labels.front().X + labels.front().Width))
            spans.push_back(bottom ? std::pair{l.X, l.X + l.Width} : std::pair{l.Y, l.Y + h});
    ASSERT_GE(spans.size(), 2u);
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first) << labels[i - 1].Text.toStdString();
}

// The axis length is the page size less 80: 130, 180 and 110 wide give 50, 100 and 30 pixels, and
// a 100-high page gives a 60-pixel left axis.
INSTANTIATE_TEST_SUITE_P(Widths, NarrowAxis,
                         testing::Values(NarrowAxisCase{"bottom_50px", AxBottomPos, QSize(130, 140), 0, 10},
                                         NarrowAxisCase{"bottom_100px_decimals", AxBottomPos, QSize(180, 140), 0, 1.2},
                                         NarrowAxisCase{"bottom_30px_large", AxBottomPos, QSize(110, 140), 0, 123456},
                                         NarrowAxisCase{"left_60px", AxLeftPos, QSize(300, 100), 0, 10}),
                         [](const testing::TestParamInfo<NarrowAxisCase>& info) {
                             return std::string(info.param.name);
                         });
