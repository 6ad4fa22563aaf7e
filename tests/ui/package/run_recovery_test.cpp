// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start's offer of an experiment the run journal holds after the program ended
// without a save: yes brings it back in the start window with every row, unsaved;
// no removes the journal; the journal stays until the experiment is saved or given up.

#include "PackageFixture.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/journal/TJournalKeeper.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "ui/TfMain.h"
#include "ui/main/uRunRecovery.h"
#include "ui/package/uPackageActions.h"

#include <QGuiApplication>

namespace qlxtest {
namespace {

using Rows = std::vector<TDataItem>;

class RunRecoveryTest : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        if (IsSkipped())
            return;
        QGuiApplication::setQuitOnLastWindowClosed(false);
        InstallExperimentPackage();
        journal = data.filePath(QStringLiteral("state/qlx/experiment.journal"));
        sink.saveAnswer = TSaveAnswer::DontSave;
    }
    void TearDown() override
    {
        keeper.reset();
        main.reset();
        TfMain::SetPackageOpener({});
        TfMain::SetExperimentGivenUpHook({});
        PackageTest::TearDown();
    }

    std::unique_ptr<TfMain> startWindow()
    {
        auto window = std::make_unique<TfMain>();
        window->SetQuitHandler([] {});
        window->show();
        return window;
    }

    // A program that records a run and is then killed: its journal stays behind.
    Rows recordAndDie()
    {
        main = startWindow();
        keeper = std::make_unique<TJournalKeeper>(journal, [] { return CurrentWorkBook(); });
        TWorkBook* wb = CurrentWorkBook();
        EXPECT_TRUE(wb);
        if (!wb)
            return {};
        wb->Property().Name = QStringLiteral("自由落体");
        TColumnInfo info;
        info.Type = QStringLiteral("RAW");
        info.Name = QStringLiteral("Voltage");
        info.UnitLocal = QStringLiteral("V");
        info.VarName = QStringLiteral("V1");
        TColumnPtr column = wb->AddColumn(info, false);
        for (std::uint32_t i = 0; i < 5; ++i)
            column->AddItem(TDataItem{i * 100000, 0.5 * i, 0});
        keeper->Check();
        keeper->Journal().Flush();
        const Rows rows = column->ReadRows(0, true);
        // Killed: nothing of the program's own ending reaches the journal (the
        // keeper's end keeps the file, and no one gave the experiment up).
        keeper.reset();
        main.reset();
        return rows;
    }

    QString journal;
    std::unique_ptr<TfMain> main;
    std::unique_ptr<TJournalKeeper> keeper;
};

TEST_F(RunRecoveryTest, YesBringsTheExperimentBackUnsavedAndTheJournalStaysUntilItIsGivenUp)
{
    const Rows rows = recordAndDie();
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_TRUE(QFile::exists(journal));

    sink.confirmAnswer = true;
    sink.shown.clear();
    main = startWindow();
    ASSERT_TRUE(OfferRunRecovery(*main, journal));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, LangTexts().UJournal_Recover);
    TWorkBook* wb = CurrentWorkBook();
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->Property().Name, QStringLiteral("自由落体"));
    ASSERT_TRUE(wb->FindColumn(QStringLiteral("V1")));
    const Rows back = wb->FindColumn(QStringLiteral("V1"))->ReadRows(0, true);
    ASSERT_EQ(back.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].TimeKey, rows[i].TimeKey);
        EXPECT_EQ(back[i].Value, rows[i].Value);
    }
    EXPECT_TRUE(wb->HasUnsavedChanges());
    EXPECT_TRUE(QFile::exists(journal));

    // The program keeps the journal again: the recovered experiment is its picture now.
    keeper = std::make_unique<TJournalKeeper>(journal, [] { return CurrentWorkBook(); });
    TfMain::SetExperimentGivenUpHook([k = keeper.get()] { k->ExperimentGivenUp(); });
    keeper->Check();
    keeper->Journal().Flush();
    EXPECT_TRUE(QFile::exists(journal));
    // The user closes it without saving: the journal goes with it.
    ASSERT_TRUE(main->CloseExperiment());
    keeper->Journal().Flush();
    EXPECT_FALSE(QFile::exists(journal));
}

TEST_F(RunRecoveryTest, NoRemovesTheJournalAndOpensNothing)
{
    recordAndDie();
    sink.confirmAnswer = false;
    main = startWindow();
    EXPECT_FALSE(OfferRunRecovery(*main, journal));
    EXPECT_FALSE(QFile::exists(journal));
    ASSERT_TRUE(CurrentWorkBook());
    EXPECT_FALSE(CurrentWorkBook()->FindColumn(QStringLiteral("V1")));
}

TEST_F(RunRecoveryTest, NothingIsAskedWithoutAJournal)
{
    main = startWindow();
    sink.shown.clear();
    EXPECT_FALSE(OfferRunRecovery(*main, journal));
    EXPECT_TRUE(sink.shown.isEmpty());
}

} // namespace
} // namespace qlxtest
