// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "WorkbookFakes.h"

#include "engine/columns/TColumnManager.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TWorkBook.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qlxtest {

// A workbook on fake windows, without an acquisition thread.
inline std::unique_ptr<qlx::TWorkBook> MakeWorkBook(FakeLayoutForm* form, FakeWindowFactory* factory,
                                                    std::chrono::milliseconds period = std::chrono::milliseconds(100))
{
    // The data and view periods both take `period`, so a test sees one cadence for data and views,
    // 100 ms unless it passes another.
    qlx::TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    setup.DataPeriod = period;
    setup.ViewPeriod = period;
    auto workbook = std::make_unique<qlx::TWorkBook>(form, std::move(setup));
    // A null form is accepted: the workbook is still built and given the factory, and only the
    // experiment window step is skipped.
    workbook->SetWindowFactory(factory);
    if (form)
        workbook->SetExperimentWindow(form->GetForm());
    return workbook;
}

using TimedValues = std::vector<std::pair<std::uint32_t, double>>;

// A column of the given type with rows (time key, value).
inline qlx::TColumnPtr AddColumn(qlx::TWorkBook& workbook, const QString& varName, const TimedValues& rows = {},
                                 const QString& type = QStringLiteral("RAW"), int collectOrder = 0)
{
    // Every column gets the same unit, range of -5 to 5 and format, and only type, names and
    // collect order vary. The display name is "Name " plus varName, so varName "U1" gives "Name
    // U1".
    qlx::TColumnInfo info;
    info.Type = type;
    info.Name = QStringLiteral("Name ") + varName;
    info.UnitLocal = QStringLiteral("V");
    info.VarName = varName;
    info.Max = 5.0;
    info.Min = -5.0;
    info.FormatStr = QStringLiteral("0.00");
    info.CollectOrder = collectOrder;
    qlx::TColumnPtr column = workbook.Columns().CreateColumn(info);
    // Rows are added in the order given, each with 0 as the third TDataItem field. An empty list
    // leaves the column without items.
    for (const auto& [time, value] : rows)
        column->AddItem(qlx::TDataItem{time, value, 0});
    return column;
}

// A view placed on layout `layoutIndex` at `position`, added to the workbook.
inline qlx::TView* AddView(qlx::TWorkBook& workbook, const QString& name, const QString& type, int layoutIndex = 0,
                           const QString& position = QStringLiteral("FULL"))
{
    // Caption mirrors Name. The pointer returned is the one AddView gives back, because the local
    // unique_ptr is empty once it has been moved.
    std::unique_ptr<qlx::TView> view = workbook.NewView();
    view->Name = name;
    view->Caption = name;
    view->Type = type;
    view->LayoutIndex = layoutIndex;
    view->Position = position;
    return workbook.AddView(std::move(view));
}

inline std::unique_ptr<qlx::TLayout> MakeLayout(const QString& name, int index, const QString& type)
{
    // The layout is only built here and is not added to any workbook; the caller decides where it
    // goes.
    auto layout = std::make_unique<qlx::TLayout>();
    layout->Name = name;
    layout->Index = index;
    layout->Type = type;
    return layout;
}

} // namespace qlxtest
