// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs kept side by side through the experiment window and its runs dialog, against
// the collector emulator: three runs kept and drawn together, renamed, one deleted
// after the three-answer question, saved in a package and opened again; and every
// run kept by itself once the setting is on.

#include "ExpWindowFixture.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtLegend.h"
#include "chart/TRtSeries.h"
#include "chart/TRtStyles.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TFrame2DChartHandle.h"
#include "chartview/frame/TSerieManager.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/dialogs/TFrmRuns.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/package/TFrmDoSave.h"
#include "ui/views/TFGridViewForm.h"
#include "ui/views/TGridModel.h"
#include "widgets/TScriptedSeams.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace qlx;
using namespace qlxtest;

namespace {

class ExpRunsTest : public ExpWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void openIn(int language)
    {
        const QByteArray setup =
            QStringLiteral("[Config]\r\nInterface=2\r\n[Language]\r\nActive=%1\r\nName=%2\r\nDirect=CHS|ENG|RUS\r\n")
                .arg(language)
                .arg(QString::fromUtf8("\u4e2d\u6587|English|\u0420\u0443\u0441\u0441\u043a\u0438\u0439"))
                .toUtf8();
        ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}, setup));
        ASSERT_TRUE(pumpUntil([&] { return !CurrentWorkBook()->Columns().GetColumnList().empty(); }, 5000));
        p().Pages->QuickExperimentClicked();
        ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    }

    // One run to its limit of ten points.
    void runOnce()
    {
        sink.shown.clear();
        p().btnStart->click();
        ASSERT_TRUE(window->Running());
        ASSERT_TRUE(pumpUntil([&] { return shown(LangTexts().frmMain_GatherOK); }, 10000));
        pumpFor(300);
    }

    // The runs dialog opened from its button, `act` done in it, then closed.
    void inRunsDialog(const std::function<void(TFrmRuns&)>& act)
    {
        seams.onModal = [&](QDialog& d) {
            auto& runs = dynamic_cast<TFrmRuns&>(d);
            act(runs);
            runs.btnClose->click();
            return d.result();
        };
        p().btnRuns->click();
        seams.onModal = nullptr;
    }

    QStringList chartLines()
    {
        TWorkBook& wb = *CurrentWorkBook();
        TViewList views;
        wb.GetViewsOfLayout(p().Pages->ActiveLayout()->Index, views, kViewType2D);
        std::vector<std::pair<QString, TBaseSerie*>> lines;
        if (!views.empty())
            wb.GetSeriesOfView(views.front().first, lines);
        QStringList names;
        for (const auto& line : lines)
            names << line.first;
        return names;
    }

    // Cells of the page's table that hold a value.
    static int filledCells(const TGridModel& model)
    {
        int filled = 0;
        for (int r = 0; r < model.DataRowCount(); ++r)
            for (int c = 2; c < model.columnCount(); ++c)
                filled += std::isnan(model.CellValue(r, c)) ? 0 : 1;
        return filled;
    }

    // Each time the runs were sampled at shows in one row of the table, in time
    // order, with each shown column's value of that time in the column's cell.
    void expectOneRowPerTime()
    {
        TWorkBook& wb = *CurrentWorkBook();
        auto* grid = p().pgcLayouts->currentWidget()->findChild<TFGridViewForm*>();
        ASSERT_TRUE(grid);
        const TGridModel& model = *grid->Model();
        std::vector<std::pair<int, TColumnPtr>> shown;
        int rows = 0;
        for (int c = 0; c < model.VariableCount(); ++c) {
            const TViewKey key = ParseViewKey(model.Column(c).Key.toLower());
            if (const TColumnPtr column = wb.FindColumn(key.VarName); column && !key.Time && !key.RowNumber) {
                shown.emplace_back(c + 2, column);
                rows += column->ItemCount();
            }
        }
        ASSERT_GE(shown.size(), 2u) << "the run's columns and a kept run's";
        ASSERT_TRUE(pumpUntil([&] { return filledCells(model) >= rows; }, 5000))
            << filledCells(model) << " of " << rows << " values shown";
        std::map<std::int64_t, int> rowOfTime;
        for (int r = 0; r < model.DataRowCount(); ++r) {
            EXPECT_TRUE(rowOfTime.emplace(model.RowKey(r), r).second) << "time " << model.RowKey(r) << " shows twice";
            if (r > 0) {
                EXPECT_LT(model.RowKey(r - 1), model.RowKey(r)) << "row " << r;
            }
        }
        std::set<std::int64_t> times;
        for (const auto& [cell, column] : shown) {
            for (const TDataItem& row : column->ReadRows(0, true)) {
                const std::int64_t time = static_cast<std::int64_t>(row.TimeKey) - column->TimeOrigin();
                times.insert(time);
                const auto at = rowOfTime.find(time);
                ASSERT_NE(at, rowOfTime.end()) << qPrintable(column->VarName()) << " at " << time;
                EXPECT_EQ(model.CellValue(at->second, cell), row.Value)
                    << qPrintable(column->VarName()) << " at " << time;
            }
        }
        EXPECT_EQ(rowOfTime.size(), times.size());
    }

    // Every cell of the page's table as shown, headers first.
    static QStringList tableText(const TGridModel& model)
    {
        QStringList cells;
        for (int r = -1; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.CellText(r, c);
        return cells;
    }

    // Pictures for a person to look at, when asked for.
    void shoot(QWidget& widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("QLX_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        widget.grab().save(folder + QStringLiteral("/%1-%2.png").arg(name).arg(GetParam()));
    }

    TScriptedSeams seams;
};

} // namespace

