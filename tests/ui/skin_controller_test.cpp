// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows wear the chosen skin as they are first shown; the start window "fMain"
// keeps its own look, and windows already shown follow a change of skin.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "engine/core/TGlobals.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextContrastAudit.h"
#include "widgets/TSkinController.h"

namespace {

using namespace qlx;

// Each test gets its own globals scope, with AppDir pointing at the source tree's resources folder
// where skin files are looked up. The missing-file test points it elsewhere.
class SkinControllerTest : public ::testing::Test {
protected:
    void SetUp() override { scope.globals().AppDir = qlxtest::sourceDir() + QStringLiteral("/resources/"); }
    TGlobalsScope scope;
};

TEST_F(SkinControllerTest, ShownWindowsWearTheSkinExceptTheExcludedOne)
{
    TSkinController skin;
    // Windows whose object name is excluded never receive the skin's style sheet.
    skin.Exclude(QStringLiteral("fMain"));
    ASSERT_TRUE(skin.SetSkin(0));
    ASSERT_FALSE(skin.StyleSheet().isEmpty());

    QDialog dialog;
    QMainWindow start;
    start.setObjectName(QStringLiteral("fMain"));
    EXPECT_TRUE(dialog.styleSheet().isEmpty()) << "nothing happens before a window is shown";
    dialog.show();
    start.show();
    EXPECT_EQ(dialog.styleSheet(), skin.StyleSheet());
    EXPECT_TRUE(start.styleSheet().isEmpty());

    // Changing the skin re-dresses windows that are already shown, and the excluded window still
    // gets nothing.
    ASSERT_TRUE(skin.SetSkin(2));
    EXPECT_EQ(dialog.styleSheet(), skin.StyleSheet()) << "a shown window follows the new skin";
    EXPECT_TRUE(start.styleSheet().isEmpty());
}

TEST_F(SkinControllerTest, AMissingSkinFileLeavesWindowsAlone)
{
    // With no skin file to read, SetSkin fails and a window shown afterwards keeps an empty sheet.
    scope.globals().AppDir = QStringLiteral("/nonexistent/");
    TSkinController skin;
    EXPECT_FALSE(skin.SetSkin(1));
    QDialog dialog;
    dialog.show();
    EXPECT_TRUE(dialog.styleSheet().isEmpty());
}

// Under every skin an unticked box or dot is drawn (not just the skin's background),
// and the ticked one looks different from it.
TEST_F(SkinControllerTest, BothStatesOfBoxesAndDotsAreVisible)
{
    TSkinController skin;
    // Desktops without a theme of their own give the plain "Windows" look, which
    // draws no box at all under a transparent background.
    const QString previousStyle = QApplication::style()->name();
    // Ten steps cover skins 0 to 4 under the Windows style and then again under Fusion. The style
    // is switched only when the index wraps to 0.
    for (int step = 0; step < 10; ++step) {
        const int index = step % 5;
        if (index == 0)
            QApplication::setStyle(step < 5 ? QStringLiteral("Windows") : QStringLiteral("Fusion"));
        SCOPED_TRACE(QApplication::style()->name().toStdString() + " skin " + std::to_string(index));
        ASSERT_TRUE(skin.SetSkin(index));
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* box = new QCheckBox(QStringLiteral("x"));
        auto* dot = new QRadioButton(QStringLiteral("x"));
        layout->addWidget(box);
        layout->addWidget(dot);
        dialog.show();

        for (QAbstractButton* button : {static_cast<QAbstractButton*>(box), static_cast<QAbstractButton*>(dot)}) {
            // The background colour is taken from the grabbed dialog two pixels inside its
            // bottom-right corner, afresh for each button.
            const QColor background = dialog.grab().toImage().pixelColor(dialog.width() - 2, dialog.height() - 2);
            QStyleOptionButton option;
            option.initFrom(button);
            const bool isBox = qobject_cast<QCheckBox*>(button) != nullptr;
            // The indicator's rectangle is given in button coordinates, and is moved into dialog
            // coordinates before the grab.
            const QRect area = button->style()->subElementRect(
                isBox ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
            // Grabbed through the dialog, so that what shows behind the box is the skin's.
            auto indicator = [&] {
                return dialog.grab(area.translated(button->mapTo(&dialog, QPoint(0, 0)))).toImage();
            };
            button->setChecked(false);
            const QImage off = indicator();
            button->setChecked(true);
            const QImage on = indicator();
            int offInk = 0;
            int differing = 0;
            // offInk counts unticked pixels that differ from the background, and differing counts
            // pixels that change when the button is ticked.
            for (int y = 0; y < off.height(); ++y)
                for (int x = 0; x < off.width(); ++x) {
                    offInk += off.pixelColor(x, y) != background;
                    differing += off.pixel(x, y) != on.pixel(x, y);
                }
            // The unticked indicator needs more ink than twice its width, roughly two full rows of
            // outline. For a 13-pixel-wide indicator that means more than 26 pixels. Ticking must
            // also change more than 8 pixels.
            EXPECT_GT(offInk, area.width() * 2) << button->metaObject()->className();
            EXPECT_GT(differing, 8) << button->metaObject()->className();
        }
    }
    // The style found at the start is put back, so later tests run under it.
    QApplication::setStyle(previousStyle);
}

// Every pair of text and background roles a theme's palette offers reads at the
// theme's contrast, disabled texts included.
struct ThemeContrastCase {
    // Each case pairs a theme with the minimum contrast ratio that its text roles must reach.
    TTheme theme;
    double minimum;
};

class ThemePalettes : public ::testing::TestWithParam<ThemeContrastCase> { };

TEST_P(ThemePalettes, EveryTextRoleReadsOnItsBackground)
{
    // The palette is built over a default QPalette, so no platform palette takes part in the
    // check.
    const QPalette p = TSkinController::ThemePalette(GetParam().theme, QPalette());
    const struct {
        QPalette::ColorRole text, back;
    } pairs[] = {{QPalette::WindowText, QPalette::Window},
                 {QPalette::Text, QPalette::Base},
                 {QPalette::Text, QPalette::AlternateBase},
                 {QPalette::ButtonText, QPalette::Button},
                 {QPalette::HighlightedText, QPalette::Highlight},
                 {QPalette::ToolTipText, QPalette::ToolTipBase},
                 {QPalette::PlaceholderText, QPalette::Base},
                 {QPalette::Link, QPalette::Base},
                 {QPalette::Text, QPalette::Window},
                 {QPalette::WindowText, QPalette::Base}};
    // All three colour groups are checked against all ten pairs, apart from the one skipped pair.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto& pair : pairs) {
            if (group == QPalette::Disabled && pair.text == QPalette::HighlightedText)
                continue; // nothing disabled is drawn selected
            const double ratio = qlxtest::ContrastRatio(p.color(group, pair.text), p.color(group, pair.back));
            EXPECT_GE(ratio, GetParam().minimum) << "group " << group << ", role " << pair.text << " on " << pair.back;
        }
}

// The dark theme must reach 4.5 and the high-contrast theme 7.0.
INSTANTIATE_TEST_SUITE_P(Themes, ThemePalettes,
                         ::testing::Values(ThemeContrastCase{TTheme::Dark, 4.5},
                                           ThemeContrastCase{TTheme::HighContrast, 7.0}));

// The light theme is the platform's palette, but for a selection that reads.
TEST(LightTheme, SelectedTextReadsOnTheSelection)
{
    const QPalette platform = QApplication::style()->standardPalette();
    const QPalette light = TSkinController::ThemePalette(TTheme::Light, platform);
    // Only the Active and Inactive highlights are checked, while Window and Text must stay exactly
    // the platform's.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        EXPECT_GE(qlxtest::ContrastRatio(light.color(group, QPalette::HighlightedText),
                                         light.color(group, QPalette::Highlight)),
                  4.5)
            << group;
    EXPECT_EQ(light.color(QPalette::Window), platform.color(QPalette::Window));
    EXPECT_EQ(light.color(QPalette::Text), platform.color(QPalette::Text));
}

