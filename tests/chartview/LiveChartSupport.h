// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The chart windows the live chart tests open: a factory that makes real chart
// frames, a full-size chart view, and the frame behind it.

#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TFrame2DChartHandle.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"

#include "engine/columns/TColumnManager.h"
#include "engine/views/TLineInfo.h"

#include <QSize>

#include <gtest/gtest.h>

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

// A chart view with one line "A": the workbook's first column against its own
// time; the frame shown at `size`. Answers the column's variable name. Call
// through ASSERT_NO_FATAL_FAILURE.
inline void ShowFirstColumnChart(qlx::TWorkBook& workbook, QSize size, qlx::TView*& view, qlx::TFrame2DChart*& frame,
                                 QString& varName)
{
    ASSERT_FALSE(workbook.Columns().GetColumnList().empty());
    varName = workbook.Columns().GetColumnList()[0].Column->VarName();
    view = AddChartView(workbook);
    ASSERT_TRUE(workbook.AddLine(view->Name, QStringLiteral("A"), qlx::InitLineInfo(),
                                 QStringLiteral("timestamp@") + varName, varName));
    frame = FrameOf(view);
    ASSERT_NE(frame, nullptr);
    frame->resize(size);
    frame->show();
}

} // namespace qlxtest
