// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The welcome window, the settings dialog, the prompt boxes and the progress form,
// answered through the seams as a person would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <climits>
#include <functional>

#include "base/ShownNumber.h"
#include "base/TIniFile.h"
#include "chart/math/TRtAxisScale.h"
#include "chartview/controller/uControllerFits.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uThemes.h"
#include "tests/support/TestSupport.h"
#include "ui/dialogs/uDecimals.h"
#include "ui/exp/uSamplingTables.h"
#include "ui/exp/uValueFormat.h"
#include "ui/forms/TFrmAppConfig.h"
#include "ui/forms/TFrmStatus.h"
#include "ui/forms/TfWelcome.h"
#include "ui/views/TGridModel.h"
#include "widgets/TFrmPrompt.h"
#include "widgets/TQtMessageSink.h"
#include "widgets/TScriptedSeams.h"
#include "widgets/TSkinController.h"

using namespace qlx;

namespace {

// One row of the parameterised firmware test. `name` serves as the test's suffix and as its
// printed form, `firmware` is what the source hands back, and `label` is the text the firmware
// label must end up with.
struct FirmwareCase {
    const char* name;
    QString firmware;
    QString label;
    // Makes gtest print a failing case by its name rather than dumping the bytes of the QString
    // fields.
    friend void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << c.name; }
};

class WelcomeFirmware : public ::testing::TestWithParam<FirmwareCase> { };

// The source is set before ShowVersions, which reads it. The label stays empty when the text left
// after trimming and dropping NUL padding has two characters or fewer. For example "  V1  " trims
// to "V1", two characters, so it shows nothing. "1.23" gets the language's prefix and a "v". The
// software label does not depend on the firmware at all.
TEST_P(WelcomeFirmware, LabelShowsOnlyTextsLongerThanTwo)
{
    TfWelcome welcome;
    const QString firmware = GetParam().firmware;
    // The lambda captures the text by value, so the source stays valid for as long as the window
    // holds it.
    welcome.SetFirmwareSource([firmware] { return firmware; });
    welcome.ShowVersions();
    EXPECT_EQ(welcome.labFirewareVersion->text(), GetParam().label);
    EXPECT_EQ(welcome.labSoftVersion->text(), QStringLiteral("v") + ProductVersion());
}

