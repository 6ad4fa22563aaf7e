// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader reads for a chart: the axes with their ranges, each line's
// minimum, maximum and last value written as the chart's data table writes them,
// and the fitted curves with their parameters.

#include "FrameFixture.h"

#include <QAccessible>
#include <QTableView>

#include <limits>

#include "chartview/controller/TFrm2DChartController.h"
#include "chartview/controller/TSeriesTableModel.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/frame/uChartSummary.h"

using namespace qlx;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

using ChartSummary = FrameFixture;

TEST_F(ChartSummary, EachLineReadsTheFiguresTheDataTableShows)
{
    const int a = Line(QStringLiteral("A"), QStringLiteral("Time"), QStringLiteral("s"), QStringLiteral("V"),
                       QStringLiteral("V"), QStringLiteral("V1"));
    // The gap (a pause) and the last point's lower value: the last value is the last
    // point's, not the largest, and the gap is no value at all.
    Fill(a, {{0, 1.5}, {1, 5.25}, {2, NaN}, {3, -2}, {4, 0.125}});
    const int b = Line(QStringLiteral("B"), QStringLiteral("Time"), QStringLiteral("s"), QStringLiteral("I"),
                       QStringLiteral("A"), QStringLiteral("I1"));
    Q_UNUSED(b);
    SetRanges(0, 5, -3, 6);

    const TChartFigures figures = ChartFigures(*frame);
    ASSERT_EQ(figures.Lines.size(), 2u);
    const TLineFigures& line = figures.Lines[0];
    EXPECT_EQ(line.Points, 4);
    EXPECT_FALSE(line.Fit);

    frame->ShowController();
    Settle();
    TFrm2DChartController* controller = frame->Controller();
    ASSERT_TRUE(controller);
    controller->BuildTree();
    controller->SelectSlot(a);
    TSeriesTableModel* table = controller->TableModel();
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(line.Max, table->CellText(1, 2));
    EXPECT_EQ(line.Min, table->CellText(3, 2));
    EXPECT_EQ(line.Last, table->CellText(4, 2));
    EXPECT_EQ(line.Last, QStringLiteral("0.1250"));

    EXPECT_EQ(figures.Lines[1].Points, 0) << "a line without points has no figures";
    EXPECT_TRUE(figures.Lines[1].Min.isEmpty());
    EXPECT_EQ(figures.XFrom, QStringLiteral("0.0000"));
    EXPECT_EQ(figures.XTo, QStringLiteral("5.0000"));
    EXPECT_EQ(figures.YFrom, QStringLiteral("-3.0000"));
    EXPECT_EQ(figures.YTo, QStringLiteral("6.0000"));
    EXPECT_TRUE(figures.XCaption.contains(QStringLiteral("s"))) << figures.XCaption.toStdString();

    // The reader meets the graph as a chart, named after its axes, whose
    // description is the summary.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(frame->Graph());
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Chart);
    EXPECT_FALSE(face->text(QAccessible::Name).isEmpty());
    const QString summary = face->text(QAccessible::Description);
    EXPECT_EQ(summary, ChartSummaryText(figures));
    for (const QString& figure : {line.Min, line.Max, line.Last, figures.XTo, figures.YFrom})
        EXPECT_TRUE(summary.contains(figure)) << figure.toStdString() << " in " << summary.toStdString();
    EXPECT_TRUE(frame->Graph()->focusPolicy() & Qt::TabFocus) << "the reader reaches the chart by Tab";
}

TEST_F(ChartSummary, AFittedCurveReadsItsFormulaAndParameters)
{
    const int a = Line(QStringLiteral("A"));
    Fill(a, {{0, 1}, {1, 3}, {2, 5}});
    TFitParams k{};
    k[0] = 2;
    k[1] = 1;
    ASSERT_GE(AddFitSeries(*frame->Manager(), fkLine, 1, false, k, 0, 2, QStringLiteral("fit")), 0);
    const TChartFigures figures = ChartFigures(*frame);
    ASSERT_EQ(figures.Lines.size(), 2u);
    EXPECT_TRUE(figures.Lines[1].Fit);
    EXPECT_TRUE(figures.Lines[1].FitText.contains(QStringLiteral("k0=") + FitValueText(2)))
        << figures.Lines[1].FitText.toStdString();
    EXPECT_TRUE(figures.Lines[1].FitText.contains(FitFormula(fkLine, 1)));
    EXPECT_TRUE(ChartSummaryText(figures).contains(figures.Lines[1].FitText));
}

} // namespace
