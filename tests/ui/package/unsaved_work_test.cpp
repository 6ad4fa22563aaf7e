// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Unsaved work through the start window: every way of replacing or ending the
// experiment asks Save / Don't save / Cancel when there is work and nothing when
// there is none; a package that cannot be read costs the open experiment nothing.

#include "PackageFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TViewKinds.h"
#include "engine/workbook/TViewManager.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "ui/TfMain.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/import/uImportActions.h"
#include "ui/main/TMainTitleBar.h"
#include "ui/main/TRecentBar.h"
#include "ui/package/TFrmDoSave.h"
#include "ui/package/uPackageActions.h"
#include "widgets/TScriptedSeams.h"

namespace qlxtest {
namespace {

using Rows = std::vector<TDataItem>;

// Runs each case through a start window that has package opening, stored-data import and CSV
// import installed. TearDown destroys the window before clearing those static openers and
// importers.
class UnsavedWorkTest : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        if (IsSkipped())
            return;
        // Keeps the test application alive when the End, Exit or CloseTheWindow cases close the
        // start window.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        InstallExperimentPackage();
        InstallStoredDataImport();
        InstallCsvImport();
        main = std::make_unique<TfMain>();
        // A no-op quit handler, so Exit ends nothing but the experiment.
        main->SetQuitHandler([] {});
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        TfMain::SetPackageOpener({});
        TfMain::SetStoredDataImporter({});
        TfMain::SetCsvImporter({});
        PackageTest::TearDown();
    }

    // A fresh experiment with nothing to lose.
    void freshExperiment()
    {
        // A previous round may have closed the window, so it is shown again before the next
        // experiment.
        if (!main->isVisible())
            main->show();
        // Answers Don't save in case the experiment being replaced has work, so setting up never
        // stops on a question.
        sink.saveAnswer = TSaveAnswer::DontSave;
        ASSERT_TRUE(main->NewExperimentWindow());
        ASSERT_TRUE(CurrentWorkBook());
        ASSERT_FALSE(CurrentWorkBook()->HasUnsavedChanges());
        // Cleared so asked() counts only what the action under test shows.
        sink.shown.clear();
    }

    // What a run leaves: a column with rows.
    static void recordRun()
    {
        TColumnInfo info;
        info.Type = QStringLiteral("RAW");
        info.Name = QStringLiteral("Voltage");
        info.UnitLocal = QStringLiteral("V");
        info.VarName = QStringLiteral("V1");
        TColumnPtr column = CurrentWorkBook()->AddColumn(info, false);
        // Five rows with time keys 0, 100000, … 400000 and values 0, 0.5, … 2.0.
        for (std::uint32_t i = 0; i < 5; ++i)
            column->AddItem(TDataItem{i * 100000, 0.5 * i, 0});
    }

    static Rows runRows()
    {
        const TColumnPtr column = CurrentWorkBook()->FindColumn(QStringLiteral("V1"));
        // Empty when the experiment has no V1 column.
        return column ? column->ReadRows(0, true) : Rows{};
    }

    // A package of a clean experiment, saved from a window of its own.
    QString savePackage(const QString& name, bool asTemplate = false)
    {
        // Calling this replaces the current experiment, so a test must record its own work after
        // it.
        freshExperiment();
        recordRun();
        TSaveRequest request;
        request.PackageFile = data.path() + u'/' + name;
        request.Name = name;
        request.Template = asTemplate;
        // Saved through the experiment window's package, so no Save / Don't save question is
        // shown.
        EXPECT_TRUE(TExperimentPackage::Of(*main->ExperimentWindow()).Save(request));
        sink.shown.clear();
        return request.PackageFile;
    }

    int asked() const
    {
        // Counts only SaveChanges questions; errors and other messages are not counted.
        int n = 0;
        for (const auto& s : sink.shown)
            n += s.kind == TMsgKind::SaveChanges;
        return n;
    }

    std::unique_ptr<TfMain> main;
};

// SaveDialogCancelled answers Save to the question, then cancels the save dialog that follows.
enum class TAnswer { NothingToAsk, Cancel, DontSave, Save, SaveDialogCancelled };

const char* nameOf(TAnswer a)
{
    switch (a) {
    case TAnswer::NothingToAsk:
        return "nothing to ask";
    case TAnswer::Cancel:
        return "Cancel";
    case TAnswer::DontSave:
        return "Don't save";
    case TAnswer::Save:
        return "Save";
    case TAnswer::SaveDialogCancelled:
        return "Save, then Cancel in the save dialog";
    }
    return "";
}

