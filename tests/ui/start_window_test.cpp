// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start window: the recent-experiments file, the actions' enable rules, the
// function keys, the read-out tool and companion programs, and the settings'
// restart, each answered through the message sink and the seams.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uZipArchive.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "tests/support/TestSupport.h"
#include "ui/TfMain.h"
#include "ui/exp/TfMainExp.h"
#include "ui/forms/TFrmAppConfig.h"
#include "ui/main/TMainTitleBar.h"
#include "ui/main/TRecentBar.h"
#include "ui/main/TRecentHistory.h"
#include "ui/package/TFrmDoSave.h"
#include "ui/report/TfReportEditor.h"
#include "widgets/TScriptedSeams.h"

using namespace qlx;

namespace {

// Writes a one-byte file and returns its path, so history entries can point at a file that exists.
QString touch(const QTemporaryDir& dir, const QString& name)
{
    return qlxtest::WriteFile(dir.filePath(name), "x");
}

TEST(RecentHistory, MissingFilesAreDroppedFromTheListAndTheFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("History.ini"));
    const QString first = touch(dir, QStringLiteral("first.vkp"));
    const QString gone = touch(dir, QStringLiteral("gone.vkp"));
    const QString last = touch(dir, QStringLiteral("last.ZQV"));
    // Three entries are added and one section is written by hand; then "gone.vkp" is deleted
    // before Load runs.
    TRecentHistory history(ini);
    history.Add(QStringLiteral("第一次"), first);
    history.Add(QStringLiteral("Gone"), gone);
    history.Add(QStringLiteral("Last"), last);
    // An entry written by hand without a caption.
    TIniFile(ini).WriteString(dir.filePath(QStringLiteral("nocaption.vkp")), QStringLiteral("Other"),
                              QStringLiteral("1"));
    // The file is made after its entry, so Load finds it on disk.
    touch(dir, QStringLiteral("nocaption.vkp"));
    QFile::remove(gone);

    // Load drops the entry whose file is missing and also removes its section from the file, while
    // the other sections stay. The hand-written section, added last, comes first, with an empty
    // caption.
    const QList<TRecentHistory::Entry> entries = history.Load();
    ASSERT_EQ(entries.size(), 3);
    // Newest first.
    EXPECT_EQ(entries[0].Path, dir.filePath(QStringLiteral("nocaption.vkp")));
    EXPECT_TRUE(entries[0].Caption.isEmpty());
    EXPECT_EQ(entries[1].Path, last);
    EXPECT_EQ(entries[2].Caption, QStringLiteral("第一次"));
    EXPECT_FALSE(TIniFile(ini).SectionExists(gone));
    EXPECT_TRUE(TIniFile(ini).SectionExists(first));
}

// A path containing ']' cannot be an INI section name, so that entry is not kept. A newline in a
// caption is stored as a space.
TEST(RecentHistory, PathsThatCannotBeSectionNamesAreNotKept)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("History.ini"));
    TRecentHistory history(ini);
    const QString bracket = touch(dir, QStringLiteral("a]b.vkp"));
    const QString ok = touch(dir, QStringLiteral("ok.vkp"));
    history.Add(QStringLiteral("bad"), bracket);
    history.Add(QStringLiteral("two\nlines"), ok);
    const QList<TRecentHistory::Entry> entries = history.Load();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].Path, ok);
    EXPECT_EQ(entries[0].Caption, QStringLiteral("two lines"));
}

// The kind comes from the extension in any letter case. "/a/vkp" has no extension, so it is None
// even though its name is "vkp".
TEST(RecentHistory, KindByUpperCasedExtension)
{
    EXPECT_EQ(TRecentHistory::KindOf(QStringLiteral("/a/b.zqv")), TRecentHistory::TKind::StoredData);
    EXPECT_EQ(TRecentHistory::KindOf(QStringLiteral("/a/b.VKP")), TRecentHistory::TKind::Package);
    EXPECT_EQ(TRecentHistory::KindOf(QStringLiteral("/a/b.Csv")), TRecentHistory::TKind::Csv);
    EXPECT_EQ(TRecentHistory::KindOf(QStringLiteral("/a/b.txt")), TRecentHistory::TKind::None);
    EXPECT_EQ(TRecentHistory::KindOf(QStringLiteral("/a/vkp")), TRecentHistory::TKind::None);
}