TEST_P(ExpRunsTest, ThreeRunsAreKeptDrawnTogetherRenamedDeletedAndSaved)
{
    ASSERT_NO_FATAL_FAILURE(openIn(GetParam()));
    TWorkBook& wb = *CurrentWorkBook();
    const QStringList ownLines = chartLines();
    ASSERT_EQ(ownLines.size(), 1);
    for (int run = 1; run <= 3; ++run) {
        ASSERT_NO_FATAL_FAILURE(runOnce());
        const std::size_t recorded = rows()[0].size();
        ASSERT_GE(recorded, 9u);
        inRunsDialog([&](TFrmRuns& d) {
            EXPECT_TRUE(d.btnKeep->isEnabled());
            d.btnKeep->click();
            EXPECT_FALSE(d.btnKeep->isEnabled()) << "the latest run is kept once";
            EXPECT_EQ(d.lstRuns->count(), run);
        });
        ASSERT_EQ(wb.Runs().Count(), run);
        const TKeptRun& kept = wb.Runs().Items().back();
        EXPECT_EQ(kept.Name, LangTexts().Runs_Name.arg(run));
        EXPECT_EQ(wb.FindColumn(kept.Columns.front().second)->ItemCount(), static_cast<int>(recorded));
    }
    // The latest run's own line, then each kept run's under its name.
    QStringList expected = ownLines;
    for (int run = 1; run <= 3; ++run)
        expected << LangTexts().Runs_Name.arg(run) + QLatin1Char(' ') + ownLines.front();
    EXPECT_EQ(chartLines(), expected);
    ASSERT_NO_FATAL_FAILURE(runOnce());
    EXPECT_EQ(chartLines().size(), 4) << "a new run records into the latest run's line";
    shoot(*window, QStringLiteral("runs-chart"));

    // The replay takes the runs in their order, the kept ones by name.
    p().btnToReplay->click();
    ASSERT_TRUE(window->ReplayMode());
    ASSERT_EQ(p().ReplayShow->Items().size(), 4u);
    for (int run = 1; run <= 3; ++run)
        EXPECT_TRUE(p().ReplayShow->Items()[run - 1].Description.startsWith(LangTexts().Runs_Name.arg(run)));
    EXPECT_TRUE(p().ReplayShow->Items()[3].Description.startsWith(QStringLiteral("4)")));
    p().btnToCollect->click();
    ASSERT_FALSE(window->ReplayMode());

    inRunsDialog([&](TFrmRuns& d) {
        shoot(d, QStringLiteral("runs-dialog"));
        d.lstRuns->setCurrentRow(0);
        seams.texts = {QStringLiteral("heavy cart")};
        d.btnRename->click();
        EXPECT_EQ(d.lstRuns->item(0)->text(), QStringLiteral("heavy cart"));
        // Hidden from the chart, still kept.
        d.lstRuns->item(2)->setCheckState(Qt::Unchecked);
        // Delete the second: Cancel keeps it, Don't save deletes it.
        d.lstRuns->setCurrentRow(1);
        sink.shown.clear();
        sink.saveAnswer = TSaveAnswer::Cancel;
        d.btnDelete->click();
        ASSERT_EQ(sink.shown.size(), 1);
        EXPECT_EQ(sink.shown.front().kind, TMsgKind::SaveChanges);
        EXPECT_EQ(sink.shown.front().text, LangTexts().Runs_DeleteAsk.arg(LangTexts().Runs_Name.arg(2)));
        EXPECT_EQ(d.lstRuns->count(), 3);
        sink.saveAnswer = TSaveAnswer::DontSave;
        d.btnDelete->click();
        EXPECT_EQ(d.lstRuns->count(), 2);
    });
    EXPECT_EQ(chartLines(), QStringList({ownLines.front(), QStringLiteral("heavy cart ") + ownLines.front()}));

    // Saved in the package and opened again.
    const QString package = data.filePath("three-runs.vkp");
    seams.files = {package};
    seams.onModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<TFrmDoSave&>(d);
        dialog.edtName->setText(QStringLiteral("carts"));
        dialog.RzBitBtn1->click();
        return dialog.result();
    };
    ASSERT_TRUE(window->SaveExperiment());
    seams.onModal = nullptr;
    std::unique_ptr<TReadPackage> saved = ReadPackage(package);
    ASSERT_TRUE(saved);
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    TWorkBook check(nullptr, std::move(setup));
    check.Load(saved->Document, true);
    saved->Discard();
    ASSERT_EQ(check.Runs().Count(), 2);
    EXPECT_EQ(check.Runs().Items()[0].Name, QStringLiteral("heavy cart"));
    EXPECT_EQ(check.Runs().Items()[1].Name, LangTexts().Runs_Name.arg(3));
    EXPECT_FALSE(check.Runs().Items()[1].Shown);
    for (const TKeptRun& run : check.Runs().Items())
        EXPECT_GE(check.FindColumn(run.Columns.front().second)->ItemCount(), 9);
}

