// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every window and dialog of the experiment program in each of its three languages on
// a 1024 x 768 screen (a school projector's), against the collector emulator through
// the real libraries: in English and Russian no text is left in Chinese, and in every
// language no text of a button, label, tab, header, menu entry or list is cut or
// wider than its control, at the window's default size and at 1024 x 768; no two
// controls of one window share a key. Every dialog, the experiment window and a free
// page with every kind of panel are walked with Tab and Shift+Tab alone and reach
// each of their controls. Each language runs in one of the colour themes (Chinese
// light, English dark, Russian high contrast), and every text of every window reads
// against what it is painted on at 4.5:1, 7:1 in high contrast.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include "engine/acquisition/ISensorLibrary.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uThemes.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TLayoutPanelInfo.h"
#include "engine/workbook/TWorkBook.h"
#include "tests/support/EventPump.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/support/LanguageWindowAudit.h"
#include "tests/support/MnemonicAudit.h"
#include "tests/support/PortlinkHarness.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextContrastAudit.h"
#include "ui/TdmLanguages.h"
#include "ui/TfMain.h"
#include "ui/dialogs/TFrmGdmAB.h"
#include "ui/dialogs/TFrmVariable.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TSensorStrip.h"
#include "ui/exp/TfMainExp.h"
#include "ui/forms/TFrmStatus.h"
#include "ui/import/uImportActions.h"
#include "ui/main/TRecentHistory.h"
#include "ui/package/uPackageActions.h"
#include "ui/report/TfReportEditor.h"
#include "ui/views/TFGridViewForm.h"
#include "ui/views/TFrm1DView.h"
#include "ui/views/TGridModel.h"
#include "widgets/TScriptedSeams.h"
#include "widgets/TSkinController.h"

namespace {

using namespace qlx;
using namespace qlxtest;

// Sensors with long names in every language on the four channels.
const QStringList kSensors = {"--sensor", "1:2", "--sensor", "2:12", "--sensor", "3:13", "--sensor", "4:11"};

void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The colour theme each language's run shows its windows in.
TTheme themeOf(const TestLanguage& language)
{
    return ThemeOf(language.index);
}

class WindowLanguages : public ::testing::TestWithParam<TestLanguage> {
protected:
    void SetUp() override
    {
        const QString bin = binDir();
        for (const char* file :
             {"libPortlink.so", "libGaugeterm.so", "collector-emulator", "Lang/qlx_en.qm", "Lang/qlx_ru.qm"})
            if (!QFileInfo::exists(bin + "/" + file))
                QLX_PREREQUISITE_MISSING() << "needs " << file << " in " << bin.toStdString();
        ASSERT_TRUE(data.isValid());
        InitGlobalPaths(bin, data.path());
        WriteFile(
            Globals().SetupIniPath(),
            QStringLiteral(
                "[Config]\r\nInterface=2\r\nTheme=%3\r\n[Language]\r\nActive=%1\r\nName=%2\r\nDirect=CHS|ENG|RUS\r\n")
                .arg(GetParam().index)
                .arg(QString::fromUtf8("\u4e2d\u6587|English|\u0420\u0443\u0441\u0441\u043a\u0438\u0439"))
                .arg(static_cast<int>(themeOf(GetParam())))
                .toUtf8());
        ASSERT_TRUE(emulator.Start(kSensors));
        qputenv("PORTLINK_SERIAL_PORT", emulator.Path().toLocal8Bit());
        ASSERT_EQ(InitApplicationObjects(), TStartupResult::Ready);
        ASSERT_EQ(Globals().LanguageIndex, GetParam().index);
        languages = std::make_unique<TdmLanguages>();
        languages->SetActiveLanguage(TdmLanguages::DispatcherLanguage(GetParam().index));
        ASSERT_EQ(languages->Skin().Theme(), themeOf(GetParam()));
        InstallExperimentPackage();
        InstallStoredDataImport();
        seams.onModal = [this](QDialog& dialog) { return modal(dialog); };
    }

    void TearDown() override
    {
        main.reset();
        TfMain::SetPackageOpener({});
        TfMain::SetStoredDataImporter({});
        if (languages)
            languages->Skin().SetTheme(TTheme::Light); // the next test starts in the program's own colours
        languages.reset();
        FreeApplicationObjects();
        qunsetenv("PORTLINK_SERIAL_PORT");
    }

    bool english() const { return GetParam().index != 0; }

