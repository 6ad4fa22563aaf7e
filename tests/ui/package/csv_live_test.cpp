// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run recorded from the collector emulator, exported from a data table as CSV and
// imported into a fresh experiment: the same columns, names, units, times and values.

#include "tests/ui/ExpWindowFixture.h"

#include "engine/storeddata/TCsvTable.h"
#include "ui/import/TCsvImport.h"
#include "ui/views/TFGridViewForm.h"
#include "widgets/TScriptedSeams.h"

#include <cstring>

namespace qlxtest {
namespace {

struct TRecordedColumn {
    QString Name;
    QString Unit;
    std::vector<TDataItem> Rows;
};

TEST_F(ExpWindowTest, ACsvOfARecordedRunImportsAsItsColumns)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    pumpFor(400);
    std::vector<TRecordedColumn> recorded;
    for (const TColumnListEntry& e : CurrentWorkBook()->Columns().GetColumnList())
        recorded.push_back({e.Column->Name(), e.Column->UnitLocal(), e.Column->ReadRows(0, true)});
    ASSERT_EQ(recorded.size(), 2u);
    ASSERT_GE(recorded[0].Rows.size(), 9u);

    // The table of a "GRID" page, showing every column, saved as CSV.
    p().Pages->ApplyTemplate(QStringLiteral("LR"), QStringLiteral("GRID2D"));
    pumpFor(100);
    auto* grid = window->findChild<TFGridViewForm*>();
    ASSERT_TRUE(grid);
    grid->ShowAllColumns();
    const QString csv = data.filePath("run.csv");
    {
        TScriptedSeams seams;
        seams.files = {data.filePath("run")};
        sink.shown.clear();
        grid->ExportCsv();
    }
    ASSERT_TRUE(QFileInfo::exists(csv));
    ASSERT_FALSE(sink.shown.isEmpty());
    EXPECT_TRUE(sink.shown.last().text.startsWith(LangTexts().frmMain_SaveOK));
    const QByteArray bytes = ReadFile(csv);
    const QString header = QString::fromUtf8(bytes.mid(3, bytes.indexOf("\r\n") - 3));
    EXPECT_EQ(header, LangTexts().UGridViewForm_Time + u'(' + LangTexts().Unit_Second + QStringLiteral("),") +
                          recorded[0].Name + u'(' + recorded[0].Unit + QStringLiteral("),") + recorded[1].Name + u'(' +
                          recorded[1].Unit + u')');

    // Into a fresh experiment.
    window.reset();
    window = std::make_unique<TfMainExp>();
    window->resize(1100, 700);
    window->show();
    window->Setup();
    const TCsvReadResult read = ReadCsvTable(bytes);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    TCsvImportPlan plan;
    ASSERT_TRUE(PlanCsvImport(read.Table, plan));
    EXPECT_EQ(plan.TimeColumn, 0);
    FillCsvExperiment(*window, read.Table, plan, QStringLiteral("run"));
    std::vector<TColumnPtr> imported;
    for (const TColumnListEntry& e : CurrentWorkBook()->Columns().GetColumnList())
        if (e.Column->SyncVarName() == QStringLiteral("EDITED"))
            imported.push_back(e.Column);
    ASSERT_EQ(imported.size(), recorded.size());
    for (std::size_t c = 0; c < recorded.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(imported[c]->Name(), recorded[c].Name);
        EXPECT_EQ(imported[c]->UnitLocal(), recorded[c].Unit);
        const std::vector<TDataItem> rows = imported[c]->ReadRows(0, true);
        ASSERT_EQ(rows.size(), recorded[c].Rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].TimeKey, recorded[c].Rows[i].TimeKey) << "row " << i;
            EXPECT_EQ(std::memcmp(&rows[i].Value, &recorded[c].Rows[i].Value, sizeof(double)), 0)
                << "row " << i << ": " << rows[i].Value << " vs " << recorded[c].Rows[i].Value;
        }
    }
}

} // namespace
} // namespace qlxtest