TEST_P(ExpRunsTest, WithTheSettingOnEveryRunIsKeptWithoutAsking)
{
    ASSERT_NO_FATAL_FAILURE(openIn(GetParam()));
    TWorkBook& wb = *CurrentWorkBook();
    inRunsDialog([&](TFrmRuns& d) {
        EXPECT_FALSE(d.btnKeep->isEnabled()) << "nothing recorded yet";
        d.chkKeepEvery->click();
    });
    EXPECT_TRUE(wb.Runs().KeepEveryRun());
    ASSERT_NO_FATAL_FAILURE(runOnce());
    ASSERT_NO_FATAL_FAILURE(runOnce());
    EXPECT_EQ(sink.shown.size(), 1) << "only the end of the run is told, nothing is asked";
    ASSERT_NO_FATAL_FAILURE(runOnce());
    EXPECT_EQ(wb.Runs().Count(), 2) << "the two runs before the latest";
    EXPECT_GE(rows()[0].size(), 9u) << "the latest run records as before";
}

// The table shows a new run beside the kept ones, each time in one row: after a run
// kept in the runs dialog, and after runs kept by themselves at each start.
TEST_P(ExpRunsTest, TheTableShowsTheNewRunInTheRowsOfTheKeptRunsTimes)
{
    ASSERT_NO_FATAL_FAILURE(openIn(GetParam()));
    // A chart of the sensor against time beside its table.
    p().Pages->ApplyTemplate("LR", "GRID2D");
    pumpFor(200);
    TWorkBook& wb = *CurrentWorkBook();
    ASSERT_NO_FATAL_FAILURE(runOnce());
    inRunsDialog([&](TFrmRuns& d) { d.btnKeep->click(); });
    ASSERT_EQ(wb.Runs().Count(), 1);
    ASSERT_NO_FATAL_FAILURE(runOnce());
    ASSERT_NO_FATAL_FAILURE(expectOneRowPerTime());

    inRunsDialog([&](TFrmRuns& d) { d.chkKeepEvery->click(); });
    ASSERT_NO_FATAL_FAILURE(runOnce());
    ASSERT_NO_FATAL_FAILURE(runOnce());
    ASSERT_EQ(wb.Runs().Count(), 3);
    ASSERT_NO_FATAL_FAILURE(expectOneRowPerTime());
    shoot(*window, QStringLiteral("runs-table"));
}

