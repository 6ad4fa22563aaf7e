// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window's maker of view windows. A kind whose window is not part of
// the program yet yields none, and the buttons that would add such a view stay
// disabled (ask Can*).

#include "engine/views/IViewWindows.h"

namespace qlx {

class TExpViewWindowFactory : public IViewWindowFactory {
public:
    std::unique_ptr<IChartFrame2D> CreateChartFrame(QObject* owner, const QString& name) override;
    std::unique_ptr<IMeterWindow> CreateMeterWindow() override;
    std::unique_ptr<IGridWindow> CreateGridWindow() override;

    static bool CanCreateChart();
    static bool CanCreateMeter();
    static bool CanCreateGrid();
    // By view type ("2D", "DIGITAL", "ANGLE", "GRID" ...).
    static bool CanCreate(const QString& viewType);
};

} // namespace qlx
