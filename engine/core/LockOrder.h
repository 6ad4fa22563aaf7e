// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// THE LOCK ORDER of the whole program. A thread takes these locks only in this
// order (it may skip any) and never two of one rank at once:
//   1. SlotTable      the sensor-slot table's SlotLock (sensors/SensorSlots.h)
//   2. ViewList       the workbook's list of views (workbook/TViewManager.h)
//   3. View           one view's lock (workbook/TView.h)
//   4. ColumnManager  the column manager's lock (columns/TColumnManager.h)
//   5. Column         one column's row lock (columns/TColumnObject.h)
//   6. FilterChain    the sample filter's chain lock (acquisition/TFilter.h)
//   7. Mailbox        the main thread's work queue (views/TMainThreadMailbox.h)
// Everything else is a leaf lock: nothing is taken while it is held (the data
// pool, a window's delivery queue, the gate and event locks, the parser's firmware
// text, the diagnostic lines).
//
// No lock is held across a call into a window (a chart frame, a meter, a grid):
// a window may call back into its view from any of its handlers. Hold a lock only
// to copy what the window needs, then call it.
//
// The ranked locks are TRankedMutex below. While checking is on, every thread
// records the ranked locks it holds, and taking one against the order (or taking
// one it already holds) is reported before the thread can block on it: by default
// on stderr followed by abort(), so a test that runs into it fails with both ranks
// named. Checking is on in debug builds and wherever QLX_LOCK_ORDER_CHECK=1 is in the
// environment (the test mains set it); QLX_LOCK_ORDER_CHECK=0 turns it off.

#include <mutex>
#include <shared_mutex>

namespace qlx {

enum class TLockRank : int {
    SlotTable = 1,
    ViewList = 2,
    View = 3,
    ColumnManager = 4,
    Column = 5,
    FilterChain = 6,
    Mailbox = 7,
};

const char* LockRankName(TLockRank rank);

// A ranked lock taken against the order: `taken` while `held` is held (the same lock
// when `sameLock`).
struct TLockInversion {
    TLockRank Held;
    TLockRank Taken;
    bool SameLock = false;
};

namespace lockorder {

bool Checking();
// For tests; answers the previous setting.
bool SetChecking(bool on);

using TInversionHandler = void (*)(const TLockInversion&);
// Answers the previous handler; null restores the default (report and abort).
TInversionHandler SetInversionHandler(TInversionHandler handler);

// The recorder behind TRankedMutex: `checked` is false for a try-lock, which cannot
// block and so cannot close a cycle, but still counts as held.
void NoteAcquire(const void* lock, TLockRank rank, bool checked);
void NoteRelease(const void* lock);

} // namespace lockorder

// A mutex of one rank of the lock order; a drop-in for std::mutex or
// std::shared_mutex (lock_guard, unique_lock and shared_lock take it).
template <class Mutex, TLockRank Rank>
class TRankedMutex {
public:
    static constexpr TLockRank kRank = Rank;

    TRankedMutex() = default;
    TRankedMutex(const TRankedMutex&) = delete;
    TRankedMutex& operator=(const TRankedMutex&) = delete;

    void lock()
    {
        if (lockorder::Checking())
            lockorder::NoteAcquire(this, Rank, true);
        m_mutex.lock();
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        if (lockorder::Checking())
            lockorder::NoteAcquire(this, Rank, false);
        return true;
    }
    void unlock()
    {
        lockorder::NoteRelease(this);
        m_mutex.unlock();
    }

    void lock_shared() requires requires(Mutex& m) { m.lock_shared(); }
    {
        if (lockorder::Checking())
            lockorder::NoteAcquire(this, Rank, true);
        m_mutex.lock_shared();
    }
    bool try_lock_shared() requires requires(Mutex& m) { m.try_lock_shared(); }
    {
        if (!m_mutex.try_lock_shared())
            return false;
        if (lockorder::Checking())
            lockorder::NoteAcquire(this, Rank, false);
        return true;
    }
    void unlock_shared() requires requires(Mutex& m) { m.unlock_shared(); }
    {
        lockorder::NoteRelease(this);
        m_mutex.unlock_shared();
    }

private:
    Mutex m_mutex;
};

} // namespace qlx
