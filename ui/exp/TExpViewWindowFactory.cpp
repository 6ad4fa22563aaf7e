// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TExpViewWindowFactory.h"

#include "chartview/frame/TFrame2DChartHandle.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/views/uViewWindowsCreate.h"

namespace qlx {

// The owner argument is not used: the chart frame is made from the name alone, and the caller owns
// it through the returned pointer.
std::unique_ptr<IChartFrame2D> TExpViewWindowFactory::CreateChartFrame(QObject*, const QString& name)
{
    return CreateChartFrame2D(name);
}

std::unique_ptr<IMeterWindow> TExpViewWindowFactory::CreateMeterWindow()
{
    // The qlx:: qualification reaches the free function. Without it, the call would name this
    // member and call itself.
    return qlx::CreateMeterWindow();
}

std::unique_ptr<IGridWindow> TExpViewWindowFactory::CreateGridWindow()
{
    return qlx::CreateGridWindow();
}

// The three Can* checks here each return true, so CanCreate answers true for each kind it
// recognises.
bool TExpViewWindowFactory::CanCreateChart()
{
    return true;
}
bool TExpViewWindowFactory::CanCreateMeter()
{
    return true;
}
bool TExpViewWindowFactory::CanCreateGrid()
{
    return true;
}

// Matching ignores case: "grid" or "2d" are upper-cased first, and meter types are tested on the
// upper-cased text. Any other type gives false.
bool TExpViewWindowFactory::CanCreate(const QString& viewType)
{
    const QString type = viewType.toUpper();
    if (type == QLatin1String("2D"))
        return CanCreateChart();
    if (type == QLatin1String("GRID"))
        return CanCreateGrid();
    if (IsMeterViewType(type))
        return CanCreateMeter();
    return false;
}

} // namespace qlx
