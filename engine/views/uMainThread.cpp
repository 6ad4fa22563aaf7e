#include "uMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace qlx {

bool IsMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void RunOnMainThread(std::function<void()> work)
{
    if (!work)
        return;
    if (IsMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace qlx