// A program folder and a user folder of their own; the experiment window's workbook
// runs without an acquisition thread, and there is no device link.
class StartWindow : public ::testing::Test {
protected:
    // setup.ini sets Interface=1. The paths are set before ReadSettings so the globals come from
    // this file, and experiment windows get workbooks without acquisition.
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid() && data.isValid());
        qlxtest::WriteFile(data.filePath(QStringLiteral("setup.ini")),
                           "[Config]\nInterface=1\nSkin=1\n[Language]\nActive=0\nName=Chinese|English|Russian\n");
        InitGlobalPaths(app.path(), data.path());
        ReadSettings();
        TfMainExp::SetWorkBookSetupFactory([] {
            TWorkBookSetup setup;
            setup.DefaultAcquisition = false;
            return setup;
        });
    }
    // The window goes first. The opener and importer hooks are static and would otherwise carry
    // over into later tests, so they are cleared before the paths are released.
    void TearDown() override
    {
        window.reset();
        TfMain::SetPackageOpener({});
        TfMain::SetStoredDataImporter({});
        TfMain::SetCsvImporter({});
        TfMainExp::SetWorkBookSetupFactory({});
        ReleaseGlobalPaths();
    }

    // The quit handler counts quits instead of ending the application. The window is built but not
    // shown.
    TfMain& open()
    {
        window = std::make_unique<TfMain>();
        window->SetQuitHandler([this] { ++quits; });
        return *window;
    }

    // A companion program that notes its arguments in a file next to it.
    QString fakeProgram(const QString& name)
    {
        // The script writes "args:N" into "<path>.ran", so the test can see that the program ran
        // and how many arguments it got.
        const QString path = app.filePath(name);
        qlxtest::WriteFile(path, QStringLiteral("#!/bin/sh\necho \"args:$#\" > \"%1.ran\"\n").arg(path).toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Waits up to about 5 s (100 × 50 ms, running the event loop) and reports whether the file
    // appeared.
    static bool waitForFile(const QString& path)
    {
        for (int i = 0; i < 100 && !QFile::exists(path); ++i)
            QTest::qWait(50);
        return QFile::exists(path);
    }

    // `scope` is declared first, so it is destroyed after everything else; the seams answer
    // dialogs and file choosers for the whole test.
    TGlobalsScope scope;
    TRecordingMessageSink sink{false};
    TScriptedSeams seams;
    QTemporaryDir app;
    QTemporaryDir data;
    std::unique_ptr<TfMain> window;
    int quits = 0;
};

// A newly built window already holds an experiment window, placed in ViewPanel, with its finish
// and show-all actions enabled.
TEST_F(StartWindow, AnEmptyExperimentIsReadyAtStart)
{
    TfMain& main = open();
    ASSERT_NE(main.ExperimentWindow(), nullptr);
    EXPECT_EQ(main.ExperimentWindow()->parentWidget(), main.ViewPanel);
    EXPECT_TRUE(main.actFinishExpr->isEnabled());
    EXPECT_TRUE(main.actShowAll->isEnabled());
}

// Notes what the start window holds when it is first painted.
class TFirstPaintWitness : public QObject {
public:
    // Installed on the application, the filter sees every event. On the first Paint of the widget
    // named "fMain" it records what exists at that moment, and it returns false so the paint goes
    // ahead.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted && watched->objectName() == QLatin1String("fMain")) {
            painted = true;
            auto* main = static_cast<TfMain*>(watched);
            visible = main->isVisible();
            titlePicture = main->TitlePanel()->Image->pixmap().size();
            for (QWidget* w : QApplication::allWidgets()) {
                // Each match adds 1. Only experiment windows inside the start window are counted,
                // while report editors are counted anywhere.
                experimentWidgets += w->window() == main && qobject_cast<TfMainExp*>(w) != nullptr;
                reportEditors += qobject_cast<TfReportEditor*>(w) != nullptr;
            }
            workbook = CurrentWorkBook() != nullptr;
        }
        return false;
    }
    bool painted = false;
    bool visible = false;
    QSize titlePicture;
    int experimentWidgets = 0;
    int reportEditors = 0;
    bool workbook = false;
};

