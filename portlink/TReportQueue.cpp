// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TReportQueue.h"

#include <algorithm>
#include <cstring>

namespace qlx {

// A capacity of 0 becomes 1, so a Pop of one report can still succeed.
TReportQueue::TReportQueue(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 1))
{ }

bool TReportQueue::Push(const std::uint8_t* report)
{
    {
        std::lock_guard guard(m_lock);
        if (m_closed)
            return false;
        if (m_reports.size() >= m_capacity) {
            ++m_dropped;
            return false;
        }
        TReport& slot = m_reports.emplace_back();
        std::memcpy(slot.data(), report, slot.size());
    }
    // Notifying after the lock is released lets a woken Pop take the lock at once.
    m_arrived.notify_all();
    return true;
}

bool TReportQueue::Pop(std::uint8_t* out, std::size_t count, std::chrono::milliseconds timeout)
{
    if (out == nullptr || count == 0)
        return false;
    std::unique_lock guard(m_lock);
    // A request larger than the queue can ever hold would only wait in vain.
    if (count > m_capacity)
        return false;
    // The predicate is rechecked on every wakeup, so spurious wakeups and partial arrivals keep
    // waiting: a request for 3 with 2 queued waits for a third.
    const bool ready = m_arrived.wait_for(guard, timeout, [&] { return m_closed || m_reports.size() >= count; });
    if (!ready || m_closed)
        return false;
    // out must hold count * 64 bytes; reports leave the front, oldest first.
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(out + i * 64, m_reports.front().data(), 64);
        m_reports.pop_front();
    }
    return true;
}

std::size_t TReportQueue::Size() const
{
    std::lock_guard guard(m_lock);
    return m_reports.size();
}

std::uint64_t TReportQueue::Dropped() const
{
    std::lock_guard guard(m_lock);
    return m_dropped;
}

void TReportQueue::Close()
{
    {
        std::lock_guard guard(m_lock);
        m_closed = true;
        // Queued reports are discarded, and any Pop woken here returns false.
        m_reports.clear();
    }
    m_arrived.notify_all();
}

bool TReportQueue::IsClosed() const
{
    std::lock_guard guard(m_lock);
    return m_closed;
}

} // namespace qlx