// Closing the runs dialog changes in the table only what changed: the rows stay
// where they are (no reset, no row read again), and the table reads as one filled
// afresh from the columns.
TEST_P(ExpRunsTest, TheRunsDialogChangesOnlyWhatChangedInTheTable)
{
    ASSERT_NO_FATAL_FAILURE(openIn(GetParam()));
    p().Pages->ApplyTemplate("LR", "GRID2D");
    pumpFor(200);
    TWorkBook& wb = *CurrentWorkBook();
    auto* grid = p().pgcLayouts->currentWidget()->findChild<TFGridViewForm*>();
    ASSERT_TRUE(grid);
    TGridModel& model = *grid->Model();
    int resets = 0;
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    // What the dialog did, against the table filled afresh.
    const auto expectAsFresh = [&](const char* step) {
        pumpFor(200);
        EXPECT_EQ(resets, 0) << step;
        EXPECT_EQ(inserted, 0) << step << ": rows read again";
        const QStringList shown = tableText(model);
        grid->ReloadWhole();
        pumpFor(200);
        EXPECT_EQ(shown, tableText(model)) << step;
    };

    struct TStep {
        const char* name;
        std::function<void(TFrmRuns&)> act;
    };
    const std::vector<TStep> steps = {
        {"kept", [](TFrmRuns& d) { d.btnKeep->click(); }},
        {"renamed",
         [&](TFrmRuns& d) {
             d.lstRuns->setCurrentRow(0);
             seams.texts = {QStringLiteral("heavy cart")};
             d.btnRename->click();
         }},
        {"kept again", [](TFrmRuns& d) { d.btnKeep->click(); }},
        {"deleted",
         [&](TFrmRuns& d) {
             // The run at the other rate: the rows of its own times go.
             d.lstRuns->setCurrentRow(1);
             sink.saveAnswer = TSaveAnswer::DontSave;
             d.btnDelete->click();
         }},
    };
    ASSERT_NO_FATAL_FAILURE(runOnce());
    for (const TStep& step : steps) {
        // A second run at twice the rate: its rows fall between the first one's.
        if (std::string(step.name) == "kept again") {
            ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("50 ") + LangTexts().frmMain_strms));
            ASSERT_NO_FATAL_FAILURE(runOnce());
        }
        pumpFor(200);
        const QStringList before = tableText(model);
        resets = 0;
        inserted = 0;
        inRunsDialog(step.act);
        ASSERT_NO_FATAL_FAILURE(expectAsFresh(step.name));
        EXPECT_NE(before, tableText(model)) << step.name << ": the table shows the change";
    }
    EXPECT_EQ(wb.Runs().Count(), 1);
}

