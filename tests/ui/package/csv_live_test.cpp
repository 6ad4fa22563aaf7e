// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run recorded from the collector emulator, exported from a data table as CSV and
// imported into a fresh experiment: the same columns, names, units, times and values.

#include "tests/ui/ExpWindowFixture.h"

#include "chart/TRtAxis.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/dialogs/TFrm2DLineAdd.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TFrame2DChartHandle.h"
#include "chartview/frame/TSerieManager.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/import/TCsvImport.h"
#include "ui/views/TFGridViewForm.h"
#include "widgets/TScriptedSeams.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include <cstring>

namespace qlxtest {
namespace {

// The name, unit and rows of one recorded column. They are copied out before the window is
// replaced, so they can be compared with what the import builds.
struct TRecordedColumn {
    QString Name;
    QString Unit;
    std::vector<TDataItem> Rows;
};

TEST_F(ExpWindowTest, ACsvOfARecordedRunImportsAsItsColumns)
{
    // The two --sensor arguments give the two recorded columns checked below.
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    // A limit of 100 in the language's own unit text makes the run end by itself, which lets the
    // test wait for the finish message.
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().btnStart->click();
    // Waits up to 10 s for the collection-finished message, then pumps events for another 400 ms
    // so the last rows reach the columns before they are read.
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    pumpFor(400);
    std::vector<TRecordedColumn> recorded;
    for (const TColumnListEntry& e : CurrentWorkBook()->Columns().GetColumnList())
        recorded.push_back({e.Column->Name(), e.Column->UnitLocal(), e.Column->ReadRows(0, true)});
    ASSERT_EQ(recorded.size(), 2u);
    // At least nine rows are required, so the row-by-row comparison below checks real data and not
    // a near-empty run.
    ASSERT_GE(recorded[0].Rows.size(), 9u);

    // The table of a "GRID" page, showing every column, saved as CSV.
    p().Pages->ApplyTemplate(QStringLiteral("LR"), QStringLiteral("GRID2D"));
    pumpFor(100);
    // ApplyTemplate creates the grid page; the grid is then found as a child of the window.
    auto* grid = window->findChild<TFGridViewForm*>();
    ASSERT_TRUE(grid);
    grid->ShowAllColumns();
    const QString csv = data.filePath("run.csv");
    {
        // The seams answer the save dialog with a path that has no extension; the exporter adds
        // ".csv", which is why run.csv is the file checked. The block scope removes the seams
        // before the import.
        TScriptedSeams seams;
        seams.files = {data.filePath("run")};
        // Clearing the sink first makes the last message the export's own result.
        sink.shown.clear();
        grid->ExportCsv();
    }
    ASSERT_TRUE(QFileInfo::exists(csv));
    ASSERT_FALSE(sink.shown.isEmpty());
    EXPECT_TRUE(sink.shown.last().text.startsWith(LangTexts().frmMain_SaveOK));
    const QByteArray bytes = ReadFile(csv);
    // The first three bytes are skipped as a UTF-8 byte order mark, and the header ends at the
    // first CRLF. It must list a seconds time column first, then each recorded column as
    // Name(Unit), separated by commas.
    const QString header = QString::fromUtf8(bytes.mid(3, bytes.indexOf("\r\n") - 3));
    EXPECT_EQ(header, LangTexts().UGridViewForm_Time + u'(' + LangTexts().Unit_Second + QStringLiteral("),") +
                          recorded[0].Name + u'(' + recorded[0].Unit + QStringLiteral("),") + recorded[1].Name + u'(' +
                          recorded[1].Unit + u')');

    // Into a fresh experiment.
    window.reset();
    // The old window is freed before the new one is built, so only the new experiment's workbook
    // is current when CurrentWorkBook is read below.
    window = std::make_unique<TfMainExp>();
    window->resize(1100, 700);
    window->show();
    window->Setup();
    // The exported bytes are imported directly, without any file dialog, and the plan must take
    // column 0 as the time.
    const TCsvReadResult read = ReadCsvTable(bytes);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    TCsvImportPlan plan;
    ASSERT_TRUE(PlanCsvImport(read.Table, plan));
    EXPECT_EQ(plan.TimeColumn, 0);
    FillCsvExperiment(*window, read.Table, plan, QStringLiteral("run"));
    std::vector<TColumnPtr> imported;
    // Only columns whose SyncVarName is EDITED come from the import; any columns the new window
    // made for itself are skipped.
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
            // memcmp compares the doubles bit for bit, so the round trip through CSV text must
            // reproduce each recorded value exactly, not just within a tolerance.
            EXPECT_EQ(std::memcmp(&rows[i].Value, &recorded[c].Rows[i].Value, sizeof(double)), 0)
                << "row " << i << ": " << rows[i].Value << " vs " << recorded[c].Rows[i].Value;
        }
    }
}

