#include "uMainThread.h"

#include "TMainThreadMailbox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <atomic>

namespace qlx {

namespace {

// Set once on the main thread; a child of the application object, so it goes with it.
std::atomic<TMainThreadMailbox*> g_mailbox{nullptr};

} // namespace

TMainThreadMailbox::TMainThreadMailbox()
{
    connect(this, &TMainThreadMailbox::Wake, this, &TMainThreadMailbox::Drain, Qt::QueuedConnection);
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
    if (wake)
        emit Wake();
}

void TMainThreadMailbox::Drain()
{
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
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void PrepareMainThreadDispatch()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !IsMainThread() || g_mailbox.load())
        return;
    auto* mailbox = new TMainThreadMailbox;
    mailbox->setParent(app);
    QObject::connect(mailbox, &QObject::destroyed, [] { g_mailbox.store(nullptr); });
    g_mailbox.store(mailbox);
}

void RunOnMainThread(std::function<void()> work)
{
    if (!work)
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
    if (TMainThreadMailbox* mailbox = g_mailbox.load()) {
        mailbox->Post(std::move(work));
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        return;
    }
    // No event loop to wait for: now is the only time there is.
    work();
}

} // namespace qlx
