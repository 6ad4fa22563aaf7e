// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TView.h"
#include "engine/core/LockOrder.h"
#include "engine/core/uAppXML.h"

#include <QString>

#include <memory>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace qlx {

class IMeterWindow;
class TColumnManager;
class TWorkBook;

using TViewList = std::vector<std::pair<QString, TView*>>;

// The views of a workbook ("Views" section).
//
// Threads: the list changes only on the main thread, under the exclusive lock; the
// view thread's refresh pass holds the shared lock, so a view is never freed while
// that pass uses it. The main thread reads the list without the lock.
// The list lock comes after the slot table's and before any view's in the lock
// order (engine/core/LockOrder.h).
class TViewManager : public IXmlStorable {
public:
    TViewManager(TWorkBook* workbook, TColumnManager& columns);
    ~TViewManager() override;

    const std::vector<std::unique_ptr<TView>>& Items() const { return m_views; }
    int Count() const { return static_cast<int>(m_views.size()); }

    // A new, empty view of this workbook (not yet in the list).
    std::unique_ptr<TView> NewView() const;
    // Appends the view, creates and places its window.
    TView* Add(std::unique_ptr<TView> view);
    // Creates and places the window of every view (an opened workbook).
    void BuildWindows();
    // Empties every window and rewinds every series.
    void UpdateAll();
    // Frees and removes the first view with that Name.
    bool Delete(const QString& name);
    TView* FindView(const QString& name) const;
    int GetViewsOfLayout(int layoutIndex, TViewList& list) const;
    TView* FindViewOfMeter(const IMeterWindow* meter) const;
    // RefreshIfDue of every view: on the main thread (refresh timer) ...
    void RefreshDue();
    // ... and on the view thread.
    void RefreshDueFromWorker();
    // Hands the stored axis limits to the windows (after an experiment is opened).
    void ApplyAxisRanges();
    // The windows hand their axis limits and line styles to the views, as before a
    // save.
    void StoreWindowState();
    void SmoothAll();
    void SetEditable(bool editable);
    void ResetAllSeries();

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    TWorkBook* m_workbook;
    TColumnManager& m_columns;
    mutable TRankedMutex<std::shared_mutex, TLockRank::ViewList> m_listLock;
    std::vector<std::unique_ptr<TView>> m_views;
};

} // namespace qlx
