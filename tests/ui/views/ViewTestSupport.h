// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A workbook whose views get the real data-table and meter windows, and seams that
// answer file choosers and modal dialogs instead of a person.

#include "engine/columns/TColumnManager.h"
#include "engine/views/IViewWindows.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/views/uViewWindowHandles.h"
#include "ui/views/uViewWindowsCreate.h"
#include "widgets/uSeams.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace viewtest {

// Chart frames come back null, so only meter and grid views get real windows.
struct RealWindows : qlx::IViewWindowFactory {
    std::unique_ptr<qlx::IChartFrame2D> CreateChartFrame(QObject*, const QString&) override { return nullptr; }
    std::unique_ptr<qlx::IMeterWindow> CreateMeterWindow() override { return qlx::CreateMeterWindow(); }
    std::unique_ptr<qlx::IGridWindow> CreateGridWindow() override { return qlx::CreateGridWindow(); }
};

// The workbook stores only a pointer to the factory, so the RealWindows must outlive the workbook.
inline std::unique_ptr<qlx::TWorkBook> MakeWorkBook(RealWindows& windows)
{
    qlx::TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    auto workbook = std::make_unique<qlx::TWorkBook>(nullptr, std::move(setup));
    workbook->SetWindowFactory(&windows);
    return workbook;
}

using Rows = std::vector<std::pair<std::uint32_t, double>>;

// Only raw columns get a sensor id and slot 2; others get id 0 and slot -1. The fixed name
// "Name"+var, unit V, range -5..5 and format 0.00 produce the tests' expected texts, such as
// "NameA(V)" and "0.00". Each row is added with a third field of 0.
inline qlx::TColumnPtr AddColumn(qlx::TWorkBook& workbook, const QString& varName, const Rows& rows = {},
                                 const QString& type = qlx::kColumnTypeRaw, const QString& formula = {},
                                 const QString& sync = {}, int sensorId = 1)
{
    qlx::TColumnInfo info;
    info.Type = type;
    info.Sensorid = type == qlx::kColumnTypeRaw ? sensorId : 0;
    info.Slot = type == qlx::kColumnTypeRaw ? 2 : -1;
    info.Name = QStringLiteral("Name") + varName;
    info.UnitLocal = QStringLiteral("V");
    info.VarName = varName;
    info.Formula = formula;
    info.SyncVarName = sync;
    info.Max = 5.0;
    info.Min = -5.0;
    info.FormatStr = QStringLiteral("0.00");
    qlx::TColumnPtr column = workbook.Columns().CreateColumn(info);
    for (const auto& [time, value] : rows)
        column->AddItem(qlx::TDataItem{time, value, 0});
    return column;
}

// The returned pointer belongs to the workbook once AddView takes the view.
inline qlx::TView* AddView(qlx::TWorkBook& workbook, const QString& name, const QString& type)
{
    std::unique_ptr<qlx::TView> view = workbook.NewView();
    view->Name = name;
    view->Type = type;
    view->LayoutIndex = 0;
    view->Position = QStringLiteral("FULL");
    return workbook.AddView(std::move(view));
}

// Null when the view's window is not a grid handle, for example for a meter view.
inline qlx::TFGridViewForm* GridOf(qlx::TView* view)
{
    auto* handle = dynamic_cast<qlx::TGridWindowHandle*>(view->Form()->Window());
    return handle ? handle->Form() : nullptr;
}

inline qlx::TFrm1DView* MeterOf(qlx::TView* view)
{
    auto* handle = dynamic_cast<qlx::TMeterWindowHandle*>(view->Form()->Window());
    return handle ? handle->Form() : nullptr;
}

// Answers every modal dialog with `answer`, after letting the test touch it.
struct AnsweringDialogs : qlx::IModalDialogs {
    std::function<int(QDialog&)> answer;
    // It registers itself for the whole process and clears the registration on destruction, so
    // only one may be live at a time.
    AnsweringDialogs() { qlx::SetModalDialogs(this); }
    ~AnsweringDialogs() override { qlx::SetModalDialogs(nullptr); }
    // Without an answer, every dialog counts as rejected.
    int Exec(QDialog& dialog) override { return answer ? answer(dialog) : QDialog::Rejected; }
};

// Only the save chooser answers, with `path`; every other chooser returns an empty value.
struct SaveAs : qlx::IFileDialogs {
    QString path;
    SaveAs() { qlx::SetFileDialogs(this); }
    ~SaveAs() override { qlx::SetFileDialogs(nullptr); }
    QString GetOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList GetOpenFileNames(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    QString GetExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QColor GetColor(QWidget*, const QColor&, const QString&) override { return {}; }
};

} // namespace viewtest