// The start window is painted before its experiment window, the most of the start's
// work, is made; the experiment is ready once the window has been made all the same.
TEST_F(StartWindow, AtTheProgramsStartTheWindowIsPaintedBeforeItsExperimentWindowIsMade)
{
    // The title picture is there from the first paint, as the experiment window's
    // set-up would set it.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The red 20×10 picture is zipped into Zelt.dll with Globals().LogoPassword. Its size is what
    // the title image must have at the first paint.
    ASSERT_TRUE(picture.save(app.filePath(QStringLiteral("0.bmp"))));
    ZipFiles(app.filePath(QStringLiteral("Zelt.dll")), Globals().LogoPassword, {app.filePath(QStringLiteral("0.bmp"))});

    TFirstPaintWitness witness;
    qApp->installEventFilter(&witness);
    // With true as the third argument, the constructor returns only after the window has been
    // painted. The witness has already seen that paint, with no experiment window and no workbook
    // yet, when the filter is removed.
    window = std::make_unique<TfMain>(nullptr, nullptr, true);
    qApp->removeEventFilter(&witness);
    ASSERT_TRUE(witness.painted);
    EXPECT_TRUE(witness.visible);
    EXPECT_EQ(witness.experimentWidgets, 0);
    EXPECT_EQ(witness.reportEditors, 0);
    EXPECT_FALSE(witness.workbook);
    EXPECT_EQ(witness.titlePicture, QSize(20, 10));

    // Once the constructor has returned, the experiment window exists, is visible, is placed in
    // ViewPanel and has a workbook.
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(window->ExperimentWindow(), nullptr);
    EXPECT_TRUE(window->ExperimentWindow()->isVisible());
    EXPECT_EQ(window->ExperimentWindow()->parentWidget(), window->ViewPanel);
    EXPECT_NE(CurrentWorkBook(), nullptr);
    EXPECT_TRUE(window->actFinishExpr->isEnabled());
    // The experiment window made after the paint answers the start window's controls.
    window->actHideAll->trigger();
    EXPECT_FALSE(window->ExperimentWindow()->SensorsShown());
    window->actShowAll->trigger();
    EXPECT_TRUE(window->ExperimentWindow()->SensorsShown());

    // A later experiment leaves the window as it is.
    ASSERT_TRUE(window->NewExperimentWindow());
    EXPECT_TRUE(window->ExperimentWindow()->isVisible());
}

TEST_F(StartWindow, WithoutBeingAskedTheWindowWaitsForItsMakerToShowIt)
{
    // Without that argument the window stays hidden until its maker calls show(). Showing it also
    // shows the experiment window.
    TfMain& main = open();
    EXPECT_FALSE(main.isVisible());
    main.show();
    ASSERT_NE(main.ExperimentWindow(), nullptr);
    EXPECT_TRUE(main.ExperimentWindow()->isVisible());
}

struct EnableCase {
    // `open`, `import`, `exportTool` and `settings` are the expected enabled states of the four
    // actions that depend on the setup.
    const char* name;
    int interfaceType;
    bool tablet;
    bool opener;
    bool importer;
    bool open, import, exportTool, settings;
    friend void PrintTo(const EnableCase& c, std::ostream* os) { *os << c.name; }
};

// Uses the StartWindow fixture, so every case gets the same folders, setup and teardown.
class StartWindowEnable : public StartWindow, public ::testing::WithParamInterface<EnableCase> { };

TEST_P(StartWindowEnable, ActionsFollowTheSettingsAndWhatCanBeRead)
{
    const EnableCase& c = GetParam();
    // Globals and hooks are set before open(), because the window's constructor decides which
    // actions are enabled.
    Globals().InterfaceType = static_cast<std::uint8_t>(c.interfaceType);
    Globals().TabletMode = c.tablet;
    if (c.opener)
        TfMain::SetPackageOpener([](TfMain&, const QString&) { return true; });
    if (c.importer)
        TfMain::SetStoredDataImporter([](TfMain&, const QString&) { return true; });
    TfMain& main = open();
    EXPECT_EQ(main.actOpenExpr->isEnabled(), c.open);
    EXPECT_EQ(main.actImport->isEnabled(), c.import);
    EXPECT_EQ(main.actExport->isEnabled(), c.exportTool);
    EXPECT_EQ(main.actParame->isEnabled(), c.settings);
    EXPECT_TRUE(main.actNewExpr->isEnabled());
    EXPECT_TRUE(main.actCalibration->isEnabled());
}

