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
#include <unistd.h>

namespace qlx {

namespace {

// Set once on the main thread; a child of the application object, so it goes with it.
std::atomic<TMainThreadMailbox*> g_mailbox{nullptr};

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
