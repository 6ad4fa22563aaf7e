// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TDataHandleThread.h"

#include "engine/columns/TColumnManager.h"
#include "engine/columns/TColumnSlotSide.h"
#include "engine/journal/IRowJournal.h"
#include "engine/sensors/SyncSensorColumns.h"
#include "engine/sensors/TDataPool.h"

#include <cmath>

namespace qlx {

namespace {

// One tick's advance of the replay clock. A step beyond any time key finishes a run
// in one tick; larger factors change nothing more.
std::uint64_t ClockStep(double rate)
{
    const double step = std::trunc(rate * TDataHandleThread::kTickMicroseconds);
    constexpr double kLargest = 4294967296.0;
    return static_cast<std::uint64_t>(step > kLargest ? kLargest : step);
}

} // namespace

TDataHandleThread::TDataHandleThread(TColumnManager& columns, TSensorIndicator& slotTable, TDataPool& pool,
                                     std::chrono::milliseconds period)
    : m_columns(columns)
    , m_slots(slotTable)
    , m_pool(pool)
    , m_thread(period, [this] { Tick(); })
{ }

TDataHandleThread::~TDataHandleThread()
{
    m_thread.Terminate();
}

void TDataHandleThread::SetReplayRate(double factor)
{
    m_rate.store(std::isfinite(factor) && factor >= 1e-8 ? factor : 1.0);
}

void TDataHandleThread::BeginReplay(int lastRun)
{
    m_replayRun.store(0);
    m_lastRun.store(lastRun);
    m_replayClock.store(0);
    m_replayMode.store(true);
}

void TDataHandleThread::Tick()
{
    if (m_replayMode.load())
        ReplayTick();
    else
        NormalTick();
}

void TDataHandleThread::ReplayTick()
{
    const int run = m_replayRun.load();
    const std::uint64_t clock = m_replayClock.load();
    // Every column takes its rows up to the clock in each tick, also after an earlier
    // column answered that it still has rows to go.
    bool finished = true;
    for (const TColumnPtr& column : m_columns.Columns())
        finished = column->ReplayStep(run, clock) && finished;
    std::uint64_t next = clock;
    if (finished) {
        m_replayRun.store(run + 1);
        next = 0;
        if (run + 1 > m_lastRun.load())
            m_replayMode.store(false);
    }
    m_replayClock.store(next + ClockStep(m_rate.load()));
}

void TDataHandleThread::SetJournal(std::shared_ptr<IRowJournal> journal)
{
    std::lock_guard guard(m_journalLock);
    m_journal = std::move(journal);
}

bool TDataHandleThread::JournalsTo(const IRowJournal* journal) const
{
    std::lock_guard guard(m_journalLock);
    return m_journal.get() == journal;
}

void TDataHandleThread::NormalTick()
{
    SyncSensorColumns();
    TakePooledData(m_batch);
    // A time zero may come a take ahead of the rows it belongs to (the acquisition
    // hands it over first): it is never dropped with an empty batch.
    if (m_batch.Count <= 0 && !m_batch.TimeOrigin)
        return;
    std::shared_ptr<IRowJournal> journal;
    {
        std::lock_guard guard(m_journalLock);
        journal = m_journal;
    }
    if (!journal) {
        m_columns.AppendPooled(m_batch);
        return;
    }
    // The batch and its rows in the journal on one side of any picture of the
    // experiment; what AppendPooled staged before a failure is in the columns too.
    std::unique_lock hold = journal->HoldBatches();
    postSlotColumns(*journal);
    try {
        m_columns.AppendPooled(m_batch);
    } catch (...) {
        journal->PostRows(m_batch);
        throw;
    }
    journal->PostRows(m_batch);
}

void TDataHandleThread::postSlotColumns(IRowJournal& journal)
{
    std::vector<std::pair<int, QString>> map;
    for (int slot = 1; slot <= TColumnManager::kSlotCount; ++slot)
        if (const TColumnPtr column = m_columns.SlotColumn(slot))
            map.emplace_back(slot, column->VarName());
    if (&journal == m_postedTo && map == m_postedSlots)
        return;
    m_postedTo = &journal;
    m_postedSlots = map;
    journal.PostSlotColumns(std::move(map));
}

void TDataHandleThread::TakePooledData(TDataObject& batch)
{
    m_pool.TakeAll(batch);
}

void TDataHandleThread::SyncSensorColumns()
{
    TColumnSlotSide side(m_columns);
    qlx::SyncSensorColumns(m_slots, m_synced, side);
}

} // namespace qlx
