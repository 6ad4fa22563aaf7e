// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uMainThread.h"

#include "TMainThreadMailbox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace qlx {

namespace {

// Set once on the main thread; a child of the application object, so it goes with it.
std::atomic<TMainThreadMailbox*> g_mailbox{nullptr};
// Posts under way that may hold the mailbox read from g_mailbox: the mailbox takes
// itself out of g_mailbox and then waits for them before any of it goes, so a worker
// posting during shutdown never reaches a destroyed queue or lock.
std::atomic<int> g_posting{0};
// The thread the mailbox was made on, and whether that mailbox has gone with its
// application.
std::atomic<std::thread::id> g_mainThread{};
std::atomic<bool> g_mailboxGone{false};

// Work a worker hands over once the application has gone has no main thread left to
// run on: it is dropped rather than run on the worker, where it would touch windows
// from the wrong thread.
bool mainThreadGone()
{
    return g_mailboxGone.load() && std::this_thread::get_id() != g_mainThread.load();
}

class TPosting {
public:
    TPosting() { g_posting.fetch_add(1); }
    ~TPosting() { g_posting.fetch_sub(1); }
    TPosting(const TPosting&) = delete;
    TPosting& operator=(const TPosting&) = delete;
};

} // namespace

TMainThreadMailbox::TMainThreadMailbox()
    : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wakeFd < 0)
        return;
    m_notifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TMainThreadMailbox::Drain);
}

TMainThreadMailbox::~TMainThreadMailbox()
{
    TMainThreadMailbox* self = this;
    if (g_mailbox.load() == this) {
        g_mailboxGone.store(true);
        g_mailbox.compare_exchange_strong(self, nullptr);
    }
    while (g_posting.load() != 0)
        std::this_thread::yield();
    delete m_notifier;
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void TMainThreadMailbox::Post(std::function<void()> work)
{
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        m_work.push_back(std::move(work));
        wake = !m_wakePending;
        m_wakePending = true;
    }
    if (!wake)
        return;
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) { }
        return;
    }
    // Without a counter (the system refused one) the event loop is woken the way
    // Qt wakes it.
    QMetaObject::invokeMethod(this, &TMainThreadMailbox::Drain, Qt::QueuedConnection);
}

void TMainThreadMailbox::Drain()
{
    if (m_wakeFd >= 0) {
        std::uint64_t count = 0;
        while (::read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) { }
    }
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(m_lock);
        work.swap(m_work);
        m_wakePending = false;
    }
    for (std::function<void()>& item : work)
        item();
}

bool IsMainThread()
{
    // Once an application has had a mailbox, the thread that made it is the main one.
    // A worker must not ask the application object: the main thread may be deleting
    // it between the worker reading its address and reading its thread.
    const std::thread::id main = g_mainThread.load();
    if (main != std::thread::id())
        return main == std::this_thread::get_id();
    if (const QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return true;
}

void PrepareMainThreadDispatch()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || g_mailbox.load())
        return;
    auto* mailbox = new TMainThreadMailbox;
    mailbox->setParent(app);
    g_mainThread.store(std::this_thread::get_id());
    g_mailbox.store(mailbox);
    g_mailboxGone.store(false);
}

void RunOnMainThread(std::function<void()> work)
{
    if (!work || mainThreadGone())
        return;
    if (IsMainThread()) {
        work();
        return;
    }
    PostToMainThread(std::move(work));
}

void PostToMainThread(std::function<void()> work)
{
    if (!work)
        return;
    {
        const TPosting posting;
        if (TMainThreadMailbox* mailbox = g_mailbox.load()) {
            mailbox->Post(std::move(work));
            return;
        }
    }
    if (mainThreadGone())
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        return;
    }
    // No event loop to wait for: now is the only time there is.
    work();
}

} // namespace qlx