TEST_F(SkinControllerTest, AThemeDressesEveryWindowAndGoesBackToTheSkin)
{
    TSkinController skin;
    skin.Exclude(QStringLiteral("fMain"));
    ASSERT_TRUE(skin.SetSkin(1));
    // The application palette is kept here so the test can show that going back to Light restores
    // it.
    const QPalette before = QApplication::palette();
    QMainWindow start;
    start.setObjectName(QStringLiteral("fMain"));
    QDialog dialog;
    auto* label = new QLabel(QStringLiteral("value"), &dialog);
    // The label gets two sheets: the first is used under the skin, the second under a theme.
    qlx::SetThemedStyleSheet(label, QStringLiteral("color: #0a2a6a;"), QStringLiteral("color: palette(window-text);"));
    start.show();
    dialog.show();
    QCoreApplication::processEvents();
    const QString skinSheet = dialog.styleSheet();
    ASSERT_FALSE(skinSheet.isEmpty());

    QList<TTheme> shown;
    // Every ThemeShown emission is recorded, to check that Dark is announced exactly once.
    QObject::connect(&skin, &TSkinController::ThemeShown, [&](TTheme t) { shown.append(t); });
    skin.SetTheme(TTheme::Dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(TSkinController::ShownTheme(), TTheme::Dark);
    EXPECT_EQ(shown, QList<TTheme>{TTheme::Dark});
    // The start window too, although it keeps no skin.
    EXPECT_EQ(start.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    // A window lightness under 64 out of 255 shows that the start window really went dark, even
    // though it is excluded from skins.
    EXPECT_LT(start.palette().color(QPalette::Window).lightness(), 64);
    EXPECT_NE(dialog.styleSheet(), skinSheet) << "the skin's light colours would stay";
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color: palette(window-text);"));
    EXPECT_GE(
        qlxtest::ContrastRatio(label->palette().color(QPalette::WindowText), dialog.palette().color(QPalette::Window)),
        4.5);

    // Going back to Light restores the skin's sheet, the label's first sheet and the application's
    // earlier palette roles.
    skin.SetTheme(TTheme::Light);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.styleSheet(), skinSheet);
    EXPECT_EQ(label->styleSheet(), QStringLiteral("color: #0a2a6a;"));
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text})
        EXPECT_EQ(QApplication::palette().color(role), before.color(role)) << role;
}

} // namespace
