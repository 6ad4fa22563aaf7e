// Two sensors from the collector emulator, through the real libraries, drawn live
// in a chart frame: its series equal the reader's pairs; zoom, selection, deleting
// points and keeping a series as a column work on the result.

#include "LiveCollector.h"

#include "T2DSerie.h"
#include "TAcquireThreadControl.h"
#include "TColumnManager.h"
#include "TDataHandleThread.h"
#include "TFilter.h"
#include "TFrame2DChart.h"
#include "TFrame2DChartHandle.h"
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "TVIewXYData.h"
#include "TView.h"
#include "TViewForm.h"
#include "TWorkBook.h"
#include "uAppObjects.h"
#include "TFrm2DChartController.h"
#include "TFrmSaveGridCol.h"
#include "TScriptedSeams.h"
#include "TSeriesTableModel.h"
#include "uControllerFits.h"
#include "uDerivedLines.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace qlx;
using namespace qlxtest;
using namespace std::chrono_literals;

namespace {

const char kScenario[] = R"({
  "firmware": "3.50 controller test",
  "sensors": [
    { "channel": 1, "id": 5, "plugAt": 0,
      "wave": { "shape": "ramp", "from": 100, "to": 4000, "period": 60 } }
  ]
})";

struct ChartWindows : IViewWindowFactory {
    std::unique_ptr<IChartFrame2D> CreateChartFrame(QObject*, const QString& name) override
    {
        return CreateChartFrame2D(name);
    }
    std::unique_ptr<IMeterWindow> CreateMeterWindow() override { return nullptr; }
    std::unique_ptr<IGridWindow> CreateGridWindow() override { return nullptr; }
};

bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

} // namespace

// A run on the emulator, then on its chart: a fit, a derivative and a saved column.
TEST(ControllerLive, ARunThenAFitADerivativeAndASavedColumn)
{
    LiveCollector rig;
    ASSERT_NO_FATAL_FAILURE(rig.Connect(kScenario, 3));
    TGlobals& g = rig.globals();
    TAppObjects& app = App();
    app.GlobalFilter = std::make_unique<TFilter>(rig.FilterContext());
    TWorkBookSetup setup;
    setup.Slots = &g.SensorSlots;
    setup.Pool = &g.DataPoolGlobal;
    setup.Acquisition = std::make_unique<TAcquireThreadControl>(rig.Collaborators(app.GlobalFilter.get()));
    TAcquireThread& acquisition = static_cast<TAcquireThreadControl*>(setup.Acquisition.get())->Thread();
    ChartWindows windows;
    auto workbook = std::make_unique<TWorkBook>(nullptr, std::move(setup));
    workbook->SetWindowFactory(&windows);
    workbook->ResumeDataThread();
    ASSERT_TRUE(waitUntil([&] { return !workbook->Columns().GetColumnList().empty(); }));
    const QString v1 = workbook->Columns().GetColumnList()[0].Column->VarName();
    std::unique_ptr<TView> newView = workbook->NewView();
    newView->Name = QStringLiteral("Chart");
    newView->Type = QStringLiteral("2D");
    newView->LayoutIndex = 0;
    newView->Position = QStringLiteral("FULL");
    TView* view = workbook->AddView(std::move(newView));
    ASSERT_TRUE(workbook->AddLine(view->Name, QStringLiteral("A"), InitLineInfo(), QStringLiteral("timestamp@") + v1, v1));
    auto* form = dynamic_cast<T2DViewForm*>(view->Form());
    auto* handle = form ? dynamic_cast<TFrame2DChartHandle*>(form->Frame()) : nullptr;
    TFrame2DChart* frame = handle ? handle->Frame() : nullptr;
    ASSERT_NE(frame, nullptr);
    frame->resize(900, 600);
    frame->show();
    frame->Button(QStringLiteral("sbConfig"))->click();
    TFrm2DChartController* ctrl = frame->Controller();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->Tree()->topLevelItemCount(), 1);
    const int a = frame->MappedSlot(0);
    ctrl->SelectSlot(a);

    app.GlobalFilter->Reset();
    app.GlobalFilter->SetActive(true);
    workbook->StartAcquisition();
    const TColumnPtr c1 = workbook->FindColumn(v1);
    ASSERT_TRUE(waitUntil([&] {
        view->FetchAll();
        return c1->ItemCount() >= 150;
    }));
    workbook->StopAcquisition();
    ASSERT_TRUE(acquisition.WaitParked(20s));
    workbook->DataThread().Suspend();
    workbook->DataThread().Tick();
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
    for (int i = 0; i < n; ++i) {
        const double x = series->XData()->GetValue(i), y = series->YData()->GetValue(i);
        if (std::isnan(y))
            continue;
        sx += x, sy += y, sxx += x * x, sxy += x * y;
        ++m;
    }
    const double k1 = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    const double k0 = (sy - k1 * sx) / m;
    frame->Graph()->SelectVisible = false;
    ctrl->FitByKind(fkLine, -1);
    const int fit = ctrl->SelectedSlot();
    ASSERT_NE(fit, a);
    EXPECT_NEAR(frame->Manager()->Setting(fit).Params[1], k1, 1e-9 * (1 + std::fabs(k1)));
    EXPECT_NEAR(frame->Manager()->Setting(fit).Params[0], k0, 1e-9 * (1 + std::fabs(k0)));
    EXPECT_GT(frame->Manager()->SeriesOf(fit)->XData()->Count(), 100);

    // The derivative of the run's points.
    ctrl->SelectSlot(a);
    ctrl->Derivative();
    const int d = ctrl->SelectedSlot();
    ASSERT_NE(d, a);
    TRtSeries* ds = frame->Manager()->SeriesOf(d);
    ASSERT_EQ(ds->XData()->Count(), n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        const double dx = series->XData()->GetValue(i + 1) - series->XData()->GetValue(i);
        const double want = (series->YData()->GetValue(i + 1) - series->YData()->GetValue(i)) / dx;
        if (std::isfinite(want))
            ASSERT_DOUBLE_EQ(ds->YData()->GetValue(i), want);
    }

    // A column of the run's Y on the sensor's time keys, at full precision.
    ctrl->SelectSlot(a);
    TScriptedSeams seams;
    seams.onModal = [&](QDialog& dialog) {
        auto& save = static_cast<TFrmSaveGridCol&>(dialog);
        save.cbbGridCols->setCurrentIndex(1);
        save.edtName->setText(QStringLiteral("保留"));
        save.edtVarName->setText(QStringLiteral("kept"));
        save.cklColumns->setCurrentIndex(save.cklColumns->findData(v1));
        save.OkClick();
        return save.result();
    };
    ctrl->SaveToColumn();
    const TColumnPtr kept = workbook->FindColumn(QStringLiteral("KEPT"));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->RowCount(), std::min(c1->RowCount(), n));
    for (int r = 0; r < kept->RowCount(); ++r) {
        ASSERT_EQ(kept->GetItem(r).TimeKey, c1->GetItem(r).TimeKey);
        const double want = series->YData()->GetValue(r);
        if (!std::isnan(want))
            ASSERT_EQ(kept->GetItem(r).Value, want);
    }
    workbook.reset();
    app.GlobalFilter.reset();
}
