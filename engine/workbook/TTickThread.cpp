// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TTickThread.h"

namespace qlx {

TTickThread::TTickThread(std::chrono::milliseconds period, std::function<void()> tick)
    : m_period(period)
    , m_tick(std::move(tick))
{
    // The thread is started last; Run first waits on the gate, because m_suspended starts true.
    m_thread = std::thread([this] { Run(); });
}

TTickThread::~TTickThread()
{
    Terminate();
}

void TTickThread::Run()
{
    std::unique_lock lock(m_lock);
    while (!m_terminated) {
        // The predicate guards against spurious wakeups; the thread stays here until resumed or
        // terminated.
        m_gate.wait(lock, [this] { return m_terminated || !m_suspended; });
        if (m_terminated)
            break;
        // The pause between ticks; a suspend or the end cuts it short.
        if (m_gate.wait_for(lock, m_period, [this] { return m_terminated || m_suspended; }))
            continue;
        m_inTick = true;
        // The lock is released during the tick so that Suspend, Resume and the getters don't
        // block; Suspend instead waits on m_inTick.
        lock.unlock();
        bool failed = false;
        try {
            if (m_tick)
                m_tick();
        } catch (...) {
            // The exception is swallowed; the tick is still counted, then the loop ends.
            failed = true;
        }
        lock.lock();
        m_inTick = false;
        ++m_ticks;
        // Wakes any Suspend waiting for m_inTick to fall.
        m_gate.notify_all();
        if (failed)
            break;
    }
    // Read by IsAlive; set on every way out of the loop.
    m_finished = true;
    m_gate.notify_all();
}

void TTickThread::Resume()
{
    std::lock_guard lock(m_lock);
    m_suspended = false;
    m_gate.notify_all();
}

void TTickThread::Suspend()
{
    std::unique_lock lock(m_lock);
    m_suspended = true;
    m_gate.notify_all();
    // On the tick thread itself, waiting would never end, because m_inTick stays true until this
    // call returns.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    m_gate.wait(lock, [this] { return !m_inTick; });
}

bool TTickThread::IsSuspended() const
{
    std::lock_guard lock(m_lock);
    return m_suspended;
}

bool TTickThread::IsAlive() const
{
    std::lock_guard lock(m_lock);
    return !m_finished;
}

unsigned long long TTickThread::TickCount() const
{
    std::lock_guard lock(m_lock);
    return m_ticks;
}

void TTickThread::Terminate()
{
    {
        std::lock_guard lock(m_lock);
        m_terminated = true;
        m_gate.notify_all();
    }
    // A thread cannot join itself, so from inside a tick only the flag is set and the loop exits
    // at its next check.
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

} // namespace qlx
