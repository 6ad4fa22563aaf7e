// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "IAcquireControl.h"
#include "TViewManager.h"
#include "engine/columns/TColumnInfo.h"
#include "engine/columns/TColumnObject.h"
#include "engine/views/TLineInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qlx {

class ILayoutForm;
class IMeterWindow;
class IViewWindowFactory;
class TColumnManager;
class TFilter;
class TColumnsSection;
class TDataHandleThread;
class TDataPool;
class THelp;
class TLayout;
class TLayouts;
class TRunList;
class TTypedSamples;
struct TKeptRun;
struct TRunLine;
class TWorkbookReport;
class TSensorList;
class TViewThread;
class TWorkbookProperty;
class TWorkBookDocument;
class TXML;
struct TSensorIndicator;

// One recorded run: its number and its duration in milliseconds.
struct TaReplayInfo {
    std::int32_t Run = 0;
    std::int32_t DurationMs = 0;
};

// What a workbook is built with. The defaults are the program's: the slot table and
// data pool of Globals(), the acquisition thread of the device link, 100 ms ticks.
struct TWorkBookSetup {
    TSensorIndicator* Slots = nullptr;
    TDataPool* Pool = nullptr;
    std::unique_ptr<IAcquireControl> Acquisition;
    bool DefaultAcquisition = true;
    std::chrono::milliseconds DataPeriod{100};
    std::chrono::milliseconds ViewPeriod{100};
};

// The experiment document: its sections (property, sensor list, columns, layouts,
// views, report, help), its worker threads (acquisition, data handling, view
// refresh) and every operation the experiment window and the views perform on it.
// All operations are called on the main thread.
class TWorkBook {
public:
    explicit TWorkBook(ILayoutForm* layoutForm = nullptr);
    TWorkBook(ILayoutForm* layoutForm, TWorkBookSetup setup);
    // Wakes and joins the three threads, whatever state they are in, then frees the
    // sections.
    ~TWorkBook();
    TWorkBook(const TWorkBook&) = delete;
    TWorkBook& operator=(const TWorkBook&) = delete;

    // Sections.
    TWorkbookProperty& Property() const { return *m_property; }
    TSensorList& Sensors() const { return *m_sensors; }
    TColumnManager& Columns() const { return *m_columns; }
    TLayouts& Layouts() const { return *m_layouts; }
    TViewManager& Views() const { return *m_views; }
    TWorkbookReport& Report() const { return *m_report; }
    THelp& Help() const { return *m_help; }

    ILayoutForm* LayoutForm() const { return m_layoutForm; }
    // The owner of chart frames (the experiment window); set right after creation.
    QObject* ExperimentWindow() const { return m_experimentWindow; }
    void SetExperimentWindow(QObject* window) { m_experimentWindow = window; }
    // Makes the view windows; without one, views have no windows.
    IViewWindowFactory* WindowFactory() const { return m_windowFactory; }
    void SetWindowFactory(IViewWindowFactory* factory) { m_windowFactory = factory; }

    IAcquireControl* Acquisition() const { return m_acquisition.get(); }
    TDataHandleThread& DataThread() const { return *m_dataThread; }
    TViewThread& ViewThread() const { return *m_viewThread; }
    int RunNumber() const { return m_runNumber; }

    // Runs kept side by side. A kept run's rows move into TEMP columns of its own
    // (VarName + "_R" + its number) and every chart line over the recorded columns
    // is drawn again over them, named after the run, in the run's colour family.
    TRunList& Runs() const { return *m_runs; }
    // Keeps the latest run under the next free name ("第 n 次" in the language of the
    // program); answers its number, or -1 when no recorded column holds rows.
    int KeepCurrentRun();
    // Each answers false, changing nothing, for a run that is not kept, an empty
    // name or a state the run is in already.
    bool RenameRun(int number, const QString& name);
    bool ShowRun(int number, bool shown);
    // The run's lines, columns and pause marks go.
    bool DeleteRun(int number);
    static QString RunLineName(const TKeptRun& run, const TRunLine& line);

