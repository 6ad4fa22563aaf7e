// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TViewForm.h"

#include "engine/workbook/T1DSerie.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "uMainThread.h"

#include <atomic>

namespace qlx {

namespace {
// Shared by all threads and only ever incremented, so each chart frame gets its own name.
std::atomic<int> g_chartCount{0};
// The number of THold objects alive on this thread. Deliver reads it only on the main thread, so
// holds on other threads change nothing.
thread_local int t_holds = 0;
} // namespace

TViewForm::THold::THold()
{
    ++t_holds;
}

TViewForm::THold::~THold()
{
    --t_holds;
}

void TViewForm::Dock(QObject* parent)
{
    if (IViewWindow* window = Window())
        window->Dock(parent);
}

// Queued data is dropped before the window is emptied, so points fetched for the old data cannot
// arrive after the clear.
void TViewForm::UpdateData()
{
    DropDeliveries();
    ClearWindowData();
}

// Queued deliveries are run first, so the kept series show everything fetched for them before the
// other lines are emptied.
bool TViewForm::UpdateDataExcept(const std::vector<std::int32_t>& kept)
{
    DrainDeliveries();
    return ClearWindowDataExcept(kept);
}

void TViewForm::DropDeliveries()
{
    std::lock_guard lock(m_pendingLock);
    m_pending.clear();
}

// Each delivery goes into the one FIFO queue, which keeps fetch order whatever thread it came
// from. On the main thread the queue is drained at once unless a hold is alive; then it waits for
// FlushDeliveries.
void TViewForm::Deliver(TDelivery work)
{
    {
        std::lock_guard lock(m_pendingLock);
        m_pending.push_back(std::move(work));
    }
    if (IsMainThread()) {
        if (t_holds == 0)
            DrainDeliveries();
        return;
    }
    // A worker thread posts a drain of the whole queue. A weak pointer is captured so that a form
    // freed in the meantime is skipped; if the form is not owned by a shared_ptr, the weak pointer
    // is empty and nothing is drained.
    RunOnMainThread([weak = weak_from_this()] {
        if (const std::shared_ptr<TViewForm> self = weak.lock())
            self->DrainDeliveries();
    });
}

// Each item is popped under the lock but run outside it. That lets the work call Deliver again
// without deadlock, and items pushed meanwhile are picked up by the same loop. Drains posted
// earlier may find the queue already empty.
void TViewForm::DrainDeliveries()
{
    for (;;) {
        TDelivery work;
        {
            std::lock_guard lock(m_pendingLock);
            if (m_pending.empty())
                return;
            work = std::move(m_pending.front());
            m_pending.pop_front();
        }
        work(*this);
    }
}

void TViewForm::AddPoints(std::int32_t index, TXYRealArray pairs)
{
    // A break is added before its pair's point, so the line is broken just ahead of that pair.
    Deliver([index, pairs = std::move(pairs)](TViewForm& form) {
        for (const TXYReal& pair : pairs) {
            if (pair.Break)
                form.AddBreak(index);
            form.AddPoint(index, pair.X, pair.Y);
        }
    });
}

void TViewForm::AppendRows(TMDRealArray rows)
{
    Deliver([rows = std::move(rows)](TViewForm& form) { form.AppendRowsToWindow(rows); });
}

// ---------------------------------------------------------------------------------

int T2DViewForm::ChartCount()
{
    return g_chartCount.load();
}

bool T2DViewForm::Create()
{
    TWorkBook* workbook = View().Workbook();
    IViewWindowFactory* factory = workbook ? workbook->WindowFactory() : nullptr;
    if (!factory)
        return false;
    // The counter is incremented before use, so the first frame is named "f2DChart1".
    const QString name = QStringLiteral("f2DChart") + QString::number(++g_chartCount);
    m_frame = factory->CreateChartFrame(workbook->ExperimentWindow(), name);
    if (!m_frame)
        return false;
    // Setup runs before the view and workbook are handed over.
    m_frame->Setup();
    m_frame->SetViewAndWorkbook(&View(), workbook);
    return true;
}

void T2DViewForm::SetEditable(bool editable)
{
    TViewForm::SetEditable(editable);
    if (m_frame)
        m_frame->SetEditable(editable);
}

void T2DViewForm::RemoveSerie(std::int32_t index)
{
    if (m_frame)
        m_frame->RemoveLine(index);
}

void T2DViewForm::AddSerie(TBaseSerie& serie)
{
    if (auto* line = dynamic_cast<T2DSerie*>(&serie); line && m_frame)
        m_frame->AddLine(*line);
}

void T2DViewForm::RenameSerie(std::int32_t index, const QString& name)
{
    if (m_frame)
        m_frame->RenameLine(index, name);
}

void T2DViewForm::OrderSeries()
{
    if (m_frame)
        m_frame->FollowSeriesOrder();
}

void T2DViewForm::RestyleSeries()
{
    if (m_frame)
        m_frame->SmoothSeries();
}

QVariant T2DViewForm::GetPicture()
{
    return m_frame ? m_frame->GetPicture() : QVariant();
}

void T2DViewForm::StoreAxisRange()
{
    if (m_frame)
        m_frame->StoreAxisRanges();
}

void T2DViewForm::FitToData()
{
    // Queued so that it runs after the points already fetched, and the axes fit the data actually
    // shown; the cast holds because only a T2DViewForm queues this work.
    Deliver([](TViewForm& form) {
        if (IChartFrame2D* frame = static_cast<T2DViewForm&>(form).Frame())
            frame->FitToData();
    });
}

bool T2DViewForm::StoreAnalysis(TChartAnalysis& analysis)
{
    if (!m_frame)
        return false;
    m_frame->StoreAnalysis(analysis);
    return true;
}

void T2DViewForm::RestoreAnalysis(const TChartAnalysis& analysis)
{
    // The analysis is captured by value, because the caller's object may be gone by the time the
    // queue drains.
    Deliver([analysis](TViewForm& form) {
        if (IChartFrame2D* frame = static_cast<T2DViewForm&>(form).Frame())
            frame->RestoreAnalysis(analysis);
    });
}

void T2DViewForm::SetAxisRange(double xMax, double xMin, double yMax, double yMin)
{
    if (!m_frame)
        return;
    m_frame->SetXMax(xMax);
    m_frame->SetXMin(xMin);
    m_frame->SetYMax(yMax);
    m_frame->SetYMin(yMin);
}

void T2DViewForm::AddPoint(std::int32_t index, double x, double y)
{
    if (m_frame)
        m_frame->AddPoint(index, x, y);
}

void T2DViewForm::AddBreak(std::int32_t index)
{
    if (m_frame)
        m_frame->AddBreak(index);
}

void T2DViewForm::ClearWindowData()
{
    if (m_frame)
        m_frame->ReloadSeries();
}

bool T2DViewForm::ClearWindowDataExcept(const std::vector<std::int32_t>& kept)
{
    // The chart frame takes the kept indexes as int, so they are copied into a new vector. This
    // form always reports that it could keep the lines.
    if (m_frame)
        m_frame->ReloadSeriesExcept(std::vector<int>(kept.begin(), kept.end()));
    return true;
}

// ---------------------------------------------------------------------------------

bool T1DViewForm::Create()
{
    TWorkBook* workbook = View().Workbook();
    IViewWindowFactory* factory = workbook ? workbook->WindowFactory() : nullptr;
    if (!factory)
        return false;
    m_meter = factory->CreateMeterWindow();
    if (!m_meter)
        return false;
    m_meter->SetView(&View(), workbook);
    // The view's Type text chooses which meter page the window shows.
    m_meter->SetViewKind(View().Type);
    return true;
}

void T1DViewForm::SetEditable(bool editable)
{
    TViewForm::SetEditable(editable);
    if (m_meter)
        m_meter->SetEditable(editable);
}

void T1DViewForm::AddSerie(TBaseSerie& serie)
{
    if (auto* meter = dynamic_cast<T1DSerie*>(&serie); meter && m_meter)
        m_meter->ShowLine(*meter);
}

void T1DViewForm::ClearWindowData()
{
    if (m_meter)
        m_meter->ResetData();
}

// ---------------------------------------------------------------------------------

bool TGridViewForm::Create()
{
    TWorkBook* workbook = View().Workbook();
    IViewWindowFactory* factory = workbook ? workbook->WindowFactory() : nullptr;
    if (!factory)
        return false;
    m_grid = factory->CreateGridWindow();
    if (!m_grid)
        return false;
    m_grid->SetView(&View(), workbook);
    return true;
}

void TGridViewForm::AddSerie(TBaseSerie& serie)
{
    if (auto* grid = dynamic_cast<TGridSerie*>(&serie); grid && m_grid)
        m_grid->AddColumns(*grid);
}

void TGridViewForm::ClearWindowData()
{
    if (m_grid)
        m_grid->ClearGrid();
}

void TGridViewForm::AppendRowsToWindow(const TMDRealArray& rows)
{
    if (m_grid)
        m_grid->AppendData(rows);
}

} // namespace qlx
