// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace qlx {

using TReport = std::array<std::uint8_t, 64>;

// The hand-over between a transport's reader thread and the callers of ReadData:
// whole reports, in arrival order, bounded in memory. When the caller falls behind
// by more than the capacity, newly arriving reports are dropped and counted, so the
// reports that are delivered stay a gap-free prefix of what arrived.
class TReportQueue {
public:
    // 32768 reports = 2 MiB: 41 s of the collector's fastest interval (1.25 ms).
    static constexpr std::size_t kDefaultCapacity = 32768;

    explicit TReportQueue(std::size_t capacity = kDefaultCapacity);

    // False when the report was dropped (queue full or closed).
    bool Push(const std::uint8_t* report);

    // Waits up to timeout until count reports are queued, then moves them, in order,
    // to out (count x 64 bytes). False, taking nothing, when they do not arrive in
    // time or the queue is closed.
    bool Pop(std::uint8_t* out, std::size_t count, std::chrono::milliseconds timeout);

    std::size_t Size() const;
    std::uint64_t Dropped() const;

    // Wakes every waiter; later Push and Pop fail.
    void Close();
    bool IsClosed() const;

private:
    const std::size_t m_capacity;
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<TReport> m_reports;
    std::uint64_t m_dropped = 0;
    bool m_closed = false;
};

} // namespace qlx
