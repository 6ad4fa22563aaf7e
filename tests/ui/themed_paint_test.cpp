// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Widgets of the experiment window that paint themselves, under a dark and a
// high-contrast theme: the dial meter and the bar of kept runs are no light patches,
// and their texts read on them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <functional>
#include <memory>
#include <ostream>

#include "tests/support/ThemedPicture.h"
#include "ui/exp/TRunBar.h"
#include "ui/views/uMeterGauges.h"
#include "widgets/TSkinController.h"

using namespace qlx;
using namespace qlxtest;

namespace {

struct PaintCase {
    const char* name;
    TTheme theme;
    double textContrast;
    std::function<std::unique_ptr<QWidget>()> make;
    friend void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }
};

std::unique_ptr<QWidget> dial()
{
    auto gauge = std::make_unique<TDialGauge>();
    gauge->SetRange(0, 100);
    gauge->SetValue(40);
    gauge->SetValueText(QStringLiteral("40.00"));
    gauge->resize(240, 240);
    return gauge;
}

std::unique_ptr<QWidget> runBar()
{
    auto bar = std::make_unique<TRunBar>();
    bar->SetCapacity(100);
    bar->AddItem(QStringLiteral("Run 1"), 30);
    bar->AddItem(QStringLiteral("Run 2"), 30);
    bar->SetFreeDescription(QStringLiteral("40 % free"));
    bar->resize(400, 22);
    return bar;
}

// Within the widget's frame: a high-contrast frame is white by design.
QRect inside(const QImage& picture)
{
    return picture.rect().adjusted(1, 1, -1, -1);
}

class ThemedPaint : public ::testing::TestWithParam<PaintCase> {
protected:
    void SetUp() override
    {
        light = QApplication::palette();
        QApplication::setPalette(TSkinController::ThemePalette(GetParam().theme, light));
    }
    void TearDown() override { QApplication::setPalette(light); }
    QPalette light;
};

TEST_P(ThemedPaint, IsNoLightPatchAndItsTextsRead)
{
    const std::unique_ptr<QWidget> widget = GetParam().make();
    widget->show();
    QApplication::processEvents();
    const QImage picture = widget->grab().toImage();
    EXPECT_LT(LightShare(picture, inside(picture)), 0.08) << "light patch on the dark theme";
    // The digits, labels and ticks stand out from the theme's field colour.
    const QColor field = QApplication::palette().color(QPalette::Base);
    EXPECT_GT(InkShare(picture, field, GetParam().textContrast), 0.005) << "no text reads on it";
}

// A theme put on after the widget was first drawn reaches it too.
TEST_P(ThemedPaint, FollowsAThemeChosenAfterItWasDrawn)
{
    QApplication::setPalette(light);
    const std::unique_ptr<QWidget> widget = GetParam().make();
    widget->show();
    QApplication::processEvents();
    (void)widget->grab();
    QApplication::setPalette(TSkinController::ThemePalette(GetParam().theme, light));
    QApplication::processEvents();
    const QImage picture = widget->grab().toImage();
    EXPECT_LT(LightShare(picture, inside(picture)), 0.08);
}

INSTANTIATE_TEST_SUITE_P(Parts, ThemedPaint,
                         ::testing::Values(PaintCase{"DialDark", TTheme::Dark, 4.5, dial},
                                           PaintCase{"DialHighContrast", TTheme::HighContrast, 7.0, dial},
                                           PaintCase{"RunBarDark", TTheme::Dark, 4.5, runBar},
                                           PaintCase{"RunBarHighContrast", TTheme::HighContrast, 7.0, runBar}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
