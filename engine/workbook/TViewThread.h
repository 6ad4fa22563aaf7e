// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TTickThread.h"

#include <chrono>

namespace qlx {

class TViewManager;

// Refreshes the views every 100 ms once a replay has started (the experiment window's
// timer does it on the main thread otherwise). Window work it causes is queued to
// the main thread.
class TViewThread {
public:
    static constexpr std::chrono::milliseconds kPeriod{100};

    explicit TViewThread(TViewManager& views, std::chrono::milliseconds period = kPeriod);
    ~TViewThread();
    TViewThread(const TViewThread&) = delete;
    TViewThread& operator=(const TViewThread&) = delete;

    void Resume() { m_thread.Resume(); }
    void Suspend() { m_thread.Suspend(); }
    bool IsSuspended() const { return m_thread.IsSuspended(); }
    bool IsAlive() const { return m_thread.IsAlive(); }
    unsigned long long TickCount() const { return m_thread.TickCount(); }

    // The due views, refreshed on the calling (main) thread.
    void RefreshNow();

private:
    TViewManager& m_views;
    TTickThread m_thread;
};

} // namespace qlx
