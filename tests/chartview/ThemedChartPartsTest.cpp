// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A dark or high-contrast theme on the parts a chart paints beside its lines: the
// selection band stands out from the dark data area, and the residual plot under the
// chart is no white strip.

#include "ControllerFixture.h"

#include "chart/RtColors.h"
#include "chart/TRtAxis.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TResidualChart.h"
#include "tests/support/ThemedPicture.h"
#include "ui/TdmLanguages.h"
#include "widgets/TSkinController.h"

#include <QAction>
#include <QApplication>
#include <QImage>

#include <ostream>

using namespace qlx;
using namespace qlxtest;

namespace {

struct ThemeCase {
    const char* name;
    TTheme theme;
    double textContrast;
    friend void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.name; }
};

class ThemedChartParts : public ControllerFixture, public ::testing::WithParamInterface<ThemeCase> {
public:
    void SetUp() override
    {
        light = QApplication::palette();
        ControllerFixture::SetUp();
        a = Line(QStringLiteral("A"));
        std::vector<double> xs, ys;
        for (int i = 0; i <= 100; ++i) {
            xs.push_back(0.1 * i);
            ys.push_back(xs.back() * xs.back() + 1);
        }
        Fill(a, xs, ys);
        SetRanges(0, 10, -5, 110);
        ctrl->BuildTree();
        ctrl->SelectSlot(a);
        QApplication::setPalette(TSkinController::ThemePalette(GetParam().theme, light));
        look = ChartLookOf(GetParam().theme);
        SetRtThemeLook(look);
        frame->Graph()->InvalidateSeries();
        Settle();
    }
    void TearDown() override
    {
        SetRtThemeLook({});
        QApplication::setPalette(light);
        ControllerFixture::TearDown();
    }
    QPalette light;
    TRtThemeLook look;
    int a = -1;
};

TEST_P(ThemedChartParts, TheSelectionBandStandsOutFromTheDataArea)
{
    auto* g = frame->Graph();
    g->SelectionXStart = 3;
    g->SelectionXStop = 6;
    g->SelectVisible = true;
    g->InvalidateSeries();
    g->update();
    Settle();
    const QImage picture = g->grab().toImage();
    const QRect band = g->SelectionRect;
    ASSERT_GT(band.width(), 20);
    // The band's dotted edge, away from the axes and the line.
    const QRect edge(band.left(), band.top() + 10, 1, band.height() / 3);
    EXPECT_GT(InkShare(picture, look.data, 3.0, edge), 0.3) << "the band's edge is lost on the data area";
    // The band's text (its width) reads as texts do in the theme.
    const QRect middle(band.center().x() - band.width() / 4, band.center().y() - 8, band.width() / 2, 16);
    EXPECT_GT(InkShare(picture, look.data, GetParam().textContrast, middle), 0.02) << "the band's text is faint";
    // Not a light patch on the dark chart.
    EXPECT_LT(LightShare(picture, band.adjusted(2, 2, -2, -2)), 0.1);
}

TEST_P(ThemedChartParts, TheResidualPlotTakesTheChartsColours)
{
    ctrl->SelectSlot(a);
    Select(2, 4);
    ctrl->FitByKind(fkLine, -1);
    frame->GraphKey(Qt::Key_Escape, Qt::NoModifier);
    ctrl->MenuPopup();
    ctrl->Action(QStringLiteral("actResiduals"))->trigger();
    Settle();
    TResidualChart* residuals = frame->Residuals();
    ASSERT_TRUE(residuals && residuals->isVisible());
    const QImage picture = residuals->grab().toImage();
    EXPECT_LT(LightShare(picture), 0.05) << "a light strip under the dark chart";
    // Its title and scale read on it.
    EXPECT_GT(InkShare(picture, look.window, GetParam().textContrast, QRect(0, 0, picture.width(), 18)), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemedChartParts,
                         ::testing::Values(ThemeCase{"Dark", TTheme::Dark, 4.5},
                                           ThemeCase{"HighContrast", TTheme::HighContrast, 7.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
