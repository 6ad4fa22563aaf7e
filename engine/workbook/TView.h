// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TSerieLineColor.h"
#include "TSeries.h"
#include "engine/core/LockOrder.h"
#include "engine/core/uAppXML.h"
#include "engine/views/TChartAnalysis.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace qlx {

class TViewForm;
class TWorkBook;

// One display of the workbook: a 2-D chart, a meter or a data grid, with its place
// on a page, stored axis limits and its series.
//
// Threads: model changes run on the main thread; RefreshIfDue also runs on the view
// thread during replay. The view's lock guards the series list, the series' readers
// and settings, the window pointer and the stored axis limits, so one view is never
// fetched twice at the same time. It is a plain lock, third in the lock order
// (engine/core/LockOrder.h), held only to copy or change that data: never across a
// call into the window, which may call back into the view, and never while calling
// another member of the view. Only the main thread changes the series list and the
// window pointer, so it may read them without the lock.
class TView : public IXmlStorable {
public:
    static constexpr int kWindowRefreshMs = 100;
    static constexpr int kMeterRefreshMs = 300;

    TView(TWorkBook* workbook, TColumnManager& columns);
    ~TView() override;
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    QString Type; // upper case: "2D", a meter kind, "GRID", "DLL"
    QString Name;
    QString Caption;
    QString Title;
    QString Description;
    std::int32_t BackgroundColor = 0xFFFFFF;
    std::int32_t LayoutIndex = -1; // -1: no page, no window
    QString Position;
    // Stored axis limits (all 0 = none).
    double XMax = 0.0;
    double XMin = 0.0;
    double YMax = 0.0;
    double YMin = 0.0;
    // What the user added to a chart view, as last saved or loaded.
    TChartAnalysis Analysis;

    static QString ElementName() { return QStringLiteral("View"); }
    TWorkBook* Workbook() const { return m_workbook; }
    TSeries& Series() { return m_series; }
    const TSeries& Series() const { return m_series; }
    TSerieLineColor& LineColors() { return m_lineColors; }
    // The window wrapper, null until a window is created.
    TViewForm* Form() const { return m_form.get(); }
    int RefreshPeriod() const { return m_refreshPeriod; }
    using TLock = TRankedMutex<std::mutex, TLockRank::View>;
    TLock& Lock() const { return m_lock; }

    // Makes the window that the Type calls for (none for a view without a page).
    void CreateWindow();
    // The layout form places the window at the view's page and place.
    void PlaceWindow();
    // Appends and binds the series and hands it to the window. Answers the series.
    TBaseSerie* AddSerie(std::unique_ptr<TBaseSerie> serie);
    bool RemoveSerie(const QString& name);
    TBaseSerie* FindSerie(const QString& name) const;
    // Empties the window and rewinds every series, so the next fetch delivers every row.
    void ClearWindow();
    void RewindSeries();
    // Reset of every series (readers start at the first row).
    void ResetSeries();
    // What a run's start does to the view: every series is reset and its window
    // emptied, but for the series `settled` answers true for (lines over rows that
    // cannot change), which keep their points and go on reading where they were.
    void StartOver(const std::function<bool(const TBaseSerie&)>& settled);
    // Fetches when the refresh period has passed (steady clock, ms).
    void RefreshIfDue();
    void RefreshIfDue(std::int64_t nowMs);
    void FetchAll();
    // Fetches one series of this view now (rows already present are shown at once
    // when called on the main thread).
    void Fetch(TBaseSerie& serie);
    // Frees the window wrapper early; the view then has no window.
    void FreeForm();

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    // The caller holds the lock; deliveries to the window wait for FlushDeliveries.
    void FetchLocked();
    // Shows on the main thread what the fetch under the lock left for the window.
    static void FlushDeliveries(const std::shared_ptr<TViewForm>& form);

    TWorkBook* m_workbook;
    TSeries m_series;
    TSerieLineColor m_lineColors;
    std::shared_ptr<TViewForm> m_form;
    int m_refreshPeriod = kWindowRefreshMs;
    std::int64_t m_nextRefresh = 0;
    // Loaded analysis not yet handed to the window: it waits for the first fetch.
    bool m_analysisPending = false;
    mutable TLock m_lock;
};

} // namespace qlx
