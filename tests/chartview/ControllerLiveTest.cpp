// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A sensor from the collector emulator, through the real libraries, drawn live in a
// chart frame; its controller then fits, differentiates and keeps the run's points.

#include "LiveChartSupport.h"
#include "tests/support/LiveWorkbook.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chartview/controller/TFrm2DChartController.h"
#include "chartview/controller/TSeriesTableModel.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/controller/uDerivedLines.h"
#include "chartview/dialogs/TFrmSaveGridCol.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/columns/TColumnManager.h"
#include "engine/viewdata/TVIewXYData.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "widgets/TScriptedSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;
using namespace qlxtest;

namespace {

// The emulator's scenario is a single sensor, plugged in from the start, whose readings follow a
// ramp from 100 to 4000; the run's Y values come from it and feed every check below.
const char kScenario[] = R"({
  "firmware": "3.50 controller test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 60 } }
  ]
})";

} // namespace

// A run on the emulator, then on its chart: a fit, a derivative and a saved column.
TEST(ControllerLive, ARunThenAFitADerivativeAndASavedColumn)
{
    ChartWindows windows;
    LiveWorkbook live;
    ASSERT_NO_FATAL_FAILURE(live.Open(kScenario, 3, windows));
    std::unique_ptr<TWorkBook>& workbook = live.workbook;
    // ShowFirstColumnChart needs a column to draw, so the test first waits until the workbook has
    // created one.
    ASSERT_TRUE(WaitUntil([&] { return !workbook->Columns().GetColumnList().empty(); }));
    TView* view = nullptr;
    TFrame2DChart* frame = nullptr;
    QString v1;
    // Fills view, frame and v1; v1 names the drawn column and is used again to find it and to pick
    // it as the key column when saving.
    ASSERT_NO_FATAL_FAILURE(ShowFirstColumnChart(*workbook, QSize(900, 600), view, frame, v1));
    frame->Button(QStringLiteral("sbConfig"))->click();
    TFrm2DChartController* ctrl = frame->Controller();
    // The config button is expected to have made the controller, with one top-level node for the
    // view's own series.
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->Tree()->topLevelItemCount(), 1);
    const int a = frame->MappedSlot(0);
    // MappedSlot(0) is the manager slot of the chart's first series; it is selected before the run
    // starts, so the table follows the points as they arrive.
    ctrl->SelectSlot(a);

    live.Start();
    const TColumnPtr c1 = workbook->FindColumn(v1);
    // Each poll pulls the column's new items into the view, and the wait ends once 150 have
    // arrived.
    ASSERT_TRUE(WaitUntil([&] {
        view->FetchAll();
        return c1->ItemCount() >= 150;
    }));
    ASSERT_NO_FATAL_FAILURE(live.Stop());
    // After Stop, further fetches take in items that reached the column before it stopped, so n is
    // read after them.
    for (int i = 0; i < 5; ++i)
        view->FetchAll();
    TRtSeries* series = frame->Manager()->SeriesOf(a);
    const int n = series->XData()->Count();
    ASSERT_GE(n, 150);
    // The table followed the live points.
    EXPECT_EQ(ctrl->TableModel()->rowCount(), n);

    // A straight-line fit: its parameters are the least-squares ones of the points.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int m = 0;
    // Points with a NaN Y are skipped and not counted in m, so the sums cover only points that
    // have a Y.
    for (int i = 0; i < n; ++i) {
        const double x = series->XData()->GetValue(i), y = series->YData()->GetValue(i);
        if (std::isnan(y))
            continue;
        sx += x, sy += y, sxx += x * x, sxy += x * y;
        ++m;
    }
    // Closed-form least squares; for (0,1), (1,3), (2,5): m = 3, sx = 3, sy = 9, sxx = 5, sxy =
    // 13, so k1 = (39 - 27) / (15 - 9) = 2 and k0 = (9 - 6) / 3 = 1.
    const double k1 = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    const double k0 = (sy - k1 * sx) / m;
    // With the selection hidden, the fit takes the whole series.
    frame->Graph()->SelectVisible = false;
    ctrl->FitByKind(fkLine, -1);
    const int fit = ctrl->SelectedSlot();
    ASSERT_NE(fit, a);
    // The tolerance is relative, 1e-9 times (1 + |k|), so it scales with the size of each
    // parameter.
    EXPECT_NEAR(frame->Manager()->Setting(fit).Params[1], k1, 1e-9 * (1 + std::fabs(k1)));
    EXPECT_NEAR(frame->Manager()->Setting(fit).Params[0], k0, 1e-9 * (1 + std::fabs(k0)));
    EXPECT_GT(frame->Manager()->SeriesOf(fit)->XData()->Count(), 100);

    // On a selection of the run: only its points are fitted, and the fit drawn
    // over it; its end dragged further, the fit is made again over the new range.
    auto lineOver = [&](double from, double to, double& slope, double& intercept) {
        double ax = 0, ay = 0, axx = 0, axy = 0, count = 0;
        for (int i = 0; i < n; ++i) {
            const double x = series->XData()->GetValue(i), y = series->YData()->GetValue(i);
            // Only points strictly inside (from, to) count, the open interval the controller's
            // ranged fit is expected to use.
            if (!(from < x && x < to) || std::isnan(y))
                continue;
            ax += x, ay += y, axx += x * x, axy += x * y, count += 1;
        }
        slope = (count * axy - ax * ay) / (count * axx - ax * ax);
        intercept = (ay - slope * ax) / count;
    };
    ctrl->SelectSlot(a);
    TRtAxis* xAxis = frame->XAxis();
    // The selection runs in pixels from the X of point n/5 to that of point n/2; only its
    // horizontal extent comes from the data.
    frame->Graph()->SelectionRect = QRect(QPoint(xAxis->ValueToPixel(series->XData()->GetValue(n / 5)), 10),
                                          QPoint(xAxis->ValueToPixel(series->XData()->GetValue(n / 2)), 50));
    frame->Graph()->SelectVisible = true;
    ctrl->FitByKind(fkLine, -1);
    const int part = ctrl->SelectedSlot();
    ASSERT_NE(part, fit);
    // Held as a reference, so after the drag below the same FitTo and Params are read again with
    // their new values.
    const TSerieSetting& ranged = frame->Manager()->Setting(part);
    EXPECT_TRUE(ranged.RangeLimited);
    double slope = 0, intercept = 0;
    lineOver(ranged.FitFrom, ranged.FitTo, slope, intercept);
    EXPECT_NEAR(ranged.Params[1], slope, 1e-9 * (1 + std::fabs(slope)));
    EXPECT_NEAR(ranged.Params[0], intercept, 1e-9 * (1 + std::fabs(intercept)));
    EXPECT_GE(frame->Manager()->SeriesOf(part)->XData()->GetValue(0), ranged.FitFrom);
    frame->GraphKey(Qt::Key_Escape, Qt::NoModifier);
    const int y = frame->Graph()->DataRect.center().y();
    const int end = xAxis->ValueToPixel(ranged.FitTo);
    // At the pixel of FitTo, half-way down the data rectangle, FitBoundAt is expected to find
    // bound 1, the end that the drag moves.
    ASSERT_EQ(frame->FitBoundAt(QPoint(end, y)), 1);
    frame->GraphMouseDown(QPoint(end, y), Qt::LeftButton);
    // The end is dropped at the X of point 4n/5, so FitTo passes point n/2 and the fit must be
    // made again over the wider range.
    frame->GraphMouseUp(QPoint(xAxis->ValueToPixel(series->XData()->GetValue(4 * n / 5)), y));
    EXPECT_GT(ranged.FitTo, series->XData()->GetValue(n / 2));
    lineOver(ranged.FitFrom, ranged.FitTo, slope, intercept);
    EXPECT_NEAR(ranged.Params[1], slope, 1e-9 * (1 + std::fabs(slope)));
    EXPECT_NEAR(ranged.Params[0], intercept, 1e-9 * (1 + std::fabs(intercept)));

    // The derivative of the run's points.
    ctrl->SelectSlot(a);
    ctrl->Derivative();
    const int d = ctrl->SelectedSlot();
    ASSERT_NE(d, a);
    TRtSeries* ds = frame->Manager()->SeriesOf(d);
    // A forward difference gives one slope per pair of neighbours, so n points yield n - 1.
    ASSERT_EQ(ds->XData()->Count(), n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        const double dx = series->XData()->GetValue(i + 1) - series->XData()->GetValue(i);
        const double want = (series->YData()->GetValue(i + 1) - series->YData()->GetValue(i)) / dx;
        // Expected slopes that are not finite, from a repeated X or a NaN Y, are not compared.
        if (std::isfinite(want)) {
            ASSERT_DOUBLE_EQ(ds->YData()->GetValue(i), want);
        }
    }

    // A column of the run's Y on the sensor's time keys, at full precision.
    ctrl->SelectSlot(a);
    TScriptedSeams seams;
    // The save dialog is answered by this lambda when the controller opens it modally; it fills
    // the fields, confirms, and returns the dialog's result.
    seams.onModal = [&](QDialog& dialog) {
        auto& save = static_cast<TFrmSaveGridCol&>(dialog);
        save.cbbGridCols->setCurrentIndex(1);
        save.edtName->setText(QStringLiteral("保留"));
        save.edtVarName->setText(QStringLiteral("kept"));
        // The key column is the run's own, so the saved rows take c1's time keys.
        save.cklColumns->setCurrentIndex(save.cklColumns->findData(v1));
        save.OkClick();
        return save.result();
    };
    ctrl->SaveToColumn();
    const TColumnPtr kept = workbook->FindColumn(QStringLiteral("KEPT"));
    ASSERT_TRUE(kept);
    // There are as many rows as the shorter of the key column and the series.
    ASSERT_EQ(kept->RowCount(), std::min(c1->RowCount(), n));
    for (int r = 0; r < kept->RowCount(); ++r) {
        ASSERT_EQ(kept->GetItem(r).TimeKey, c1->GetItem(r).TimeKey);
        const double want = series->YData()->GetValue(r);
        if (!std::isnan(want)) {
            // Exact equality: the saved values are the doubles themselves, not the four-decimal
            // text of the table.
            ASSERT_EQ(kept->GetItem(r).Value, want);
        }
    }
}
