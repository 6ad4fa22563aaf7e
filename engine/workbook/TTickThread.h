// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qlx {

// A worker thread that runs `tick` once per period while it is resumed. It starts
// suspended, parked on a gate (a condition variable) instead of being suspended by
// the system, so it never stops while holding a lock. An exception from `tick` ends
// the thread silently. The destructor wakes and joins it in any state.
class TTickThread {
public:
    TTickThread(std::chrono::milliseconds period, std::function<void()> tick);
    ~TTickThread();
    TTickThread(const TTickThread&) = delete;
    TTickThread& operator=(const TTickThread&) = delete;

    // Lets the thread run its ticks again.
    void Resume();
    // Stops the ticks; returns once the thread is outside its tick, so that whatever
    // the tick touches may be changed afterwards. From inside a tick it only marks
    // the thread suspended.
    void Suspend();
    bool IsSuspended() const;
    // False once the tick has thrown (or the thread was terminated).
    bool IsAlive() const;
    // Number of ticks completed (tests wait on it).
    unsigned long long TickCount() const;
    // Ends the thread and joins it; used by the destructor.
    void Terminate();

private:
    void Run();

    const std::chrono::milliseconds m_period;
    const std::function<void()> m_tick;
    mutable std::mutex m_lock;
    std::condition_variable m_gate;
    bool m_suspended = true;
    bool m_terminated = false;
    bool m_inTick = false;
    bool m_finished = false;
    unsigned long long m_ticks = 0;
    std::thread m_thread;
};

} // namespace qlx
