// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "IViewWindows.h"
#include "engine/viewdata/TViewColumnReader.h"

#include <QObject>
#include <QVariant>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace qlx {

class TBaseSerie;
class TView;

// The uniform face of a view's window (2-D chart frame, meter window, grid window).
// Every window operation runs on the main thread. Fetched data goes through one queue
// per window, drained on the main thread in fetch order (at once when fetched there);
// emptying the window drops what is still queued, and a freed window drops it all.
class TViewForm : public std::enable_shared_from_this<TViewForm> {
public:
    explicit TViewForm(TView& view)
        : m_view(view)
    { }
    virtual ~TViewForm() = default;
    TViewForm(const TViewForm&) = delete;
    TViewForm& operator=(const TViewForm&) = delete;

    TView& View() const { return m_view; }
    bool Editable() const { return m_editable; }
    // The window behind the wrapper (null before Create succeeded).
    virtual IViewWindow* Window() const = 0;
    virtual bool IsGridWindow() const { return false; }

    // Creates the window through the workbook's window factory; false without one.
    virtual bool Create() = 0;
    virtual void SetEditable(bool editable) { m_editable = editable; }
    // Parents the window to `parent` and shows it.
    void Dock(QObject* parent);
    virtual void RemoveSerie(std::int32_t /*index*/) { }
    virtual void AddSerie(TBaseSerie& /*serie*/) { }
    virtual void RestyleSeries() { }
    virtual QVariant GetPicture() { return {}; }
    virtual void StoreAxisRange() { }
    // The chart's own analysis into `analysis`; false when the window has none to give.
    virtual bool StoreAnalysis(TChartAnalysis& /*analysis*/) { return false; }
    // Rebuilds the analysis after the data fetched so far (queued behind them).
    virtual void RestoreAnalysis(const TChartAnalysis& /*analysis*/) { }
    virtual void SetAxisRange(double /*xMax*/, double /*xMin*/, double /*yMax*/, double /*yMin*/) { }
    // Fits the window's axes to the data it holds (after a run, or a line drawn
    // from data already there).
    virtual void FitToData() { }
    // The series of `index` was named anew.
    virtual void RenameSerie(std::int32_t /*index*/, const QString& /*name*/) { }
    // The view's series were put in another order.
    virtual void OrderSeries() { }
    // Empties the window's data; data fetched before and not yet shown is dropped.
    void UpdateData();
    // Empties the window's data but that of the series in `kept`: what was fetched for
    // them and not yet shown is shown first, as their series read on. False when the
    // window cannot keep some lines alone (nothing was done then).
    bool UpdateDataExcept(const std::vector<std::int32_t>& kept);
    virtual void AddPoint(std::int32_t /*index*/, double /*x*/, double /*y*/) { }
    // The next point of series `index` starts a new stretch of line.
    virtual void AddBreak(std::int32_t /*index*/) { }

    // From any thread: new pairs of series `index`, or new grid rows.
    void AddPoints(std::int32_t index, TXYRealArray pairs);
    void AppendRows(TMDRealArray rows);

    // While a hold lives on the main thread, what is fetched there waits in the
    // queue instead of reaching the window at once: a view holds its windows back
    // while it holds its lock, and flushes them after letting go.
    class THold {
    public:
        THold();
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
    };
    // Main thread: hands everything queued to the window.
    void FlushDeliveries() { DrainDeliveries(); }
    // Forgets what was fetched and not yet shown (the series' readers start over).
    void DropDeliveries();

protected:
    using TDelivery = std::function<void(TViewForm&)>;
    // Runs `work` on the main thread after everything delivered before it.
    void Deliver(TDelivery work);
    virtual void ClearWindowData() = 0;
    virtual bool ClearWindowDataExcept(const std::vector<std::int32_t>& /*kept*/) { return false; }
    virtual void AppendRowsToWindow(const TMDRealArray& /*rows*/) { }

private:
    void DrainDeliveries();

    TView& m_view;
    bool m_editable = false;
    // Leaf lock: held only to push or pop a delivery.
    std::mutex m_pendingLock;
    std::deque<TDelivery> m_pending;
};

// The 2-D chart frame of a "2D" view.
class T2DViewForm : public TViewForm {
public:
    using TViewForm::TViewForm;
    IViewWindow* Window() const override { return m_frame.get(); }
    IChartFrame2D* Frame() const { return m_frame.get(); }
    // The process-wide count of chart frames made so far ("f2DChart" + n).
    static int ChartCount();

    bool Create() override;
    void SetEditable(bool editable) override;
    void RemoveSerie(std::int32_t index) override;
    void AddSerie(TBaseSerie& serie) override;
    void RenameSerie(std::int32_t index, const QString& name) override;
    void OrderSeries() override;
    void RestyleSeries() override;
    QVariant GetPicture() override;
    void StoreAxisRange() override;
    bool StoreAnalysis(TChartAnalysis& analysis) override;
    void RestoreAnalysis(const TChartAnalysis& analysis) override;
    void FitToData() override;
    void SetAxisRange(double xMax, double xMin, double yMax, double yMin) override;
    void AddPoint(std::int32_t index, double x, double y) override;
    void AddBreak(std::int32_t index) override;

protected:
    void ClearWindowData() override;
    bool ClearWindowDataExcept(const std::vector<std::int32_t>& kept) override;

private:
    std::unique_ptr<IChartFrame2D> m_frame;
};

// The meter window of the meter kinds.
class T1DViewForm : public TViewForm {
public:
    using TViewForm::TViewForm;
    IViewWindow* Window() const override { return m_meter.get(); }
    IMeterWindow* Meter() const { return m_meter.get(); }

    bool Create() override;
    void SetEditable(bool editable) override;
    void AddSerie(TBaseSerie& serie) override;

protected:
    void ClearWindowData() override;

private:
    std::unique_ptr<IMeterWindow> m_meter;
};

// The data table of a "GRID" view.
class TGridViewForm : public TViewForm {
public:
    using TViewForm::TViewForm;
    IViewWindow* Window() const override { return m_grid.get(); }
    IGridWindow* Grid() const { return m_grid.get(); }
    bool IsGridWindow() const override { return true; }

    bool Create() override;
    void AddSerie(TBaseSerie& serie) override;

protected:
    void ClearWindowData() override;
    void AppendRowsToWindow(const TMDRealArray& rows) override;

private:
    std::unique_ptr<IGridWindow> m_grid;
};

} // namespace qlx
