#pragma once

// The chart windows the live chart tests open: a factory that makes real chart
// frames, a full-size chart view, and the frame behind it.

#include "TFrame2DChart.h"
#include "TFrame2DChartHandle.h"
#include "TView.h"
#include "TViewForm.h"
#include "TWorkBook.h"

#include <memory>

namespace qlxtest {

struct ChartWindows : qlx::IViewWindowFactory {
    std::unique_ptr<qlx::IChartFrame2D> CreateChartFrame(QObject*, const QString& name) override
    {
        return qlx::CreateChartFrame2D(name);
    }
    std::unique_ptr<qlx::IMeterWindow> CreateMeterWindow() override { return nullptr; }
    std::unique_ptr<qlx::IGridWindow> CreateGridWindow() override { return nullptr; }
};

// A 2D view named "Chart" filling the first layout.
inline qlx::TView* AddChartView(qlx::TWorkBook& workbook)
{
    std::unique_ptr<qlx::TView> newView = workbook.NewView();
    newView->Name = QStringLiteral("Chart");
    newView->Type = QStringLiteral("2D");
    newView->LayoutIndex = 0;
    newView->Position = QStringLiteral("FULL");
    return workbook.AddView(std::move(newView));
}

inline qlx::TFrame2DChart* FrameOf(qlx::TView* view)
{
    auto* form = dynamic_cast<qlx::T2DViewForm*>(view->Form());
    auto* handle = form ? dynamic_cast<qlx::TFrame2DChartHandle*>(form->Frame()) : nullptr;
    return handle ? handle->Frame() : nullptr;
}

} // namespace qlxtest