// A kept run's line restyled in the chart (colour, width, pen) keeps its look and
// its place in the legend when the run is renamed in the runs dialog, and its look
// when the run is hidden and shown again; a kept formula column keeps its formula.
TEST_P(ExpRunsTest, ARestyledRunLineKeepsItsLookWhenTheRunIsRenamedOrHidden)
{
    ASSERT_NO_FATAL_FAILURE(openIn(GetParam()));
    TWorkBook& wb = *CurrentWorkBook();
    const QString sensor = wb.Columns().GetColumnList().front().Column->VarName();
    TColumnInfo formula;
    formula.Type = kColumnTypeCalculated;
    formula.VarName = QStringLiteral("DOUBLE");
    formula.Name = QStringLiteral("double");
    formula.Formula = sensor.toUpper() + QStringLiteral("*2");
    ASSERT_TRUE(wb.AddColumn(formula, true));
    const QString own = chartLines().front();
    for (int run = 1; run <= 2; ++run) {
        ASSERT_NO_FATAL_FAILURE(runOnce());
        inRunsDialog([&](TFrmRuns& d) { d.btnKeep->click(); });
    }
    ASSERT_EQ(wb.Runs().Count(), 2);
    const TKeptRun& first = wb.Runs().Items().front();
    const TColumnPtr keptFormula = wb.FindColumn(first.KeptName(QStringLiteral("DOUBLE")));
    ASSERT_TRUE(keptFormula);
    EXPECT_EQ(keptFormula->Formula(), first.KeptName(sensor) + QStringLiteral("*2"));

    TViewList views;
    wb.GetViewsOfLayout(p().Pages->ActiveLayout()->Index, views, kViewType2D);
    ASSERT_FALSE(views.empty());
    auto* form = dynamic_cast<T2DViewForm*>(views.front().second->Form());
    auto* handle = form ? dynamic_cast<TFrame2DChartHandle*>(form->Frame()) : nullptr;
    TFrame2DChart* chart = handle ? handle->Frame() : nullptr;
    ASSERT_TRUE(chart);
    const QString runLine = first.Name + QLatin1Char(' ') + own;
    const auto slotOf = [&](const QString& name) {
        for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
            if (chart->Manager()->IsUsed(slot) && chart->Manager()->Setting(slot).Name == name)
                return slot;
        return -1;
    };
    // What the legend shows once the chart is drawn.
    const auto legend = [&] {
        chart->grab();
        QStringList captions;
        for (const TRtLegend::TRtLegendItem& item : chart->Legend()->Items())
            if (item.Include && item.Series)
                captions << item.Series->Caption();
        return captions;
    };
    int slot = slotOf(runLine);
    ASSERT_GE(slot, 0);
    // As the line manager restyles it: the chart's line, then its record.
    TRtDataSeries* restyled = chart->Manager()->DataSeriesOf(slot);
    ASSERT_TRUE(restyled);
    restyled->LineStyle()->SetColor(0x00C0FF);
    restyled->LineStyle()->SetWidth(4);
    restyled->LineStyle()->SetStyle(static_cast<TRtLineStyle::TPenStyle>(2));
    TSerieSetting& record = chart->Manager()->Setting(slot);
    record.LineColor = 0x00C0FF;
    record.LineWidth = 4;
    record.PenStyle = 2;
    const auto looksRestyled = [&](const QString& name) {
        const int at = slotOf(name);
        const TRtDataSeries* line = at < 0 ? nullptr : chart->Manager()->DataSeriesOf(at);
        return line && line->LineStyle()->Color() == 0x00C0FF && line->LineStyle()->Width() == 4 &&
               line->LineStyle()->Style() == 2;
    };
    ASSERT_TRUE(looksRestyled(runLine));
    QStringList order = legend();

    inRunsDialog([&](TFrmRuns& d) {
        d.lstRuns->setCurrentRow(0);
        seams.texts = {QStringLiteral("heavy cart")};
        d.btnRename->click();
    });
    const QString renamed = QStringLiteral("heavy cart ") + own;
    EXPECT_TRUE(looksRestyled(renamed));
    order.replaceInStrings(runLine, renamed);
    EXPECT_EQ(legend(), order) << "renamed where it stood";

    inRunsDialog([&](TFrmRuns& d) { d.lstRuns->item(0)->setCheckState(Qt::Unchecked); });
    EXPECT_LT(slotOf(renamed), 0);
    inRunsDialog([&](TFrmRuns& d) { d.lstRuns->item(0)->setCheckState(Qt::Checked); });
    EXPECT_TRUE(looksRestyled(renamed));
    EXPECT_EQ(legend(), order) << "shown again where it stood";
    shoot(*window, QStringLiteral("runs-restyled"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ExpRunsTest, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "Chinese" : info.param == 1 ? "English" : "Russian");
});
