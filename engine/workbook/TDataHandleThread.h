// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TTickThread.h"
#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/TDataPool.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qlx {

class IRowJournal;
class TColumnManager;

// The workbook's data-handling thread. Every tick (100 ms) it normally turns slot
// changes into columns and appends the pooled acquisition items to the columns; in
// replay it feeds each run's stored rows back into the columns at the replay rate.
//
// Suspend and resume come from the main thread only; the thread parks between ticks,
// never inside a column or slot lock.
class TDataHandleThread {
public:
    static constexpr std::chrono::milliseconds kPeriod{100};
    // Experiment time one tick covers at rate 1.0, in microseconds.
    static constexpr double kTickMicroseconds = 100000.0;

    TDataHandleThread(TColumnManager& columns, TSensorIndicator& slotTable, TDataPool& pool,
                      std::chrono::milliseconds period = kPeriod);
    ~TDataHandleThread();
    TDataHandleThread(const TDataHandleThread&) = delete;
    TDataHandleThread& operator=(const TDataHandleThread&) = delete;

    void Resume() { m_thread.Resume(); }
    void Suspend() { m_thread.Suspend(); }
    bool IsSuspended() const { return m_thread.IsSuspended(); }
    bool IsAlive() const { return m_thread.IsAlive(); }
    unsigned long long TickCount() const { return m_thread.TickCount(); }

    // A factor below 1e-8 (or not a number) gives 1.0.
    void SetReplayRate(double factor);
    double ReplayRate() const { return m_rate.load(); }

    // The journal each appended batch goes to as well, with the slots' columns when
    // they changed (null: none). Any thread.
    void SetJournal(std::shared_ptr<IRowJournal> journal);
    bool JournalsTo(const IRowJournal* journal) const;

    // One pass of the loop (the thread's tick; tests call it directly).
    void Tick();
    void TakePooledData(TDataObject& batch);
    void SyncSensorColumns();

    // Replay from run 0 to `lastRun`, each run from clock 0. Set while suspended.
    void BeginReplay(int lastRun);
    void SetReplayMode(bool on) { m_replayMode.store(on); }
    bool ReplayMode() const { return m_replayMode.load(); }
    int ReplayRun() const { return m_replayRun.load(); }
    int LastRun() const { return m_lastRun.load(); }
    // Experiment time elapsed in the current run, microseconds.
    std::uint64_t ReplayClock() const { return m_replayClock.load(); }

private:
    void ReplayTick();
    void NormalTick();
    void postSlotColumns(IRowJournal& journal);

    TColumnManager& m_columns;
    TSensorIndicator& m_slots;
    TDataPool& m_pool;
    // The slot records as they were at the last synchronisation (this thread's copy).
    TSlotRecords m_synced{};
    // Kept from tick to tick: its storage goes back and forth with the pool's.
    TDataObject m_batch;
    std::atomic<double> m_rate{1.0};
    std::atomic<int> m_replayRun{0};
    std::atomic<int> m_lastRun{0};
    std::atomic<bool> m_replayMode{false};
    std::atomic<std::uint64_t> m_replayClock{0};
    mutable std::mutex m_journalLock; // leaf lock
    std::shared_ptr<IRowJournal> m_journal;
    // The slot map last posted and the journal it went to (this thread's).
    std::vector<std::pair<int, QString>> m_postedSlots;
    const IRowJournal* m_postedTo = nullptr;
    // Last member: the thread stops before anything it uses goes.
    TTickThread m_thread;
};

} // namespace qlx