    // Samples with a typed value: each kept sample goes with a number the person
    // types, held in a user-edited column of its own.
    TTypedSamples& TypedSamples() const;
    // The column of the typed values, or null before the mode was first set up.
    TColumnPtr TypedColumn() const;
    // Turns the mode on with the value's name and unit: the column is made (or
    // renamed), and chart lines of the latest run drawn against time or the row
    // number are drawn against the typed values. Answers the column's VarName;
    // empty, changing nothing, for an empty name.
    QString BeginTypedSampling(const QString& name, const QString& unit);
    // The mode goes off; the column and its values stay, the lines drawn against
    // them are drawn against time again.
    void EndTypedSampling();
    // The time key of the newest sample of the sensor columns, if any.
    std::optional<std::uint32_t> LatestSampleKey() const;
    // The typed value of the sample at `key`, replacing one given before. False
    // without the column.
    bool SetTypedValue(std::uint32_t key, double value);

    // File (the workbook XML). Loading adds to what the workbook holds; a file that
    // cannot be read throws EXmlError and changes nothing.
    void SaveToFile(const QString& path, bool withData);
    void LoadFromFile(const QString& path, bool withData);
    // A file read and checked beforehand (TWorkBookDocument::Read).
    void Load(TWorkBookDocument& document, bool withData);
    void SaveToXml(TXML& xml, bool withData);
    void LoadFromXml(TXML& xml, bool withData);
    // Builds every page, panel and view window (after a load).
    void ShowAll();

    // Unsaved work. The workbook holds changes since it was begun, opened or saved
    // once a run was made, rows were appended, typed, inserted, deleted or cleared,
    // columns, layouts, views or lines were added, changed or removed here, or a
    // window reported a change of its own (MarkModified). Replaying the runs is no
    // change. Main thread.
    bool Modified() const;
    void MarkModified() { touch(); }
    // Counts every change told or made here (not the rows): a new value means the
    // experiment itself changed since it was last looked at.
    std::uint64_t Changes() const { return m_changes; }
    // The rows' edit counts summed (appends, typing, inserts, deletes, clears).
    std::uint64_t RowEdits() const;
    // The experiment as it stands now is the one kept on disk (opened, saved).
    void ClearModified();
    // The windows hand what they keep for themselves (line styles, axis limits) to
    // the views, as a save does, then the answer of Modified.
    bool HasUnsavedChanges();
    // Rows that a new run would clear: those of every column but the TEMP copies.
    bool HoldsRunRows() const;

    // Run control. False, with no run begun, when the acquisition refused the start
    // (its LastError says why).
    bool StartAcquisition();
    void BeginRun();
    void StopAcquisition();
    // The user's pause of the run and its end: the filter drops frames meanwhile,
    // and the run keeps where it dropped them, so its lines break there.
    void PauseRun(TFilter& filter);
    void ResumeRun(TFilter& filter);
    void ResumeDataThread();
    // A run's start: the series start reading again, but the lines of kept runs,
    // whose rows never change, which keep what they drew.
    void ResetAllSeries();
    void ClearAllData();
    // A run's start: the recorded rows go and the windows empty, but for the lines of
    // kept runs, so a start costs the same however many runs are kept.
    void ClearRunData();
    void UpdateViews();
    void RestyleViews();
    void SetViewsEditable(bool editable);
    // Reads what the views have not shown yet and fits their axes to it (a run's end).
    void FitViewsToData();

    // Replay.
    void EnterReplayMode();
    void ReplayStart();
    void ReplayPause();
    void ReplayStop();
    void LeaveReplayMode();
    bool ReplayPaused() const { return m_replayPaused; }
    // The run being replayed, and the experiment time replayed of it (microseconds).
    int ReplayPosition() const;
    std::uint64_t ReplayTotal() const;
    void SetReplayRate(double factor);
    std::vector<TaReplayInfo> GetReplayRuns() const;