// Open needs a registered package opener. Import needs a registered importer, and interface 9
// disables it along with the read-out tool. Tablet mode disables settings. New and calibration
// stay enabled in every case.
INSTANTIATE_TEST_SUITE_P(
    Rules, StartWindowEnable,
    ::testing::Values(EnableCase{"usb_nothing_registered", 1, false, false, false, false, false, true, true},
                      EnableCase{"usb_all_registered", 1, false, true, true, true, true, true, true},
                      EnableCase{"small_usb_no_import_no_tool", 9, false, true, true, true, false, false, true},
                      EnableCase{"tablet_no_settings", 2, true, true, true, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartWindow, RecentBarDispatchesByExtensionAndDisablesWhatCannotOpen)
{
    const QString package = touch(app, QStringLiteral("exp.vkp"));
    const QString stored = touch(app, QStringLiteral("run.zqv"));
    const QString other = touch(app, QStringLiteral("notes.txt"));
    TRecentHistory history(Globals().DataDir + QStringLiteral("History.ini"));
    history.Add(QStringLiteral("P"), package);
    history.Add(QStringLiteral("S"), stored);
    history.Add(QStringLiteral("T"), other);

    QStringList imported;
    TfMain::SetStoredDataImporter([&imported](TfMain&, const QString& path) {
        imported.append(path);
        return true;
    });
    TfMain& main = open();
    // Newest first: the order is the reverse of the order the entries were added.
    EXPECT_EQ(main.HistoryFiles(), (QStringList{other, stored, package}));
    const QList<QPushButton*> buttons = main.OutlookBar()->Buttons();
    ASSERT_EQ(buttons.size(), 3);
    // The button at position 1 carries Tag 1.
    EXPECT_EQ(buttons[1]->property("Tag").toInt(), 1);
    EXPECT_FALSE(buttons[0]->isEnabled()); // no reader for ".txt"
    EXPECT_TRUE(buttons[1]->isEnabled());
    EXPECT_FALSE(buttons[2]->isEnabled()); // no package reader registered
    // Clicking the enabled button passes its path to the stored-data importer.
    buttons[1]->click();
    EXPECT_EQ(imported, QStringList{stored});

    // A CSV table goes to its own reader, the stored-data one never sees it.
    const QString table = touch(app, QStringLiteral("table.CSV"));
    history.Add(QStringLiteral("C"), table);
    QStringList tables;
    // The CSV importer is registered after the window was built; LoadHistory then rebuilds the bar
    // with the new entry first.
    TfMain::SetCsvImporter([&tables](TfMain&, const QString& path) {
        tables.append(path);
        return true;
    });
    main.LoadHistory();
    const QList<QPushButton*> again = main.OutlookBar()->Buttons();
    ASSERT_EQ(again.size(), 4);
    ASSERT_TRUE(again[0]->isEnabled());
    again[0]->click();
    EXPECT_EQ(tables, QStringList{table});
    EXPECT_EQ(imported, QStringList{stored});
}

// A long caption is cut with an ellipsis to the bar's width; the bar gets no
// horizontal scroll bar and the hint holds the whole caption.
TEST_F(StartWindow, LongRecentCaptionsAreCutNotScrolled)
{
    const QString package = touch(app, QStringLiteral("exp.vkp"));
    // Prefix plus sixty x's, meant to be far wider than the bar.
    const QString caption = QStringLiteral("DEMO - 2024-05-06 10:20:30 ") + QString(60, u'x');
    TRecentHistory(Globals().DataDir + QStringLiteral("History.ini")).Add(caption, package);
    TfMain& main = open();
    main.resize(900, 600);
    main.show();
    // processEvents lets the shown window lay itself out, so the buttons have their final widths
    // before the checks.
    QApplication::processEvents();
    const QList<QPushButton*> buttons = main.OutlookBar()->Buttons();
    ASSERT_EQ(buttons.size(), 1);
    QPushButton* button = buttons[0];
    EXPECT_TRUE(button->text().endsWith(u'…')) << button->text().toStdString();
    // The cut text fits the button; the tooltip keeps the whole caption.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width());
    EXPECT_TRUE(button->toolTip().contains(caption));
    auto* scroll = main.OutlookBar()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    // The button ends inside the viewport and no horizontal scroll bar appears.
    EXPECT_LE(button->geometry().right(), scroll->viewport()->width());
}

// A caption somewhat wider than the bar's usual width is not cut: the bar widens to
// its captions, as far as its widest.
TEST_F(StartWindow, RecentBarWidensToCaptionsThatFitIt)
{
    const QString package = touch(app, QStringLiteral("exp.vkp"));
    const QFontMetrics fm(QApplication::font());
    QString caption = QStringLiteral("Free fall");
    // Appends " 1", " 2" and so on until the caption is at least 175 pixels wide in the
    // application font.
    for (int n = 1; fm.horizontalAdvance(caption) < 175; ++n)
        caption += QStringLiteral(" %1").arg(n);
    TRecentHistory(Globals().DataDir + QStringLiteral("History.ini")).Add(caption, package);
    TfMain& main = open();
    main.resize(1024, 768);
    main.show();
    QApplication::processEvents();
    const QList<QPushButton*> buttons = main.OutlookBar()->Buttons();
    ASSERT_EQ(buttons.size(), 1);
    // The caption is shown whole, and the button is at least as wide as the caption.
    EXPECT_EQ(buttons[0]->text(), caption);
    EXPECT_LE(buttons[0]->fontMetrics().horizontalAdvance(caption), buttons[0]->width());
    auto* scroll = main.OutlookBar()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_LE(buttons[0]->geometry().right(), scroll->viewport()->width());
}

TEST_F(StartWindow, OpeningAPackageGoesIntoAFreshWindowAndTheHistory)
{
    const QString package = touch(app, QStringLiteral("exp.vkp"));
    TfMainExp* opened = nullptr;
    // The reader replaces the experiment itself once its file proved readable.
    TfMain::SetPackageOpener([&opened](TfMain& main, const QString&) {
        // The opener fails if closing the current experiment or making a new window fails;
        // otherwise it records the new window.
        if (!main.CloseExperiment() || !main.NewExperimentWindow())
            return false;
        opened = main.ExperimentWindow();
        return true;
    });
    TfMain& main = open();
    TfMainExp* first = main.ExperimentWindow();
    // The path is the file chooser's scripted answer; `asked` records the request, whose kind is
    // "open".
    seams.files.append(package);
    main.actOpenExpr->trigger();
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, first);
    EXPECT_EQ(main.ExperimentWindow(), opened);
    // After a successful open the package is in the history, although the opener itself adds no
    // entry.
    EXPECT_EQ(main.HistoryFiles(), QStringList{package});
    ASSERT_FALSE(seams.asked.isEmpty());
    EXPECT_EQ(seams.asked[0].kind, QStringLiteral("open"));
}

// A file from outside (the command line, a later start) opens as its recent entry
// would, and the bar shows it afterwards.
TEST_F(StartWindow, FilesFromOutsideOpenByKindAndJoinTheBar)
{
    const QString package = touch(app, QStringLiteral("exp.vkp"));
    const QString stored = touch(app, QStringLiteral("run.ZQV"));
    QStringList opened;
    TfMain::SetPackageOpener([&opened](TfMain&, const QString& path) {
        opened.append(path);
        return true;
    });
    QStringList imported;
    TfMain::SetStoredDataImporter([&imported](TfMain& main, const QString& path) {
        imported.append(path);
        main.AddHistory(QStringLiteral("run"), path);
        return true;
    });
    TfMain& main = open();
    // OpenDocument sends each file to the reader for its extension, as the bar does; ".ZQV" in
    // capitals still reaches the stored-data importer.
    main.OpenDocument(package);
    main.OpenDocument(stored);
    EXPECT_EQ(opened, QStringList{package});
    EXPECT_EQ(imported, QStringList{stored});
    // The importer adds its own entry here, so the stored file, opened last, comes first.
    EXPECT_EQ(main.HistoryFiles(), (QStringList{stored, package}));
}

// While a dialog is open the file waits, and opens once the dialog has closed.
TEST_F(StartWindow, AFileFromOutsideWaitsForAnOpenDialog)
{
    const QString stored = touch(app, QStringLiteral("run.zqv"));
    QStringList imported;
    TfMain::SetStoredDataImporter([&imported](TfMain&, const QString& path) {
        imported.append(path);
        return true;
    });
    TfMain& main = open();
    main.show();
    // A modal child dialog, shown but not exec'd, becomes the active modal widget.
    QDialog dialog(&main);
    dialog.setModal(true);
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // With the dialog open the file is held back, even across processEvents.
    main.OpenDocument(stored);
    QApplication::processEvents();
    EXPECT_TRUE(imported.isEmpty()) << "opened under the dialog";
    dialog.close();
    // Once the dialog closes, the held file is opened; the test allows up to 10 s for this.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !imported.isEmpty(); }, 10000));
    EXPECT_EQ(imported, QStringList{stored});
}

TEST_F(StartWindow, ReadoutToolIsRefusedWhileAnExperimentIsOpen)
{
    fakeProgram(QStringLiteral("siphon"));
    TfMain& main = open();
    // The fixture's window has an experiment open, so the read-out tool is refused with a single
    // message and the program is not started.
    main.actExport->trigger();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("该项操作需结束实验方能继续进行！"));
    EXPECT_FALSE(QFile::exists(app.filePath(QStringLiteral("siphon.ran"))));
}