    // The start window with its empty experiment, at its default size on the screen.
    // One experiment is in the recent list, with a caption wider than the list's
    // narrowest width.
    void openStartWindow()
    {
        const QString package = WriteFile(data.filePath(QStringLiteral("fall.vkp")), "PK");
        TRecentHistory(Globals().DataDir + QStringLiteral("History.ini"))
            .Add(QString::fromUtf8("Free fall \u2014 \u0421\u0432\u043e\u0431\u043e\u0434\u043d\u043e\u0435 "
                                   "\u043f\u0430\u0434\u0435\u043d\u0438\u0435"),
                 package);
        main = std::make_unique<TfMain>(&languages->Skin());
        main->SetQuitHandler([] {});
        main->show();
        settle();
        defaultSize = main->size();
        ASSERT_TRUE(main->ExperimentWindow());
        // Live readings arrive in the sensor strip.
        ASSERT_TRUE(pumpUntil([&] { return p().Strip && !p().Strip->Channel(1).name->text().isEmpty(); }, 5000));
    }

    TExpWindowParts& p() { return main->ExperimentWindow()->Parts(); }

    void audit(QWidget* window, const QString& where)
    {
        WidgetTextAuditOptions options;
        // The experiment's name is the user's own.
        options.userData = [](const QWidget* w) { return w->objectName() == QLatin1String("lblexprname"); };
        // The chart frames and their controller have their own test with the chart
        // windows; the languages are offered by their own names.
        options.ignore = [](const WidgetTextFinding& f) {
            return f.path.contains(QLatin1String("TFrame2DChart")) ||
                   f.path.contains(QLatin1String("TFrm2DChartController")) ||
                   f.path.contains(QLatin1String("#cbLanguage/item"));
        };
        const QString problems = AuditLanguageWindow(window, GetParam(), where, QString(), options);
        EXPECT_TRUE(problems.isEmpty()) << where.toStdString() << " in " << GetParam().name << ":\n"
                                        << problems.toStdString();
        const double minimum = themeOf(GetParam()) == TTheme::HighContrast ? 7.0 : 4.5;
        const QList<TextContrastFinding> faint = AuditTextContrast(window, minimum);
        EXPECT_TRUE(faint.isEmpty()) << where.toStdString() << " in " << GetParam().name << ", texts below " << minimum
                                     << ":1:\n"
                                     << DescribeContrastFindings(faint).toStdString();
        audited.insert(where);
    }

    // A dialog by the keyboard alone: Tab both ways reaches every control.
    void walk(QWidget* window, const QString& where)
    {
        const KeyboardWalkResult walked = WalkWithTab(window);
        EXPECT_TRUE(DescribeWalk(walked).isEmpty()) << where.toStdString() << " in " << GetParam().name << ":\n"
                                                    << DescribeWalk(walked).toStdString();
    }

    // The start window at its default size on this screen and at the whole screen.
    void auditMain(const QString& state)
    {
        main->resize(defaultSize);
        audit(main.get(), state + QStringLiteral(" at the default size"));
        main->resize(1024, 768);
        audit(main.get(), state + QStringLiteral(" at 1024 x 768"));
        auditKeys(state);
    }

    // Every button of the experiment window's bars and of its pages' tool bars is
    // reached by a key: its mnemonic, its own key or a function key of the window.
    void auditKeys(const QString& state)
    {
        TfMainExp* exp = main->ExperimentWindow();
        QList<QWidget*> keyed;
        for (const bool replay : {false, true})
            for (const TfMainExp::TFunctionKey& k : exp->FunctionKeys(replay))
                keyed.append(k.Button);
        QList<QWidget*> bars = {p().PnlSensors, p().PnlControlPanel, p().PnlReplayPanel};
        for (QWidget* bar : exp->findChildren<QWidget*>(QStringLiteral("FNormalViewBar")))
            bars.append(bar);
        const QStringList keyless = KeylessControls(bars, keyed);
        EXPECT_TRUE(keyless.isEmpty()) << state.toStdString() << " in " << GetParam().name
                                       << ", buttons no key reaches:\n"
                                       << keyless.join(u'\n').toStdString();
    }

    int modal(QDialog& dialog)
    {
        // The chart workspace's dialogs have their own test with the chart windows.
        const QString type = QString::fromLatin1(dialog.metaObject()->className());
        for (const char* chart :
             {"TFrmLineList", "TFrm2DLineAdd", "TFrmXYRange", "TFrmMarkerEditor", "TFrmSaveGridCol"})
            if (type.endsWith(QLatin1String(chart)))
                return QDialog::Rejected;
        dialog.show();
        settle();
        const QString name = dialog.objectName();
        audit(&dialog, name);
        walk(&dialog, name);
        const auto click = [&dialog](const char* button) {
            auto* b = dialog.findChild<QAbstractButton*>(QString::fromLatin1(button));
            EXPECT_TRUE(b) << button;
            if (b)
                b->click();
        };
        int result = QDialog::Rejected;
        if (name == QLatin1String("FrmTemplate") && !templateButton.isEmpty()) {
            click(templateButton.toLatin1().constData());
            result = QDialog::Accepted;
        } else if (name == QLatin1String("FrmCustomGrid") && acceptColumns) {
            result = QDialog::Accepted; // every column, as the chooser opens
        } else if (name == QLatin1String("FrmGrid")) {
            // The variable editor's own buttons open the add, delete and formula dialogs.
            for (const char* button : {"spAdd", "SpDel", "spFunc"})
                click(button);
        }
        dialog.hide();
        return result;
    }

