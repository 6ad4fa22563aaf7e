// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Stand-ins for the experiment window (ILayoutForm) and the three view windows, as
// the widget layer will implement them. Each records what it was told.

#include "engine/views/IViewWindows.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/ILayoutForm.h"
#include "engine/workbook/T1DSerie.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TView.h"

#include <QObject>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace qlxtest {

// Each method appends one text line to Calls, so a test can compare the whole sequence at once.
// RemoveAnswer chooses what RemoveLayoutPage reports back.
struct FakeLayoutForm : qlx::ILayoutForm {
    QStringList Calls;
    QObject Form;
    bool RemoveAnswer = true;

    void AddLayoutPage(qlx::TLayout& layout) override { Calls << "page " + layout.Name; }
    void AddPanel(qlx::TLayout& layout, qlx::TLayoutPanelInfo& panel) override
    {
        Calls << "panel " + layout.Name + " " + panel.Name;
    }
    // Returns the address of the member QObject, a non-null parent that lives as long as the form
    // object.
    QObject* GetForm() override { return &Form; }
    void PlaceView(qlx::TViewForm& window, int layoutIndex, const QString& position) override
    {
        // Recorded as "place <view name> <layout index> <position>", e.g. "place Chart 0 LEFT".
        Calls << QStringLiteral("place %1 %2 %3").arg(window.View().Name).arg(layoutIndex).arg(position);
    }
    bool RemoveLayoutPage(const QString& layoutName) override
    {
        Calls << "remove " + layoutName;
        return RemoveAnswer;
    }
};

struct FakePoint {
    int Index;
    double X;
    double Y;
    // Defaulted equality lets tests compare point vectors directly.
    bool operator==(const FakePoint&) const = default;
};

struct FakeChartFrame : qlx::IChartFrame2D {
    QString Name;
    QObject* Owner = nullptr;
    qlx::TView* View = nullptr;
    QStringList Calls;
    std::vector<FakePoint> Points;
    // Every point handed over so far, also those emptied since.
    long long PointsAdded = 0;
    // What StoreAxisRanges copies into the view.
    double AxisXMin = 0, AxisXMax = 0, AxisYMin = 0, AxisYMax = 0;
    bool HasAxes = false;

    // Logs "dock 1" or "dock 0" depending on whether a parent was given.
    void Dock(QObject* parent) override { Calls << QStringLiteral("dock %1").arg(parent != nullptr); }
    void Setup() override { Calls << "setup"; }
    void SetViewAndWorkbook(qlx::TView* view, qlx::TWorkBook*) override { View = view; }
    void SetEditable(bool editable) override { Calls << QStringLiteral("editable %1").arg(editable); }
    int AddLine(const qlx::T2DSerie& serie) override
    {
        Calls << QStringLiteral("line %1 %2").arg(serie.Index).arg(serie.Name);
        // The serie's own Index is returned as the line handle, so AddPoint indexes match
        // T2DSerie::Index.
        return serie.Index;
    }
    void AddPoint(int index, double x, double y) override
    {
        // Points holds what is currently shown; PointsAdded only grows, so a test can tell points
        // cleared by a reload from points never sent.
        Points.push_back({index, x, y});
        ++PointsAdded;
    }
    void RemoveLine(int index) override { Calls << QStringLiteral("remove %1").arg(index); }
    void ReloadSeries() override
    {
        Calls << "reload";
        Points.clear();
    }
    // Keeps only points whose line index appears in `kept`; ReloadSeries above clears them all.
    void ReloadSeriesExcept(const std::vector<int>& kept) override
    {
        Calls << "reload but kept lines";
        std::erase_if(Points,
                      [&](const FakePoint& p) { return std::find(kept.begin(), kept.end(), p.Index) == kept.end(); });
    }
    void SmoothSeries() override { Calls << "smooth"; }
    // Copies the axis fields into the view only when HasAxes is set and SetViewAndWorkbook has
    // supplied a view; otherwise the view's ranges are left untouched.
    void StoreAxisRanges() override
    {
        if (HasAxes && View) {
            View->XMin = AxisXMin;
            View->XMax = AxisXMax;
            View->YMin = AxisYMin;
            View->YMax = AxisYMax;
        }
    }
    void SetXMax(double v) override { Calls << QStringLiteral("xmax %1").arg(v); }
    void SetXMin(double v) override { Calls << QStringLiteral("xmin %1").arg(v); }
    void SetYMax(double v) override { Calls << QStringLiteral("ymax %1").arg(v); }
    void SetYMin(double v) override { Calls << QStringLiteral("ymin %1").arg(v); }
    // Returns a fixed text in the QVariant, enough for callers that only need a non-empty picture.
    QVariant GetPicture() override { return QStringLiteral("picture"); }
};

struct FakeMeterWindow : qlx::IMeterWindow {
    qlx::TView* View = nullptr;
    QString Kind;
    QStringList Calls;
    void Dock(QObject*) override { Calls << "dock"; }
    void SetView(qlx::TView* view, qlx::TWorkBook*) override { View = view; }
    void SetViewKind(const QString& kind) override { Kind = kind; }
    void SetEditable(bool editable) override { Calls << QStringLiteral("editable %1").arg(editable); }
    void ShowLine(const qlx::T1DSerie& serie) override { Calls << "show " + serie.DataColumn; }
    void ResetData() override { Calls << "reset"; }
};

struct FakeGridWindow : qlx::IGridWindow {
    qlx::TView* View = nullptr;
    QStringList Calls;
    qlx::TMDRealArray Rows;
    void Dock(QObject*) override { Calls << "dock"; }
    void SetView(qlx::TView* view, qlx::TWorkBook*) override { View = view; }
    // Records the joined column names and always returns 0.
    int AddColumns(qlx::TGridSerie& serie) override
    {
        Calls << "columns " + serie.GridColumns.join(',');
        return 0;
    }
    // Rows accumulate across calls until ClearGrid empties them.
    void AppendData(const qlx::TMDRealArray& rows) override { Rows.insert(Rows.end(), rows.begin(), rows.end()); }
    void ClearGrid() override
    {
        Calls << "clear";
        Rows.clear();
    }
};

// Hands out fakes and keeps a pointer to each (the wrappers own them).
struct FakeWindowFactory : qlx::IViewWindowFactory {
    // Raw pointers in creation order, so Meters.at(0) is the first meter created. Each one points
    // into the owning view window and is usable only while that window lives.
    std::vector<FakeChartFrame*> Charts;
    std::vector<FakeMeterWindow*> Meters;
    std::vector<FakeGridWindow*> Grids;

    std::unique_ptr<qlx::IChartFrame2D> CreateChartFrame(QObject* owner, const QString& name) override
    {
        auto frame = std::make_unique<FakeChartFrame>();
        frame->Name = name;
        frame->Owner = owner;
        Charts.push_back(frame.get());
        return frame;
    }
    std::unique_ptr<qlx::IMeterWindow> CreateMeterWindow() override
    {
        auto meter = std::make_unique<FakeMeterWindow>();
        Meters.push_back(meter.get());
        return meter;
    }
    std::unique_ptr<qlx::IGridWindow> CreateGridWindow() override
    {
        auto grid = std::make_unique<FakeGridWindow>();
        Grids.push_back(grid.get());
        return grid;
    }
};

} // namespace qlxtest