// The NUL-padded cases give their lengths to fromLatin1 (16 = 13 characters + 3 NULs, 6 = 2 + 4),
// because the C string alone would end at the first NUL. The expected labels show that the padding
// is dropped before the length rule: "V1" padded with NULs is still too short.
INSTANTIATE_TEST_SUITE_P(
    Texts, WelcomeFirmware,
    ::testing::Values(FirmwareCase{"two_characters", QStringLiteral("V1"), QString()},
                      FirmwareCase{"padded_short", QStringLiteral("  V1  "), QString()},
                      FirmwareCase{"version", QStringLiteral("1.23"), QStringLiteral("固件：v1.23")},
                      FirmwareCase{"trimmed", QStringLiteral(" 3.5 \r\n"), QStringLiteral("固件：v3.5")},
                      FirmwareCase{"zero_padded", QString::fromLatin1("3.50 emulator\0\0\0", 16),
                                   QStringLiteral("固件：v3.50 emulator")},
                      FirmwareCase{"only_padding", QString::fromLatin1("V1\0\0\0\0", 6), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the source captures `firmware` by reference, so the text can change after the window is
// shown. The window's Timer then picks up the new value without ShowVersions being called again.
TEST(Welcome, FirmwareArrivingLaterShowsOnTheNextTick)
{
    TfWelcome welcome;
    QString firmware;
    welcome.SetFirmwareSource([&firmware] { return firmware; });
    welcome.show();
    EXPECT_TRUE(welcome.Timer->isActive());
    EXPECT_TRUE(welcome.labFirewareVersion->text().isEmpty());
    firmware = QStringLiteral("2.07");
    // qWait runs the event loop, so the window's timer can tick during the 120 ms and read the
    // text that has just been set.
    QTest::qWait(120);
    EXPECT_EQ(welcome.labFirewareVersion->text(), QStringLiteral("固件：v2.07"));
    // A click on a label closes the window as a click anywhere does.
    QTest::mouseClick(welcome.labProdutName, Qt::LeftButton);
    // Closing through the label hides the window and also stops its Timer, so no tick runs after
    // the window is gone.
    EXPECT_FALSE(welcome.isVisible());
    EXPECT_FALSE(welcome.Timer->isActive());
}

// The firmware label speaks the chosen language, as the rest of the about box does.
struct FirmwareLanguageCase {
    // `language` is the index given to LoadLanguageTexts, and `label` is the exact text expected
    // for "3.50" in that language.
    const char* name;
    int language;
    QString label;
    friend void PrintTo(const FirmwareLanguageCase& c, std::ostream* os) { *os << c.name; }
};

// TearDown resets the language texts, so a table loaded by one case does not carry over into the
// next case or into later tests.
class WelcomeFirmwareLanguage : public ::testing::TestWithParam<FirmwareLanguageCase> {
protected:
    void TearDown() override { ResetLanguageTexts(); }
};

TEST_P(WelcomeFirmwareLanguage, LabelNamesTheFirmwareInTheChosenLanguage)
{
    // The table is read from the source tree's resources folder. Indices 0, 1 and 2 give the
    // Chinese, English and Russian texts, as the cases' expectations show.
    LoadLanguageTexts(qlxtest::sourceDir() + QStringLiteral("/resources/"), GetParam().language);
    TfWelcome welcome;
    welcome.SetFirmwareSource([] { return QStringLiteral("3.50"); });
    welcome.ShowVersions();
    EXPECT_EQ(welcome.labFirewareVersion->text(), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Languages, WelcomeFirmwareLanguage,
                         ::testing::Values(FirmwareLanguageCase{"chinese", 0, QStringLiteral("固件：v3.50")},
                                           FirmwareLanguageCase{"english", 1, QStringLiteral("Firmware: v3.50")},
                                           FirmwareLanguageCase{"russian", 2, QStringLiteral("Прошивка: v3.50")}),
                         [](const auto& info) { return std::string(info.param.name); });

// The message boxes' buttons come from the language table, so that they speak the
// chosen language even before Qt's own translations are loaded (the box refusing a
// second start comes before any window).
struct BoxButtonsCase {
    // `kind` picks the message box type, and `buttons` lists the captions expected on it in any
    // order, since both lists are sorted before comparing.
    const char* name;
    int language;
    TMsgKind kind;
    QStringList buttons;
    friend void PrintTo(const BoxButtonsCase& c, std::ostream* os) { *os << c.name; }
};

class MessageBoxButtons : public ::testing::TestWithParam<BoxButtonsCase> {
protected:
    void TearDown() override { ResetLanguageTexts(); }
};

// ShowMessage blocks in the box's own modal loop. So a 20 ms timer, started beforehand, finds the
// box, records its button captions and clicks one to let the call return.
TEST_P(MessageBoxButtons, SpeakTheChosenLanguage)
{
    LoadLanguageTexts(qlxtest::sourceDir() + QStringLiteral("/resources/"), GetParam().language);
    QStringList seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Until the box is up there is no modal widget; the tick just returns and the next one
        // tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons())
            seen.append(b->text());
        // Sorting here and sorting the expected list below makes the comparison ignore the order
        // Qt lays the buttons out in.
        seen.sort();
        // Clicking any button closes the box and ends its modal loop. Without this click
        // ShowMessage would never return.
        box->buttons().front()->click();
    });
    poll.start();
    TQtMessageSink sink;
    sink.ShowMessage(GetParam().kind, QStringLiteral("caption"), QStringLiteral("text"));
    QStringList expected = GetParam().buttons;
    expected.sort();
    EXPECT_EQ(seen, expected);
}

// Only Confirm carries two buttons, a confirming one and a cancelling one; Warning, Info and Error
// each carry a single confirming button.
INSTANTIATE_TEST_SUITE_P(
    Languages, MessageBoxButtons,
    ::testing::Values(
        BoxButtonsCase{"chinese_warning", 0, TMsgKind::Warning, {QStringLiteral("确定")}},
        BoxButtonsCase{"chinese_info", 0, TMsgKind::Info, {QStringLiteral("确定")}},
        BoxButtonsCase{"chinese_error", 0, TMsgKind::Error, {QStringLiteral("确定")}},
        BoxButtonsCase{"chinese_confirm", 0, TMsgKind::Confirm, {QStringLiteral("确定"), QStringLiteral("取消")}},
        BoxButtonsCase{"russian_confirm", 2, TMsgKind::Confirm, {QStringLiteral("ОК"), QStringLiteral("Отмена")}},
        BoxButtonsCase{"english_warning", 1, TMsgKind::Warning, {QStringLiteral("OK")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every number on screen is written with the chosen language's decimal separator:
// the table, the sensor strip, the interval list, the fit results, the axes and the
// decimals' examples agree ("44,5" in Russian everywhere, "44.5" elsewhere).
struct ShownNumberCase {
    const char* name;
    // Called inside each language's scope, so it formats with whichever LanguageIndex is current
    // at that moment.
    std::function<QString()> text;
    const char* point; // Chinese and English
    const char* comma; // Russian
    friend void PrintTo(const ShownNumberCase& c, std::ostream* os) { *os << c.name; }
};

class NumbersOnScreen : public ::testing::TestWithParam<ShownNumberCase> { };

// Each pass opens a fresh TGlobalsScope, so the LanguageIndex set for one language is undone
// before the next. Only index 2 expects the comma form.
TEST_P(NumbersOnScreen, FollowTheLanguagesDecimalSeparator)
{
    for (const int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        TGlobalsScope scope;
        Globals().LanguageIndex = language;
        EXPECT_EQ(GetParam().text(), QString::fromUtf8(language == 2 ? GetParam().comma : GetParam().point));
    }
}

// In the grouped case the Russian form also changes the group separator: "1,234.5" becomes "1", a
// no-break space (U+00A0), then "234,5". The interval case compares only the first space-separated
// word of the first interval text. The decimals case takes the third choice, index 2.
INSTANTIATE_TEST_SUITE_P(
    Places, NumbersOnScreen,
    ::testing::Values(
        ShownNumberCase{"table", [] { return GridNumberText(QStringLiteral("0.0"), 44.5); }, "44.5", "44,5"},
        ShownNumberCase{"table_grouped", [] { return GridNumberText(QStringLiteral("#,##0.0"), 1234.5); }, "1,234.5",
                        "1\u00a0234,5"},
        ShownNumberCase{"sensor_strip", [] { return FormatSensorValue(QStringLiteral("0.00"), 21.5); }, "21.50",
                        "21,50"},
        ShownNumberCase{"sensor_offset", [] { return ShortestDecimal(-0.25); }, "-0.25", "-0,25"},
        ShownNumberCase{"interval_list", [] { return IntervalTexts().front().section(u' ', 0, 0); }, "1.25", "1,25"},
        ShownNumberCase{"fit_result", [] { return FitValueText(2.5); }, "2.5000", "2,5000"},
        ShownNumberCase{"decimals_example", [] { return DecimalChoices()[2]; }, "2 (0.00)", "2 (0,00)"},
        ShownNumberCase{"axis_label",
                        [] {
                            // With LabelDecimals set to 1, 0.5 is written with one decimal, so the
                            // separator is the only thing that differs between languages.
                            TRtAxisScale scale;
                            scale.LabelDecimals = 1;
                            return scale.FormatScaleValue(0.5);
                        },
                        "0.5", "0,5"}),
    [](const auto& info) { return std::string(info.param.name); });

// A user folder with setup.ini and a program folder with five small skins, each
// telling itself apart by its text.
class SettingsDialog : public ::testing::Test {
protected:
    // Each skin file holds a distinct comment, so StyleSheet() shows which skin is applied.
    // setup.ini starts with Interface=2, Skin=1 and language 0. The paths are set before
    // ReadSettings so it reads this file, and the controller applies the saved skin 1 as the
    // baseline previews are compared against.
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any file is written if either temporary folder
        // could not be made.
        ASSERT_TRUE(app.isValid() && data.isValid());
        for (int i = 0; i < 5; ++i)
            qlxtest::WriteFile(app.filePath(QStringLiteral("skins/%1.qss").arg(SkinName(i))),
                               QStringLiteral("/* skin %1 */").arg(i).toUtf8());
        qlxtest::WriteFile(data.filePath(QStringLiteral("setup.ini")),
                           "[Config]\nInterface=2\nSkin=1\n[Language]\nActive=0\nName=Chinese|English|Russian\n");
        InitGlobalPaths(app.path(), data.path());
        ReadSettings();
        skin.SetSkin(Globals().SkinIndex);
    }
    void TearDown() override { ReleaseGlobalPaths(); }

    // Runs the dialog; `answer` plays the person's part.
    bool run(const std::function<void(TFrmAppConfig&)>& answer)
    {
        // onModal stands in for the dialog's modal loop. ExecModal hands it the dialog, `answer`
        // clicks as a person would, and the returned result() is taken as what exec would have
        // given.
        TScriptedSeams seams;
        seams.onModal = [&](QDialog& d) {
            auto& dialog = static_cast<TFrmAppConfig&>(d);
            answer(dialog);
            return dialog.result();
        };
        // The dialog is given the fixture's skin controller, so a skin or theme picked in it is
        // applied at once and can be checked while the dialog is still open.
        TFrmAppConfig dialog(&skin);
        ExecModal(dialog);
        // RestartNeeded is read after the modal run has finished, so it reflects the button that
        // was clicked.
        return dialog.RestartNeeded();
    }

    int ini(const char* section, const char* key) const
    {
        // A missing key reads as -1, which lets the tests tell "never written" apart from any real
        // index.
        return TIniFile(Globals().SetupIniPath())
            .ReadInteger(QString::fromLatin1(section), QString::fromLatin1(key), -1);
    }

    // `scope` is declared first, so it is destroyed last, after the folders and the skin
    // controller.
    TGlobalsScope scope;
    QTemporaryDir app;
    QTemporaryDir data;
    TSkinController skin;
};

TEST_F(SettingsDialog, SkinOnlyIsWrittenWithoutRestart)
{
    // Only the skin changes: OK writes Skin=3, leaves Interface=2 as it was, updates
    // Globals().SkinIndex and applies the skin-3 style sheet, and no restart is asked for.
    const bool restart = run([](TFrmAppConfig& d) {
        d.cbSkin->setCurrentIndex(3);
        d.btnOK->click();
    });
    EXPECT_FALSE(restart);
    EXPECT_EQ(ini("Config", "Skin"), 3);
    EXPECT_EQ(ini("Config", "Interface"), 2);
    EXPECT_EQ(Globals().SkinIndex, 3);
    EXPECT_EQ(skin.StyleSheet(), QStringLiteral("/* skin 3 */"));
}

TEST_F(SettingsDialog, CollectorOrLanguageChangeAsksForRestart)
{
    // Combo rows are found by their item data, not their position. Changing the collector (data 1)
    // and then the language (data 1) each ask for a restart and are each written.
    EXPECT_TRUE(run([](TFrmAppConfig& d) {
        d.cbInterface->setCurrentIndex(d.cbInterface->findData(1));
        d.btnOK->click();
    }));
    EXPECT_EQ(ini("Config", "Interface"), 1);
    EXPECT_TRUE(run([](TFrmAppConfig& d) {
        d.cbLanguage->setCurrentIndex(d.cbLanguage->findData(1));
        d.btnOK->click();
    }));
    EXPECT_EQ(ini("Language", "Active"), 1);
}

TEST_F(SettingsDialog, ComparesWithTheFileNotWithAnImportsInterface)
{
    // An imported six-channel run sets the interface in memory only.
    Globals().InterfaceType = 8;
    // The in-memory interface of 8 differs from the file's 2. Pressing OK with nothing touched
    // still asks no restart, because the dialog compares against the file.
    EXPECT_FALSE(run([](TFrmAppConfig& d) { d.btnOK->click(); }));
}

TEST_F(SettingsDialog, InterfaceWithoutARowIsKept)
{
    // Interface 6 has no row in the combo. The combo shows no selection, and OK keeps the 6 in the
    // file without asking for a restart.
    TIniFile(Globals().SetupIniPath()).WriteInteger(QStringLiteral("Config"), QStringLiteral("Interface"), 6);
    const bool restart = run([](TFrmAppConfig& d) {
        EXPECT_EQ(d.cbInterface->currentIndex(), -1);
        d.btnOK->click();
    });
    EXPECT_FALSE(restart);
    EXPECT_EQ(ini("Config", "Interface"), 6);
}

TEST_F(SettingsDialog, CancelUndoesThePreviewAndWritesNothing)
{
    // The file's bytes are kept so that Cancel can be shown to write nothing at all, not merely to
    // write the same values back.
    const QByteArray before = qlxtest::ReadFile(Globals().SetupIniPath());
    EXPECT_FALSE(run([this](TFrmAppConfig& d) {
        // Picking skin 0 applies it at once, before OK or Cancel. That preview is what Cancel has
        // to take back.
        d.cbSkin->setCurrentIndex(0);
        EXPECT_EQ(skin.StyleSheet(), QStringLiteral("/* skin 0 */"));
        d.btnCancel->click();
    }));
    EXPECT_EQ(skin.StyleSheet(), QStringLiteral("/* skin 1 */"));
    EXPECT_EQ(qlxtest::ReadFile(Globals().SetupIniPath()), before);
}

// A theme is shown as soon as it is picked, kept by OK without a restart and taken
// back by Cancel; the skins, which dress the light theme only, wait meanwhile.
TEST_F(SettingsDialog, ThemeIsPreviewedKeptByOkAndUndoneByCancel)
{
    // Cancel runs first, so at that point the file has no Theme key (-1). The OK pass then starts
    // again from theme 0, which shows that Cancel left the first theme in place.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const bool restart = run([&](TFrmAppConfig& d) {
            EXPECT_EQ(d.cbTheme->count(), kThemeCount);
            EXPECT_EQ(d.cbTheme->currentIndex(), 0);
            d.cbTheme->setCurrentIndex(static_cast<int>(TTheme::HighContrast));
            EXPECT_EQ(skin.Theme(), TTheme::HighContrast);
            // While a theme other than the light one is shown, the skin combo is disabled.
            EXPECT_FALSE(d.cbSkin->isEnabled());
            (ok ? d.btnOK : d.btnCancel)->click();
        });
        EXPECT_FALSE(restart);
        if (!ok) {
            EXPECT_EQ(skin.Theme(), TTheme::Light);
            EXPECT_EQ(ini("Config", "Theme"), -1);
        }
    }
    // After OK the chosen theme holds in three places: the controller, the file's Theme key and
    // Globals().ThemeIndex.
    EXPECT_EQ(skin.Theme(), TTheme::HighContrast);
    EXPECT_EQ(ini("Config", "Theme"), static_cast<int>(TTheme::HighContrast));
    EXPECT_EQ(Globals().ThemeIndex, static_cast<int>(TTheme::HighContrast));
    skin.SetTheme(TTheme::Light);
}

TEST_F(SettingsDialog, TabletShowsTheLabelInPlaceOfTheCollectorList)
{
    // TabletMode is set before the dialog is built, since the constructor decides which controls
    // are shown. The dialog is only constructed, never run.
    Globals().TabletMode = true;
    TFrmAppConfig dialog(&skin);
    EXPECT_TRUE(dialog.cbInterface->isHidden());
    EXPECT_FALSE(dialog.lblTablet->isHidden());
    // The three rows come from the Name list "Chinese|English|Russian" in setup.ini.
    EXPECT_EQ(dialog.cbLanguage->count(), 3);
    EXPECT_EQ(dialog.Image->pixmap().size(), QSize(180, 180));
}

// The prompt answered by typing into its edits and pressing OK.
std::function<int(QDialog&)> typeAndOk(const QString& text)
{
    // The prompt is never shown on screen, so isVisibleTo(&prompt) is used to tell which edit the
    // prompt would show. Plain isVisible would be false for both edits.
    return [text](QDialog& d) {
        auto& prompt = static_cast<TFrmPrompt&>(d);
        (prompt.StrEdit->isVisibleTo(&prompt) ? prompt.StrEdit : prompt.numedit)->setText(text);
        prompt.btnok->click();
        return prompt.result();
    };
}

TEST(Prompt, TextIsTrimmedAndCancelGivesEmpty)
{
    TScriptedSeams seams;
    seams.onModal = typeAndOk(QStringLiteral("  Run 1  "));
    QString value = QStringLiteral("default");
    // The typed "  Run 1  " comes back without its surrounding spaces, and the call returns true.
    EXPECT_TRUE(InputText(QStringLiteral("c"), QStringLiteral("p"), value));
    EXPECT_EQ(value, QStringLiteral("Run 1"));
    // With the scripted answer removed, the prompt is not accepted: InputText returns false and
    // empties `value` rather than keeping its previous text.
    seams.onModal = nullptr;
    EXPECT_FALSE(InputText(QStringLiteral("c"), QStringLiteral("p"), value));
    EXPECT_TRUE(value.isEmpty());
}

struct IntegerCase {
    // `min` and `max` are the bounds given to InputInteger; `accepted` and `value` are the
    // expected return value and the expected result.
    const char* name;
    int min;
    int max;
    QString typed;
    bool accepted;
    int value;
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }
};

class PromptInteger : public ::testing::TestWithParam<IntegerCase> { };

// The default is 5. Bounds apply only when min is below max: 11 against 1..10 is refused, while
// 3..3 and 0..0 take anything. `value` starts at -1, so a refusal can be seen overwriting it with
// 0.
TEST_P(PromptInteger, BoundsOnlyWhenMinBelowMax)
{
    const IntegerCase& c = GetParam();
    TScriptedSeams seams;
    seams.onModal = typeAndOk(c.typed);
    int value = -1;
    EXPECT_EQ(InputInteger(QStringLiteral("c"), QStringLiteral("p"), 5, c.min, c.max, value), c.accepted);
    EXPECT_EQ(value, c.value);
}

// "2.6" rounds to the nearest integer, 3. "1e12" is larger than int can hold, so it ends up as
// INT_MAX. "nan" is refused just as an out-of-bounds number is.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromptInteger,
    ::testing::Values(IntegerCase{"inside_bounds", 1, 10, QStringLiteral("7"), true, 7},
                      IntegerCase{"above_bounds_stays_open", 1, 10, QStringLiteral("11"), false, 0},
                      IntegerCase{"equal_bounds_take_anything", 3, 3, QStringLiteral("250"), true, 250},
                      IntegerCase{"rounds_to_nearest", 0, 0, QStringLiteral("2.6"), true, 3},
                      IntegerCase{"huge_is_clamped", 0, 0, QStringLiteral("1e12"), true, INT_MAX},
                      IntegerCase{"not_a_number_stays_open", 0, 0, QStringLiteral("nan"), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Prompt, FloatTakesDecimalsAndBoundsInItsOwnOrder)
{
    TScriptedSeams seams;
    double value = -1;
    seams.onModal = [](QDialog& d) {
        auto& prompt = static_cast<TFrmPrompt&>(d);
        // With two decimals, the default 1.5 is shown in the edit as "1.50".
        EXPECT_EQ(prompt.numedit->text(), QStringLiteral("1.50"));
        prompt.numedit->setText(QStringLiteral("2.25"));
        prompt.btnok->click();
        return prompt.result();
    };
    // decimals, maximum, minimum, default
    EXPECT_TRUE(InputFloat(QStringLiteral("c"), QStringLiteral("p"), 2, 5.0, 0.0, 1.5, value));
    EXPECT_DOUBLE_EQ(value, 2.25);
    // -1 is below the minimum of 0.0, so the prompt refuses it. InputFloat then returns false and
    // sets `value` to 0.0.
    seams.onModal = typeAndOk(QStringLiteral("-1"));
    EXPECT_FALSE(InputFloat(QStringLiteral("c"), QStringLiteral("p"), 2, 5.0, 0.0, 1.5, value));
    EXPECT_EQ(value, 0.0);
}

TEST(Status, StepStopsAtMaximumAndThePersonCannotCloseIt)
{
    TFrmStatus status;
    // Start takes the lowest position, the highest position and the title, and shows the form
    // straight away.
    status.Start(0, 3, QStringLiteral("正在保存文件... ..."));
    EXPECT_TRUE(status.isVisible());
    EXPECT_EQ(status.Title(), QStringLiteral("正在保存文件... ..."));
    // Five steps against a maximum of 3: the position stops at 3 instead of going past it.
    for (int i = 0; i < 5; ++i)
        status.Step();
    EXPECT_EQ(status.Position(), 3);
    // close() is refused and reject() leaves the form visible, so only the code that started it
    // can end it.
    EXPECT_TRUE(status.close() == false);
    status.reject();
    EXPECT_TRUE(status.isVisible());
}

} // namespace
