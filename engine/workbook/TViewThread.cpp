// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TViewThread.h"

#include "TViewManager.h"
#include "engine/views/uMainThread.h"

namespace qlx {

TViewThread::TViewThread(TViewManager& views, std::chrono::milliseconds period)
    : m_views(views)
    , m_thread(period, [this] { m_views.RefreshDueFromWorker(); })
{
    // The windows' share of the refreshes goes to the main thread through its mailbox.
    PrepareMainThreadDispatch();
}

TViewThread::~TViewThread()
{
    m_thread.Terminate();
}

void TViewThread::RefreshNow()
{
    m_views.RefreshDue();
}

} // namespace qlx