TEST_F(StartWindow, FinishingAnExperimentClearsItsNameFromTheTitleBar)
{
    TfMain& main = open();
    QLabel* name = main.TitlePanel()->lblexprname;
    // A name and a tooltip are set as if an experiment had been named.
    name->setText(QStringLiteral("实验一"));
    name->setToolTip(QStringLiteral("2024-05-06 10:20:00"));
    main.actFinishExpr->trigger();
    ASSERT_EQ(main.ExperimentWindow(), nullptr);
    // Finishing empties the name and restores the default tooltip.
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(name->toolTip(), QStringLiteral("双击修改实验名称"));
}

TEST_F(StartWindow, FunctionKeysWithoutAnExperimentFollowTheTable)
{
    const QString siphon = fakeProgram(QStringLiteral("siphon"));
    TfMain& main = open();
    // With the experiment finished, finish and show-sensors become disabled.
    main.actFinishExpr->trigger();
    ASSERT_EQ(main.ExperimentWindow(), nullptr);
    EXPECT_FALSE(main.actFinishExpr->isEnabled());
    EXPECT_FALSE(main.actShowSensors->isEnabled());

    // F5 starts the read-out tool with no arguments and shows no message.
    EXPECT_TRUE(main.HandleKey(Qt::Key_F5));
    ASSERT_TRUE(waitForFile(siphon + QStringLiteral(".ran")));
    EXPECT_EQ(qlxtest::ReadFile(siphon + QStringLiteral(".ran")).trimmed(), QByteArray("args:0"));
    EXPECT_TRUE(sink.shown.isEmpty());

    // F2 and F3 with their programs missing leave the program running as it was.
    EXPECT_TRUE(main.HandleKey(Qt::Key_F2));
    EXPECT_TRUE(main.HandleKey(Qt::Key_F3));
    EXPECT_EQ(quits, 0);

    // F4 with no package reader does nothing, not even a file chooser.
    EXPECT_TRUE(main.HandleKey(Qt::Key_F4));
    EXPECT_TRUE(seams.asked.isEmpty());
    EXPECT_FALSE(main.HandleKey(Qt::Key_A));

    // F1 begins an experiment; from then on keys belong to it.
    EXPECT_TRUE(main.HandleKey(Qt::Key_F1));
    EXPECT_NE(main.ExperimentWindow(), nullptr);
}

