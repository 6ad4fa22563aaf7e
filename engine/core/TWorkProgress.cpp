// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TWorkProgress.h"

#include <algorithm>

namespace qlx {

namespace {
// Each thread has its own current work, so a worker's scope never touches the main thread's.
thread_local TWorkProgress* t_work = nullptr;
}

int TWorkProgress::PerMille() const
{
    const qint64 total = m_total.load();
    const qint64 done = m_done.load();
    if (total <= 0)
        return 0;
    // 250 done of 1000 gives 250; done past the total is held at 1000, and a negative done at 0.
    return static_cast<int>(std::clamp<qint64>(done * 1000 / total, 0, 1000));
}

TWorkProgress* CurrentWork()
{
    return t_work;
}

TWorkScope::TWorkScope(TWorkProgress& progress)
    : m_previous(t_work)
{
    t_work = &progress;
}

TWorkScope::~TWorkScope()
{
    t_work = m_previous;
}

void WorkPoint(qint64 done, qint64 total)
{
    TWorkProgress* work = t_work;
    if (!work)
        return;
    // Reported before the cancel check, so the last position is stored even when ECancelled
    // unwinds.
    work->Report(done, total);
    if (work->Cancelled())
        throw ECancelled();
}

} // namespace qlx