    // Columns.
    TColumnPtr AddColumn(const TColumnInfo& info, bool computeNow);
    bool DeleteColumn(const QString& varName);
    bool CheckFormula(const QString& text, QString& message) const;
    bool ColumnExists(const QString& varName) const;
    TColumnPtr FindColumn(const QString& varName) const;
    void RecalculateColumn(const QString& varName);
    void UpdateColumn(const TColumnInfo& info);
    // "0" for "count@" keys, the column's format, or "0.0000" without a column.
    QString GetFormatStr(const QString& key) const;

    // Layouts and views.
    TLayout* AddLayout(std::unique_ptr<TLayout> layout);
    TLayout* FindLayout(int index) const;
    // Deletes the layout with its views; false when there is none.
    bool DeleteLayout(int index);
    void GetPanelNames(QStringList& names) const;
    bool HasCapturePanel() const;
    // A new, empty view of this workbook, to be filled and handed to AddView.
    std::unique_ptr<TView> NewView() const;
    TView* AddView(std::unique_ptr<TView> view);
    bool DeleteView(const QString& name);
    TView* FindView(const QString& name) const;
    int GetViewsOfLayout(int layoutIndex, TViewList& list, const QString& viewType = QString()) const;
    int GetSeriesOfView(const QString& viewName, std::vector<std::pair<QString, TBaseSerie*>>& list) const;
    // A 2-D series over an x and a y key ("timestamp@"/"count@" prefixes kept).
    bool AddLine(const QString& viewName, const QString& serieName, const TLineInfo& line, const QString& xKey,
                 const QString& yKey);
    // Draws the column as a new line of the first chart view of the layout (of any
    // chart view when that layout has none), in the view's next line colour,
    // against the X its lines already use (their first line's), else against the
    // column's own time. False when there is no such column or chart view.
    bool PlotColumn(const QString& varName, int layoutIndex);
    // A copy of a series over TEMP copies of its columns.
    bool DuplicateSerie(const QString& viewName, const QString& serieName, const QString& newName);
    // The meter window's view shows the column of `varName` from now on.
    void Bind1DView(const IMeterWindow* meter, const QString& varName);
    bool RemoveSerie(const QString& viewName, const QString& serieName);

private:
    void LoadSections(TXML& xml, bool withData, TColumnsSection& columns);
    // A TEMP copy of `source` named VarName + "_" + n; n is 0 when no name is free.
    int DuplicateColumn(const TColumnPtr& source);
    void addRunLines(const TKeptRun& run);
    // A chart line drawn over a kept run's columns alone, bound to them.
    bool isKeptRunLine(const TBaseSerie& serie) const;
    void removeRunLines(const TKeptRun& run);
    // After a load: the kept runs' columns take their run numbers again (the columns
    // section holds none above 16), and runs whose columns are gone are given up.
    void restoreRunNumbers();
    // Lines of the latest run against the typed values (`typed`), or back to time.
    void drawAgainstTypedValues(const QString& varName, bool typed);

    ILayoutForm* m_layoutForm;
    QObject* m_experimentWindow = nullptr;
    IViewWindowFactory* m_windowFactory = nullptr;
    int m_runNumber = 0;
    bool m_replayPaused = false;
    // Changes told or made here since the last clean point, and the rows' edit
    // counts summed at that point.
    bool m_modified = false;
    std::uint64_t m_cleanRows = 0;
    std::uint64_t m_changes = 0;
    void touch()
    {
        m_modified = true;
        ++m_changes;
    }

    std::unique_ptr<TWorkbookProperty> m_property;
    std::unique_ptr<TSensorList> m_sensors;
    std::unique_ptr<TColumnManager> m_columns;
    std::unique_ptr<TLayouts> m_layouts;
    std::unique_ptr<TViewManager> m_views;
    std::unique_ptr<TWorkbookReport> m_report;
    std::unique_ptr<THelp> m_help;
    std::unique_ptr<TRunList> m_runs;
    std::unique_ptr<TTypedSamples> m_typed;

    std::unique_ptr<IAcquireControl> m_acquisition;
    std::unique_ptr<TDataHandleThread> m_dataThread;
    std::unique_ptr<TViewThread> m_viewThread;
};

} // namespace qlx