TEST_F(StartWindow, KeyPreviewSeesKeysOfChildWidgetsButNotOfDialogs)
{
    const QString siphon = fakeProgram(QStringLiteral("siphon"));
    TfMain& main = open();
    main.actFinishExpr->trigger();
    main.show();
    QApplication::setActiveWindow(&main);
    // An edit inside the window holds focus, so F5 has to reach the window's handler through a
    // child widget.
    auto* edit = new QLineEdit(main.ViewPanel);
    edit->show();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    // A dialog of the window keeps its own keys.
    QDialog dialog(&main);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // F5 pressed in the window's dialog must not start the tool; 300 ms gives a started tool time
    // to write its file.
    QTest::keyClick(&dialog, Qt::Key_F5);
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(siphon + QStringLiteral(".ran")));
    dialog.hide();

    QApplication::setActiveWindow(&main);
    edit->setFocus();
    // The same key pressed in the focused edit does reach the window and starts the tool.
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_TRUE(waitForFile(siphon + QStringLiteral(".ran")));
}

TEST_F(StartWindow, ViewTogglesDriveTheExperimentsBars)
{
    TfMain& main = open();
    TfMainExp* exp = main.ExperimentWindow();
    // Hiding all hides both bars and checks HideAll.
    main.actHideAll->trigger();
    EXPECT_FALSE(exp->SensorsShown());
    EXPECT_FALSE(exp->ControlPanelShown());
    EXPECT_TRUE(main.actHideAll->isChecked());
    // With one bar shown, ShowAll stays unchecked. Once both bars are back, ShowAll is checked and
    // HideAll is cleared.
    main.actShowSensors->trigger();
    EXPECT_TRUE(exp->SensorsShown());
    EXPECT_FALSE(main.actShowAll->isChecked());
    main.actShowControlPanel->trigger();
    EXPECT_TRUE(exp->ControlPanelShown());
    EXPECT_TRUE(main.actShowAll->isChecked());
    EXPECT_FALSE(main.actHideAll->isChecked());
}