struct TActionCase {
    const char* name;
    // The file the action's own chooser is answered with ("" for none), by kind.
    enum class TFile { None, Package, StoredData, Csv } file;
    std::function<void(TfMain&, const QString& file)> act;
    // The action asks for its file through a chooser (not so from the recent list).
    bool chooses = true;
    friend void PrintTo(const TActionCase& c, std::ostream* os) { *os << c.name; }
};

class UnsavedWorkActions : public UnsavedWorkTest, public ::testing::WithParamInterface<TActionCase> { };

TEST_P(UnsavedWorkActions, AskOnlyWithWorkAndFollowTheAnswer)
{
    const TActionCase& c = GetParam();
    QString file;
    // The file is prepared once, before the rounds. Saving a package replaces the experiment,
    // which freshExperiment then replaces again.
    switch (c.file) {
    case TActionCase::TFile::None:
        break;
    case TActionCase::TFile::Package:
        file = savePackage(QStringLiteral("other.vkp"));
        break;
    case TActionCase::TFile::StoredData:
        file = sourceDir() + "/tests/fuzz/corpus/zqv_fuzz/four-channel.zqv";
        break;
    case TActionCase::TFile::Csv:
        file = WriteFile(data.path() + "/table.csv", "t(s),x(m)\r\n0,1\r\n0.5,2.25\r\n");
        break;
    }
    int saves = 0;
    // Each answer gets its own fresh experiment; only NothingToAsk has no rows, so no question is
    // expected for it.
    for (const TAnswer answer :
         {TAnswer::NothingToAsk, TAnswer::Cancel, TAnswer::DontSave, TAnswer::Save, TAnswer::SaveDialogCancelled}) {
        SCOPED_TRACE(nameOf(answer));
        ASSERT_NO_FATAL_FAILURE(freshExperiment());
        if (answer != TAnswer::NothingToAsk)
            recordRun();
        TfMainExp* before = main->ExperimentWindow();
        TWorkBook* workbook = CurrentWorkBook();
        const Rows rows = runRows();

        TScriptedSeams seams;
        // Chooser answers are used in order: first the action's own file, then, for Save, the path
        // of the package to write.
        if (!file.isEmpty() && c.chooses)
            seams.files.append(file);
        const QString saved = data.path() + QStringLiteral("/saved%1.vkp").arg(++saves);
        if (answer == TAnswer::Save)
            seams.files.append(saved);
        // Only the save dialog is scripted, and any other modal dialog is rejected. Save fills in
        // a name and presses OK, and every other answer presses Cancel.
        seams.onModal = [answer](QDialog& d) {
            auto* dialog = dynamic_cast<TFrmDoSave*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            if (answer == TAnswer::Save) {
                dialog->edtName->setText(QStringLiteral("kept"));
                dialog->RzBitBtn1->click();
            } else {
                dialog->RzBitBtn2->click();
            }
            return dialog->result();
        };
        // Save and SaveDialogCancelled give the same answer to the question and differ only in the
        // dialog. NothingToAsk also maps to Save, but no question comes.
        sink.saveAnswer = answer == TAnswer::SaveDialogCancelled ? TSaveAnswer::Save
                          : answer == TAnswer::Cancel            ? TSaveAnswer::Cancel
                          : answer == TAnswer::DontSave          ? TSaveAnswer::DontSave
                                                                 : TSaveAnswer::Save;
        c.act(*main, file);

        EXPECT_EQ(asked(), answer == TAnswer::NothingToAsk ? 0 : 1);
        if (asked() > 0) {
            EXPECT_EQ(sink.shown.front().text, LangTexts().frmMain_SaveChanges);
        }
        // The experiment is replaced or ended unless the user cancels, whether at the question or
        // in the save dialog.
        const bool goesOn = answer == TAnswer::NothingToAsk || answer == TAnswer::DontSave || answer == TAnswer::Save;
        EXPECT_EQ(main->ExperimentWindow() != before, goesOn);
        EXPECT_EQ(QFileInfo::exists(saved), answer == TAnswer::Save);
        if (!goesOn) {
            // When the action stops, it must leave the same workbook, still modified and with all
            // its rows.
            ASSERT_EQ(CurrentWorkBook(), workbook);
            EXPECT_TRUE(workbook->Modified());
            EXPECT_EQ(runRows().size(), rows.size());
        }
        if (answer == TAnswer::Save) {
            // The package holds the run that was about to go.
            std::unique_ptr<TReadPackage> package = ReadPackage(saved);
            ASSERT_TRUE(package);
            // A standalone workbook with DefaultAcquisition off reads the saved document, so the
            // rows can be counted outside any window.
            TWorkBook check(nullptr, [] {
                TWorkBookSetup setup;
                setup.DefaultAcquisition = false;
                return setup;
            }());
            check.Load(package->Document, true);
            package->Discard();
            const TColumnPtr column = check.FindColumn(QStringLiteral("V1"));
            ASSERT_TRUE(column);
            EXPECT_EQ(column->ItemCount(), int(rows.size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartWindow, UnsavedWorkActions,
    ::testing::Values(
        TActionCase{"New", TActionCase::TFile::None, [](TfMain& m, const QString&) { m.actNewExpr->trigger(); }},
        TActionCase{"Open", TActionCase::TFile::Package, [](TfMain& m, const QString&) { m.actOpenExpr->trigger(); }},
        TActionCase{"OpenFromTheRecentListOrCommandLine", TActionCase::TFile::Package,
                    [](TfMain& m, const QString& file) { m.OpenExperimentFile(file); }, false},
        TActionCase{"ImportStoredRun", TActionCase::TFile::StoredData,
                    [](TfMain& m, const QString&) { m.actImport->trigger(); }},
        TActionCase{"ImportCsv", TActionCase::TFile::Csv, [](TfMain& m, const QString&) { m.actImportCsv->trigger(); }},
        TActionCase{"End", TActionCase::TFile::None, [](TfMain& m, const QString&) { m.actFinishExpr->trigger(); }},
        TActionCase{"Exit", TActionCase::TFile::None, [](TfMain& m, const QString&) { m.actExit->trigger(); }},
        TActionCase{"CloseTheWindow", TActionCase::TFile::None, [](TfMain& m, const QString&) { m.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A truncated package opened over an unsaved run, by each way there is to open one:
// one error in the chosen language, no question, and the experiment exactly as it was.
TEST_F(UnsavedWorkTest, APackageThatCannotBeReadCostsTheOpenExperimentNothing)
{
    // A full package and a template, both cut to half their size.
    const QString good = savePackage(QStringLiteral("cut.vkp"));
    const QString mould = savePackage(QStringLiteral("mould.vkp"), true);
    for (const QString& path : {good, mould}) {
        QFile f(path);
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    // Language 1 is loaded, and the test checks that its read error is the English text; language
    // 0 is restored at the end.
    LoadLanguageTexts(sourceDir() + QStringLiteral("/resources/"), 1);
    ASSERT_EQ(LangTexts().Msg_FileReadErr, QStringLiteral("Error reading the file!"));

    ASSERT_NO_FATAL_FAILURE(freshExperiment());
    recordRun();
    CurrentWorkBook()->Property().Name = QStringLiteral("Pendulum");
    // The title is set by hand, so the test can show that a failed open leaves it untouched.
    QLabel* title = main->TitlePanel()->lblexprname;
    title->setText(QStringLiteral("Pendulum"));
    TfMainExp* before = main->ExperimentWindow();
    TWorkBook* workbook = CurrentWorkBook();
    const Rows rows = runRows();
    const int layouts = workbook->Layouts().Count();
    // Unpacked folders that exist before the opens; each failed open must leave this list as it
    // is.
    const QStringList leftBefore = leftoverFolders();

    // The three ways to open a package: the Open chooser, a direct file open, and a button in the
    // recent list.
    const std::function<void(const QString&)> ways[] = {
        [this](const QString& path) {
            TScriptedSeams seams;
            seams.files = {path};
            main->actOpenExpr->trigger();
        },
        [this](const QString& path) { main->OpenExperimentFile(path); },
        [this](const QString& path) {
            // Adds the path to the history and reloads it, then clicks the button at the path's
            // index in the history list.
            main->AddHistory(QStringLiteral("listed"), path);
            main->LoadHistory();
            const QList<QPushButton*> buttons = main->OutlookBar()->Buttons();
            const int i = main->HistoryFiles().indexOf(path);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, buttons.size());
            buttons[i]->click();
        },
    };
    sink.saveAnswer = TSaveAnswer::DontSave;
    for (const QString& path : {good, mould}) {
        for (const auto& way : ways) {
            sink.shown.clear();
            way(path);
            // With work open and Don't save as the answer, a question would be one more message,
            // so the read must fail before any question is asked.
            ASSERT_EQ(sink.shown.size(), 1) << "one message, and no question before it";
            EXPECT_EQ(sink.shown[0].kind, TMsgKind::Error);
            // The reason follows, from the unpacker, in the same language.
            EXPECT_EQ(sink.shown[0].text,
                      QStringLiteral("Error reading the file!\n") + LangTexts().UZip_NotZip.arg(path))
                << sink.shown[0].text.toStdString();
            EXPECT_EQ(main->ExperimentWindow(), before);
            ASSERT_EQ(CurrentWorkBook(), workbook);
            EXPECT_EQ(runRows().size(), rows.size());
            EXPECT_EQ(workbook->Layouts().Count(), layouts);
            EXPECT_EQ(workbook->Property().Name, QStringLiteral("Pendulum"));
            EXPECT_EQ(title->text(), QStringLiteral("Pendulum"));
            EXPECT_TRUE(workbook->HasUnsavedChanges());
            EXPECT_EQ(leftoverFolders(), leftBefore) << "nothing unpacked stays behind";
        }
    }
    LoadLanguageTexts(sourceDir() + QStringLiteral("/resources/"), 0);
}

// Which saves keep the work: a full save does; a template keeps no rows, so rows
// remain unsaved; a failed save keeps nothing.
TEST_F(UnsavedWorkTest, AFullSaveKeepsTheWorkATemplateOnlyItsSettings)
{
    ASSERT_NO_FATAL_FAILURE(freshExperiment());
    TExperimentPackage& package = TExperimentPackage::Of(*main->ExperimentWindow());
    TWorkBook& wb = *CurrentWorkBook();
    TSaveRequest request;
    request.Name = QStringLiteral("x");

    // A change with no rows: a template save keeps everything there is, so afterwards nothing is
    // unsaved.
    wb.MarkModified();
    request.Template = true;
    request.PackageFile = data.path() + "/settings.vkp";
    ASSERT_TRUE(package.Save(request));
    EXPECT_FALSE(wb.HasUnsavedChanges()) << "settings only, and no rows to lose";

    recordRun();
    ASSERT_TRUE(package.Save(request));
    // The template leaves the five rows out, so they stay unsaved.
    EXPECT_TRUE(wb.HasUnsavedChanges()) << "the template left the rows out";

    request.Template = false;
    request.PackageFile = data.path() + "/no/such/folder/x.vkp";
    // The parent folders do not exist, so this save fails and the work stays unsaved.
    EXPECT_FALSE(package.Save(request));
    EXPECT_TRUE(wb.HasUnsavedChanges());

    // A chart of the run goes with it.
    main->ExperimentWindow()->Parts().Pages->ApplyTemplate(QStringLiteral("FULL"), QStringLiteral("FULL"));
    TViewList views;
    ASSERT_EQ(wb.GetViewsOfLayout(wb.Layouts().Items().back()->Index, views, kViewType2D), 1);
    ASSERT_TRUE(wb.AddLine(views.front().first, QStringLiteral("line"), InitLineInfo(), QStringLiteral("timestamp@V1"),
                           QStringLiteral("V1")));
    request.PackageFile = data.path() + "/full.vkp";
    ASSERT_TRUE(package.Save(request));
    // A full save with a chart clears the unsaved state.
    EXPECT_FALSE(wb.HasUnsavedChanges());

    // Opened again, the experiment starts out clean.
    ASSERT_NO_FATAL_FAILURE(freshExperiment());
    main->OpenExperimentFile(request.PackageFile);
    ASSERT_TRUE(CurrentWorkBook());
    EXPECT_EQ(runRows().size(), 5u);
    EXPECT_FALSE(CurrentWorkBook()->HasUnsavedChanges());
    // Its windows drawing the rows on their own time change nothing either.
    pumpUntil([] { return false; }, 600);
    EXPECT_FALSE(CurrentWorkBook()->HasUnsavedChanges());
}

// Changes the windows make that the workbook does not see made.
TEST_F(UnsavedWorkTest, WindowChangesCount)
{
    struct Row {
        const char* name;
        std::function<void(TfMainExp&)> act;
    };
    // Each change is made on a fresh experiment, so it alone has to mark the workbook.
    const Row rows[] = {
        {"a new page",
         [](TfMainExp& w) { w.Parts().Pages->ApplyTemplate(QStringLiteral("FULL"), QStringLiteral("FULL")); }},
        {"a renamed experiment",
         [](TfMainExp& w) {
             TScriptedSeams seams;
             seams.texts = {QStringLiteral("Free fall")};
             w.RenameExperiment();
         }},
        {"another limit", [](TfMainExp& w) { w.Parts().rbCount->click(); }},
        {"a generated report", [](TfMainExp& w) { w.Parts().btnReport->click(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(freshExperiment());
        row.act(*main->ExperimentWindow());
        EXPECT_TRUE(CurrentWorkBook()->HasUnsavedChanges());
    }
    // Looking around is no change.
    ASSERT_NO_FATAL_FAILURE(freshExperiment());
    TfMainExp& w = *main->ExperimentWindow();
    // Hiding and showing the sensors and switching tabs must not count as a change.
    w.ShowSensors(false);
    w.ShowSensors(true);
    w.Parts().pgcLayouts->setCurrentIndex(0);
    EXPECT_FALSE(CurrentWorkBook()->HasUnsavedChanges());
}

} // namespace
} // namespace qlxtest
