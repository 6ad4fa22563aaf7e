// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/LockOrder.h"

#include <QObject>

class QSocketNotifier;

#include <deque>
#include <functional>
#include <mutex>

namespace qlx {

// Work handed to the main thread by worker threads. The work waits in a locked
// queue; a write to an event counter that the main thread's event loop watches wakes
// it to run the work. Nothing made on a worker thread is handed to the event system
// (a queued signal would hand over an event object under Qt's own lock, which a
// thread checker cannot see): every hand-over goes through the queue's lock, and the
// wake-up through the counter's read and write.
class TMainThreadMailbox : public QObject {
    Q_OBJECT

public:
    // Lives on the thread that creates it: create on the main thread.
    TMainThreadMailbox();
    ~TMainThreadMailbox() override;
    TMainThreadMailbox(const TMainThreadMailbox&) = delete;
    TMainThreadMailbox& operator=(const TMainThreadMailbox&) = delete;

    // From any thread.
    void Post(std::function<void()> work);

private:
    void Drain();

    int m_wakeFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    // Last in the lock order (engine/core/LockOrder.h): any thread may post while
    // it holds other locks.
    TRankedMutex<std::mutex, TLockRank::Mailbox> m_lock;
    std::deque<std::function<void()>> m_work;
    bool m_wakePending = false;
};

} // namespace qlx