TEST_F(StartWindow, ViewMenuOpensWithTheShownBarsTickedAndTheFirstClickHides)
{
    TfMain& main = open();
    main.show();
    TfMainExp* exp = main.ExperimentWindow();
    ASSERT_TRUE(exp->SensorsShown());
    ASSERT_TRUE(exp->ControlPanelShown());
    EXPECT_TRUE(main.actShowSensors->isChecked());
    EXPECT_TRUE(main.actShowControlPanel->isChecked());
    // Opening the View menu leaves the ticks matching the bars that are shown.
    main.TitlePanel()->btnView->click();
    ASSERT_TRUE(main.MainPop->isVisible());
    EXPECT_TRUE(main.actShowSensors->isChecked());
    EXPECT_TRUE(main.actShowControlPanel->isChecked());
    EXPECT_TRUE(main.actShowAll->isChecked());
    main.MainPop->hide();
    // Because the ticks match, the first trigger of the control-panel item hides that panel and
    // leaves the sensors shown.
    main.actShowControlPanel->trigger();
    EXPECT_FALSE(exp->ControlPanelShown());
    EXPECT_TRUE(exp->SensorsShown());
}

TEST_F(StartWindow, CalibrationWithoutALinkWarns)
{
    TfMain& main = open();
    // The fixture has no device link, so calibration shows a single warning with the
    // connection-error text.
    main.actCalibration->trigger();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::Warning);
    EXPECT_EQ(sink.shown[0].text, LangTexts().UWelcome_ConnError);
}

TEST_F(StartWindow, SettingsNeedingARestartCloseTheExperimentAndQuitWithTheFlag)
{
    TfMain& main = open();
    // Any other modal dialog is rejected. For the config dialog, the interface is changed from the
    // file's 1 to 2 and OK is pressed.
    seams.onModal = [](QDialog& d) {
        auto* config = qobject_cast<TFrmAppConfig*>(&d);
        if (!config)
            return int(QDialog::Rejected);
        config->cbInterface->setCurrentIndex(config->cbInterface->findData(2));
        config->btnOK->click();
        return config->result();
    };
    main.actParame->trigger();
    // A restart closes the experiment, calls the quit handler once, sets RestartRequested and
    // writes Interface=2 to the file.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(Globals().RestartRequested);
    EXPECT_EQ(main.ExperimentWindow(), nullptr);
    EXPECT_EQ(TIniFile(Globals().SetupIniPath()).ReadInteger(QStringLiteral("Config"), QStringLiteral("Interface"), 0),
              2);
}

TEST_F(StartWindow, SettingsWithoutARestartKeepTheExperiment)
{
    TfMain& main = open();
    // A skin-only change needs no restart, so the experiment is kept and nothing quits.
    seams.onModal = [](QDialog& d) {
        auto& config = static_cast<TFrmAppConfig&>(d);
        config.cbSkin->setCurrentIndex(2);
        config.btnOK->click();
        return config.result();
    };
    main.actParame->trigger();
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(Globals().RestartRequested);
    EXPECT_NE(main.ExperimentWindow(), nullptr);
}

// Views alone are no unsaved work: nothing is asked. Work is offered for saving, and
// Cancel keeps the experiment as it was.
TEST_F(StartWindow, UnsavedWorkIsOfferedForSavingBeforeANewExperiment)
{
    TfMain& main = open();
    TfMainExp* exp = main.ExperimentWindow();
    TWorkBook* workbook = CurrentWorkBook();
    ASSERT_TRUE(workbook);
    // A view is added and the modified flag is then cleared, so views alone leave nothing unsaved
    // and no question is asked.
    workbook->Views().Add(workbook->Views().NewView());
    workbook->ClearModified();
    EXPECT_TRUE(main.NewExperimentWindow());
    EXPECT_TRUE(sink.shown.isEmpty()) << "nothing to lose, nothing asked";
    EXPECT_NE(main.ExperimentWindow(), exp);

    exp = main.ExperimentWindow();
    workbook = CurrentWorkBook();
    ASSERT_TRUE(workbook);
    std::unique_ptr<TView> view = workbook->NewView();
    view->Name = QStringLiteral("V");
    // AddView marks the workbook as modified, so the next new experiment asks about saving.
    workbook->AddView(std::move(view));
    // Cancel keeps the old window and workbook unchanged and still modified, after exactly one
    // SaveChanges question.
    sink.saveAnswer = TSaveAnswer::Cancel;
    EXPECT_FALSE(main.NewExperimentWindow());
    EXPECT_EQ(main.ExperimentWindow(), exp);
    EXPECT_EQ(CurrentWorkBook(), workbook);
    EXPECT_TRUE(workbook->Modified());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::SaveChanges);
    EXPECT_EQ(sink.shown[0].text, LangTexts().frmMain_SaveChanges);
    // DontSave lets the new experiment replace the old one.
    sink.saveAnswer = TSaveAnswer::DontSave;
    EXPECT_TRUE(main.NewExperimentWindow());
    EXPECT_NE(main.ExperimentWindow(), exp);
}

