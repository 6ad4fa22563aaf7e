// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The three view windows as the engine sees them. The chart frame, the meter window
// and the grid window implement these in the widget layer; the engine creates them
// through IViewWindowFactory and only ever calls them on the main thread.

#include "TChartAnalysis.h"
#include "engine/viewdata/TViewColumnReader.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace qlx {

class TView;
class TWorkBook;
class T2DSerie;
class T1DSerie;
class TGridSerie;

class IViewWindow {
public:
    virtual ~IViewWindow() = default;
    // Parents the window's control to `parent` (a widget of the layout form) and
    // shows it.
    virtual void Dock(QObject* parent) = 0;
};

// The 2-D chart frame of a "2D" view.
class IChartFrame2D : public IViewWindow {
public:
    // The set-up after creation.
    virtual void Setup() = 0;
    virtual void SetViewAndWorkbook(TView* view, TWorkBook* workbook) = 0;
    virtual void SetEditable(bool editable) = 0;
    // A chart line for one series of the view, mapped from the series' Index.
    virtual int AddLine(const T2DSerie& serie) = 0;
    virtual void AddPoint(int seriesIndex, double x, double y) = 0;
    // The run was paused before the next point of the series: its line is broken
    // there (the points stay).
    virtual void AddBreak(int /*seriesIndex*/) { }
    virtual void RemoveLine(int seriesIndex) = 0;
    // The line of the series is named anew where it is shown (legend, line list),
    // keeping its place and look.
    virtual void RenameLine(int /*seriesIndex*/, const QString& /*name*/) { }
    // The view's lines stand in the legend in the order of the view's series.
    virtual void FollowSeriesOrder() { }
    // Empties the view's lines before the view feeds its data again.
    virtual void ReloadSeries() = 0;
    // The same, but the lines of the series in `kept` (view indexes) keep their points:
    // their series go on reading where they were.
    virtual void ReloadSeriesExcept(const std::vector<int>& kept) = 0;
    virtual void SmoothSeries() = 0;
    // Copies the primary axes' limits into the view (XMin, XMax, YMin, YMax).
    virtual void StoreAxisRanges() = 0;
    virtual void SetXMax(double value) = 0;
    virtual void SetXMin(double value) = 0;
    virtual void SetYMax(double value) = 0;
    virtual void SetYMin(double value) = 0;
    // A picture of the chart for the report (a QImage in the variant), or none.
    virtual QVariant GetPicture() = 0;
    // The lines and marks the user added to the chart, for saving; and the same
    // rebuilt once the view's own lines hold their data again.
    virtual void StoreAnalysis(TChartAnalysis& /*analysis*/) { }
    // The axes fitted to the lines' data with a margin at each end.
    virtual void FitToData() { }
    virtual void RestoreAnalysis(const TChartAnalysis& /*analysis*/) { }
};

// The meter window of the meter kinds.
class IMeterWindow : public IViewWindow {
public:
    virtual void SetView(TView* view, TWorkBook* workbook) = 0;
    // Shows the page of a meter kind ("DIGITAL", "ANGLE" ...).
    virtual void SetViewKind(const QString& kind) = 0;
    virtual void SetEditable(bool editable) = 0;
    // Binds the meter to the series' column.
    virtual void ShowLine(const T1DSerie& serie) = 0;
    virtual void ResetData() = 0;
};

// The data table of a "GRID" view.
class IGridWindow : public IViewWindow {
public:
    virtual void SetView(TView* view, TWorkBook* workbook) = 0;
    // Builds headers and formats for the series' columns.
    virtual int AddColumns(TGridSerie& serie) = 0;
    // New rows: the time in seconds, then one value per column (NaN: none).
    virtual void AppendData(const TMDRealArray& rows) = 0;
    virtual void ClearGrid() = 0;
};

// Creates the windows; set on the workbook by the experiment window (tests give fakes).
class IViewWindowFactory {
public:
    virtual ~IViewWindowFactory() = default;
    // A chart frame under `owner` (the experiment window) with the object name `name`.
    virtual std::unique_ptr<IChartFrame2D> CreateChartFrame(QObject* owner, const QString& name) = 0;
    // Windows without owner; the wrapper's view window code owns them.
    virtual std::unique_ptr<IMeterWindow> CreateMeterWindow() = 0;
    virtual std::unique_ptr<IGridWindow> CreateGridWindow() = 0;
};

} // namespace qlx
