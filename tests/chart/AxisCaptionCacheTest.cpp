// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Axes draw their scale labels and captions from markup they parsed before. Whatever
// changes on a chart that has been painted, its picture must stay the one a chart
// built afresh in the same state paints: a stale piece shows here as a pixel apart.

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <memory>

using namespace qlx;

namespace {

// What the axes of a chart show.
struct AxisLook {
    QString xCaption = QStringLiteral("t\\-1\\- (s)");
    QString yCaption = QStringLiteral("a\\-x\\- (m/s\\+2\\+)");
    // Follows every scale label of the Y axis, as a unit would.
    QString yUnit = QStringLiteral(" m\\+2");
    QFont labels = QFont(QStringLiteral("WenQuanYi Micro Hei"), 9);
    QFont captions = QFont(QStringLiteral("WenQuanYi Micro Hei"), 10);
    double textScale = 1;
    QColor ink = Qt::black;
    // Device pixels per pixel of the picture.
    int pictureScale = 1;
};

class Chart {
public:
    Chart()
    {
        form.resize(520, 360);
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, Qt::white);
        form.setPalette(palette);
        form.setAutoFillBackground(true);
        graph = new TRt2DGraph(&form);
        graph->setGeometry(0, 0, 520, 360);
        form.show();
        Settle();
        TRtAxis* x = graph->PrimaryXAxis();
        TRtAxis* y = graph->PrimaryYAxis();
        x->SetStart(0);
        x->SetStop(10);
        // Large enough for the exponent label, itself a superscript.
        y->SetStart(0);
        y->SetStop(200000);
        for (TRtAxis* a : {x, y}) {
            a->SetStartEnd(AxFixed);
            a->SetStopEnd(AxFixed);
            a->SetShowCaption(true);
        }
    }

    void Show(const AxisLook& look)
    {
        TRtAxis* x = graph->PrimaryXAxis();
        TRtAxis* y = graph->PrimaryYAxis();
        x->SetCaption(look.xCaption);
        y->SetCaption(look.yCaption);
        y->OnGetScaleLabel = [unit = look.yUnit](TRtAxis*, double, QString& text) {
            if (!text.startsWith(QChar(0x00B7)))
                text += unit;
        };
        y->Relayout();
        if (graph->TextScale() == 1.0) {
            for (TRtAxis* a : {x, y}) {
                a->SetFont(look.labels);
                a->SetCaptionFont(look.captions);
            }
        }
        graph->SetEnlargement(1, look.textScale);
        QPalette palette = graph->palette();
        palette.setColor(QPalette::WindowText, look.ink);
        graph->setPalette(palette);
        scale = look.pictureScale;
        Settle();
    }

    QImage Picture() const
    {
        QImage image(form.size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        const_cast<QWidget&>(form).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    QWidget form;
    TRt2DGraph* graph = nullptr;
    int scale = 1;

private:
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        graph->repaint();
        QApplication::processEvents();
    }
};

struct LookChange {
    const char* name;
    void (*change)(AxisLook&);
};

// Each row changes the look the rows before it left.
const LookChange kChanges[] = {
    {"captions_in_another_language",
     [](AxisLook& l) {
         l.xCaption = QStringLiteral("время t\\-1\\- (с)");
         l.yCaption = QStringLiteral("加速度 a\\-x\\- (м/с\\+2\\+)");
         l.yUnit = QStringLiteral(" м\\+2");
     }},
    {"another_font",
     [](AxisLook& l) {
         l.labels = QFont(QStringLiteral("WenQuanYi Micro Hei"), 12, QFont::Bold);
         l.captions = QFont(QStringLiteral("WenQuanYi Micro Hei"), 14);
         l.captions.setItalic(true);
     }},
    {"enlarged_text", [](AxisLook& l) { l.textScale = 1.5; }},
    {"another_colour", [](AxisLook& l) { l.ink = QColor(200, 0, 40); }},
    {"picture_at_twice_the_resolution", [](AxisLook& l) { l.pictureScale = 2; }},
    {"enlargement_undone", [](AxisLook& l) { l.textScale = 1; }},
    {"captions_back", [](AxisLook& l) { l = AxisLook{}; }},
};

TEST(AxisCaptionCache, APaintedChartShowsWhatAFreshChartShowsAfterEveryChange)
{
    Chart kept;
    AxisLook look;
    kept.Show(look);
    kept.Picture();
    // The labels carry markup, or nothing here is drawn from pieces.
    bool superscriptLabel = false;
    for (const TRtCaptionRec& label : kept.graph->PrimaryYAxis()->ScaleLabels())
        superscriptLabel = superscriptLabel || label.Text.contains(QLatin1String("\\+"));
    ASSERT_TRUE(superscriptLabel);

    for (const LookChange& step : kChanges) {
        SCOPED_TRACE(step.name);
        step.change(look);
        kept.Show(look);
        const QImage shown = kept.Picture();
        Chart fresh;
        fresh.Show(look);
        const QImage expected = fresh.Picture();
        ASSERT_EQ(shown.size(), expected.size());
        const bool same = shown == expected;
        if (!same) {
            shown.save(QStringLiteral("/tmp/qlx_axis_cache_%1_kept.png").arg(QLatin1String(step.name)));
            expected.save(QStringLiteral("/tmp/qlx_axis_cache_%1_fresh.png").arg(QLatin1String(step.name)));
        }
        EXPECT_TRUE(same) << "the pictures are in /tmp/qlx_axis_cache_" << step.name << "_*.png";
    }
}

} // namespace