// The Chinese interface speaks Chinese throughout: the open and the save dialog name
// their packages alike, the save dialog's buttons are Chinese, and the taskbar names
// the program as the title bar does.
TEST_F(StartWindow, TheChineseInterfaceHasNoEnglishWords)
{
    // The opener always fails, so triggering open records only the file chooser's request.
    TfMain::SetPackageOpener([](TfMain&, const QString&) { return false; });
    TfMain& main = open();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("QLX 传感器实验系统"));

    main.actOpenExpr->trigger();
    ASSERT_EQ(seams.asked.size(), 1);
    EXPECT_EQ(seams.asked[0].filter, QStringLiteral("实验文件(*.vkp)"));

    TFrmDoSave save(&main);
    // The save dialog's button asks for a save chooser with the same filter as the open chooser.
    save.RzBitBtn1->click();
    ASSERT_EQ(seams.asked.size(), 2);
    EXPECT_EQ(seams.asked[1].kind, QStringLiteral("save"));
    EXPECT_EQ(seams.asked[1].filter, seams.asked[0].filter);
    for (QPushButton* button : save.findChildren<QPushButton*>()) {
        const QString text = button->text();
        // A letter with a code point below 0x80 is an ASCII letter; no button caption may contain
        // one.
        EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c.unicode() < 0x80; }))
            << button->objectName().toStdString() << ": " << text.toStdString();
    }
}

// File choosers start in the folder last used for their kind of file, the user's
// documents at first (never the program's unpacking folder), and propose the
// experiment's name; the folders outlive the window.
TEST_F(StartWindow, FileChoosersStartWhereThatKindOfFileLastWent)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points at an empty temporary folder, so "Documents" under it is where the first chooser
    // starts; HOME is set back at the end.
    qputenv("HOME", home.path().toLocal8Bit());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    QDir().mkpath(documents);
    const QString lessons = home.filePath(QStringLiteral("lessons"));
    const QString reports = home.filePath(QStringLiteral("reports"));
    QDir().mkpath(lessons);
    QDir().mkpath(reports);
    TfMain::SetPackageOpener([](TfMain&, const QString&) { return false; });

    {
        TfMain& main = open();
        ASSERT_TRUE(CurrentWorkBook());
        // The '/' in the name becomes '_' in the proposed file name, as the expected "单摆 1_2.rtf"
        // shows.
        CurrentWorkBook()->Property().Name = QStringLiteral("单摆 1/2");
        seams.files = {QDir(lessons).filePath(QStringLiteral("a.vkp"))};
        main.actOpenExpr->trigger();
        TfReportEditor report(nullptr);
        seams.files = {QDir(reports).filePath(QStringLiteral("r.rtf"))};
        // The first save proposes the name in Documents; the second proposes it in the reports
        // folder the first save went to.
        report.SaveClicked();
        report.SaveClicked();
        ASSERT_EQ(seams.asked.size(), 3);
        EXPECT_EQ(seams.asked[0].dir, documents) << "the first package comes from the documents";
        EXPECT_EQ(seams.asked[1].dir, QDir(documents).filePath(QStringLiteral("单摆 1_2.rtf")));
        EXPECT_EQ(seams.asked[2].dir, QDir(reports).filePath(QStringLiteral("单摆 1_2.rtf")));
        // The window is destroyed before a new one is built, so the remembered folder has to
        // outlive it.
        window.reset();
    }
    seams.asked.clear();
    TfMain& again = open();
    // The new window's open chooser starts in the folder the last package came from.
    again.actOpenExpr->trigger();
    ASSERT_EQ(seams.asked.size(), 1);
    EXPECT_EQ(seams.asked[0].dir, lessons) << "a new start remembers the folder";
    qputenv("HOME", oldHome);
}

} // namespace