// A table imported while a temperature sensor is connected: the file's temperature
// and the sensor's (still empty) carry one name. A chart page added afterwards and
// a line of temperature over time picked in the line editor as a teacher picks it
// (the first temperature offered) shows the file's rows, in a range that holds them.
TEST_F(ExpWindowTest, ALineAddedAfterAnImportShowsTheImportedRows)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    // Twenty rows: times 0.2 to 4.0 s and temperatures 20.5 to 30.0, so row 19 holds 30.0, which
    // is checked below.
    QByteArray csv = QString::fromUtf8("t(s),温度(C)\n").toUtf8();
    for (int i = 1; i <= 20; ++i)
        csv += QByteArray::number(0.2 * i) + "," + QByteArray::number(20 + i * 0.5) + "\n";
    const TCsvReadResult read = ReadCsvTable(csv);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    TCsvImportPlan plan;
    ASSERT_TRUE(PlanCsvImport(read.Table, plan));
    FillCsvExperiment(*window, read.Table, plan, QStringLiteral("warming"));
    pumpFor(200);
    TWorkBook& wb = *CurrentWorkBook();
    int temperatures = 0;
    for (const TColumnListEntry& e : wb.Columns().GetColumnList())
        temperatures += e.Column->Name() == QString::fromUtf8("温度");
    ASSERT_EQ(temperatures, 2) << "the sensor's column and the file's";

    TScriptedSeams seams;
    // Answers every modal dialog. A dialog with RzBitBtn1 gets that button clicked and is
    // accepted. The line editor gets x entry 0 and the first y entry whose text starts with the
    // temperature name, then its add and exit buttons. Any other dialog is rejected.
    seams.onModal = [](QDialog& dialog) {
        if (auto* single = dialog.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))) {
            single->click();
            return int(QDialog::Accepted);
        }
        auto* editor = qobject_cast<TFrm2DLineAdd*>(&dialog);
        if (!editor)
            return int(QDialog::Rejected);
        editor->cbx->setCurrentIndex(0);
        // Qt emits activated only on user interaction, not on setCurrentIndex, so the test emits
        // it itself to run the editor's handlers.
        Q_EMIT editor->cbx->activated(0);
        for (int i = 0; i < editor->cby->count(); ++i)
            if (editor->cby->itemText(i).startsWith(QString::fromUtf8("温度"))) {
                editor->cby->setCurrentIndex(i);
                Q_EMIT editor->cby->activated(i);
                break;
            }
        editor->btnAdd->click();
        editor->btnExit->click();
        return int(QDialog::Accepted);
    };
    p().btnNew->click();
    ASSERT_TRUE(p().btnLine->isEnabled());
    p().btnLine->click();
    pumpFor(200);

    TViewList views;
    // The active layout is the page that btnNew just added, so its only 2D view is the chart that
    // received the line.
    wb.GetViewsOfLayout(p().Pages->ActiveLayout()->Index, views, kViewType2D);
    ASSERT_EQ(views.size(), 1u);
    auto* form = dynamic_cast<T2DViewForm*>(views[0].second->Form());
    auto* handle = form ? dynamic_cast<TFrame2DChartHandle*>(form->Frame()) : nullptr;
    TFrame2DChart* chart = handle ? handle->Frame() : nullptr;
    ASSERT_TRUE(chart);
    // MappedSlot(0) gives the series of the first line added to this chart.
    TRtSeries* line = chart->Manager()->SeriesOf(chart->MappedSlot(0));
    ASSERT_TRUE(line);
    // Twenty points means the line took the file's rows, not the sensor's empty column of the same
    // name.
    ASSERT_EQ(line->XData()->Count(), 20);
    EXPECT_DOUBLE_EQ(line->YData()->GetValue(19), 30.0);
    // The rows and a little room, not the empty page's 0..1 nor a doubled live range.
    EXPECT_LE(chart->XAxis()->Start(), 0.2);
    EXPECT_GE(chart->XAxis()->Stop(), 4.0);
    EXPECT_LT(chart->XAxis()->Stop(), 5.0);
    EXPECT_LE(chart->YAxis()->Start(), 20.5);
    EXPECT_GE(chart->YAxis()->Stop(), 30.0);
    EXPECT_LT(chart->YAxis()->Stop(), 32.0);
}

} // namespace
} // namespace qlxtest