    void applyTemplate(const QString& button)
    {
        templateButton = button;
        p().btnNew->click();
        templateButton.clear();
        settle();
    }

    TGlobalsScope scope;
    TRecordingMessageSink sink;
    TScriptedSeams seams;
    QTemporaryDir data;
    Emulator emulator;
    std::unique_ptr<TdmLanguages> languages;
    std::unique_ptr<TfMain> main;
    QSize defaultSize;
    QString templateButton;
    bool acceptColumns = false;
    QSet<QString> audited;
};

TEST_P(WindowLanguages, StartWindowAndExperimentWindowInEveryState)
{
    ASSERT_NO_FATAL_FAILURE(openStartWindow());
    auditMain(QStringLiteral("start window"));

    // The menus of the title bar and the view menu.
    for (QMenu* menu : main->findChildren<QMenu*>())
        audit(menu, QStringLiteral("menu ") + menu->objectName());

    p().btnFast->click();
    auditMain(QStringLiteral("quick experiment"));
    {
        const KeyboardWalkResult walked = WalkWithTab(main.get());
        EXPECT_TRUE(DescribeWalk(walked).isEmpty()) << "quick experiment in " << GetParam().name << ":\n"
                                                    << DescribeWalk(walked).toStdString();
    }
    for (const char* button : {"RzBitBtn2", "RzBitBtn3", "RzBitBtn4", "RzBitBtn5", "RzBitBtn6"}) {
        // One page at a time, as a lesson has them; many pages scroll their tabs.
        p().Pages->CloseTab(p().pgcLayouts->currentIndex());
        applyTemplate(QString::fromLatin1(button));
        auditMain(QStringLiteral("layout of ") + QString::fromLatin1(button));
    }

    // A run into the table, showing every column, and the graph; then its replay.
    auto* table = main->findChild<TFGridViewForm*>();
    ASSERT_TRUE(table);
    acceptColumns = true;
    table->findChild<QToolButton*>(QStringLiteral("spColSet"))->click();
    acceptColumns = false;
    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return main->ExperimentWindow()->Running(); }, 5000));
    pumpFor(1500);
    ASSERT_TRUE(pumpUntil([&] { return table->Model()->columnCount() >= 6; }, 5000)) << "number, time and four sensors";
    QStringList headers;
    for (int c = 0; c < table->Model()->columnCount(); ++c)
        headers.append(table->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    // The temperature sensor's column is headed by its name and unit in the chosen language.
    QString temperature;
    QString unit;
    App().SensorDll->SensorName(2, temperature);
    App().SensorDll->SensorUnitName(2, unit);
    EXPECT_TRUE(headers.contains(temperature + u'(' + unit + u')')) << headers.join(u',').toStdString();
    auditMain(QStringLiteral("experiment window during a run"));
    p().BtnStop->click();
    ASSERT_TRUE(pumpUntil([&] { return !main->ExperimentWindow()->Running(); }, 5000));
    p().btnToReplay->click();
    settle();
    auditMain(QStringLiteral("replay bar"));
    p().btnToCollect->click();

    // Every kind of panel of a free layout.
    p().Pages->CloseTab(p().pgcLayouts->currentIndex());
    applyTemplate(QStringLiteral("RzBitBtn8"));
    QWidget* normalPage = p().pgcLayouts->currentWidget();
    ASSERT_TRUE(normalPage);
    for (const char* name : {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6", "Image8", "Image7"}) {
        auto* add = normalPage->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(add) << name;
        add->click();
        settle();
    }
    // The video capture panel, whose button the bar keeps hidden, comes from files.
    TLayout* normal = nullptr;
    for (int index = 0; index < 20 && !normal; ++index)
        if (TLayout* layout = CurrentWorkBook()->FindLayout(index); layout && layout->Type == QLatin1String("NORMAL"))
            normal = layout;
    ASSERT_TRUE(normal);
    p().Pages->NewPanelInfo(*normal, 404, 343, TLayoutPanelInfo::kStyleCapture, LangTexts().UVideo);
    settle();
    auditMain(QStringLiteral("free layout with every panel"));
    {
        // A note or an editor panel hands Tab on to the next panel.
        const KeyboardWalkResult walked = WalkWithTab(main.get());
        EXPECT_TRUE(DescribeWalk(walked).isEmpty()) << "free layout in " << GetParam().name << ":\n"
                                                    << DescribeWalk(walked).toStdString();
    }

    // The meters in each of their ways of showing.
    for (int item = 0; item < 4; ++item) {
        for (TFrm1DView* meter : main->findChildren<TFrm1DView*>())
            meter->MenuDisplay(item);
        auditMain(QStringLiteral("meters shown as %1").arg(item));
    }

    // The report and its find and replace dialogs.
    p().btnReport->click();
    ASSERT_TRUE(pumpUntil([&] { return p().pgcLayouts->currentWidget() == p().tabReport; }, 20000));
    auditMain(QStringLiteral("report"));
    for (const bool replace : {false, true}) {
        p().Report1->FindClicked(replace);
        QWidget* find = p().Report1->FindDialog();
        ASSERT_TRUE(find);
        audit(find, find->objectName());
        walk(find, find->objectName());
        find->close();
    }
    p().pgcLayouts->setCurrentWidget(p().tabHelp);
    auditMain(QStringLiteral("guide"));
}

TEST_P(WindowLanguages, EveryDialog)
{
    ASSERT_NO_FATAL_FAILURE(openStartWindow());
    main->resize(1024, 768);
    applyTemplate(QStringLiteral("RzBitBtn6"));
    ASSERT_TRUE(audited.contains(QStringLiteral("FrmTemplate")));

    for (QPushButton* button : {p().btnTrigger, p().btnGDM, p().btnZD, p().btnFunc, p().BtnVarEdit, p().btnMould}) {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
        settle();
    }
    // The data table's column chooser.
    auto* table = main->findChild<TFGridViewForm*>();
    ASSERT_TRUE(table);
    table->findChild<QToolButton*>(QStringLiteral("spColSet"))->click();
    // Settings and the about box.
    main->findChild<QAction*>(QStringLiteral("actParame"))->trigger();
    main->findChild<QAction*>(QStringLiteral("actAbout"))->trigger();

    // Dialogs the emulator's sensors do not lead to.
    const TDllSensorLibrary sensors(App().SensorDll.get());
    TFrmGdmAB gates(sensors, main.get());
    gates.show();
    audit(&gates, gates.objectName());
    walk(&gates, gates.objectName());
    TFrmVariable variable(main.get());
    variable.Setup(QStringLiteral("TEMP"), LangTexts().UGridViewForm_Time, QStringLiteral("s"),
                   QStringLiteral("0.0000"), QStringLiteral("0.00"));
    variable.show();
    audit(&variable, variable.objectName());
    walk(&variable, variable.objectName());
    TFrmStatus status(main.get());
    status.Start(0, 10, LangTexts().USaving);
    audit(&status, status.objectName());

    for (const char* dialog : {"FrmTriggerEdit", "FrmGdmConfig", "FrmZDConfig", "FrmEquation", "FrmGrid", "FrmGridCol",
                               "FrmCustomGrid", "FrmDoSave", "FrmAppConfig", "fWelcome"}) {
        EXPECT_TRUE(audited.contains(QString::fromLatin1(dialog))) << dialog << " was not opened";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguages, ::testing::ValuesIn(kTestLanguages), TestLanguageName());

// The compiled form translations are where the language module finds them and switch
// the forms at start.
TEST(FormTranslations, TheChosenLanguageSwitchesTheForms)
{
    const QString bin = binDir();
    if (!QFileInfo::exists(bin + QStringLiteral("/Lang/qlx_en.qm")))
        QLX_PREREQUISITE_MISSING() << "needs the compiled translations in " << bin.toStdString();
    TGlobalsScope scope;
    QTemporaryDir data;
    InitGlobalPaths(bin, data.path());
    const struct {
        int index;
        const char* file;
    } cases[] = {{0, "\u6587\u4ef6"}, {1, "&File"}, {2, "&\u0424\u0430\u0439\u043b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        TdmLanguages languages;
        languages.SetActiveLanguage(TdmLanguages::DispatcherLanguage(c.index));
        EXPECT_EQ(QCoreApplication::translate("qlx::TMainTitleBar", "\u6587\u4ef6"), QString::fromUtf8(c.file));
    }
    EXPECT_EQ(QCoreApplication::translate("qlx::TMainTitleBar", "\u6587\u4ef6"), QString::fromUtf8("\u6587\u4ef6"))
        << "the translation goes with the language module";
}

} // namespace
