// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TClassViewServer.h"

#include "TClassViewWorker.h"

#include <QThread>

namespace qlx {

TClassViewServer::TClassViewServer(QObject* parent)
    : QObject(parent)
{ }

TClassViewServer::~TClassViewServer()
{
    Stop();
}

bool TClassViewServer::Start(const TClassViewOptions& options)
{
    Stop();
    m_code = TShareCode::Generate();
    m_shared = std::make_shared<TClassViewShared>();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ClassView"));
    m_worker = new TClassViewWorker(options, m_code, m_shared, &m_viewers);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &TClassViewWorker::ViewersChanged, this, &TClassViewServer::ViewersChanged);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, &TClassViewWorker::Listen, Qt::BlockingQueuedConnection);
    m_port = m_worker->Port();
    m_bound = m_worker->Bound();
    if (m_bound.isEmpty()) {
        Stop();
        return false;
    }
    return true;
}

void TClassViewServer::Stop()
{
    if (!m_worker)
        return;
    QMetaObject::invokeMethod(m_worker, &TClassViewWorker::Close, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // Close() left the worker without sockets or timers, so it may go from here.
    delete m_worker;
    m_worker = nullptr;
    delete m_thread;
    m_thread = nullptr;
    m_shared.reset();
    m_bound.clear();
    m_port = 0;
    m_code = TShareCode();
    if (m_viewers.exchange(0) != 0)
        Q_EMIT ViewersChanged(0);
}

QString TClassViewServer::Address(const QHostAddress& host) const
{
    QString name = host.toString();
    if (host.protocol() == QAbstractSocket::IPv6Protocol)
        name = u'[' + name + u']';
    return QStringLiteral("http://%1:%2/%3").arg(name).arg(m_port).arg(QString::fromLatin1(m_code.Text()));
}

void TClassViewServer::Publish(const TClassViewFrame& frame)
{
    if (!m_shared)
        return;
    {
        const std::lock_guard lock(m_shared->Lock);
        m_shared->Updates.append(frame);
        ++m_shared->Version;
    }
    // The serving thread sends an update as it comes rather than at the next look of
    // its own; updates published before it took the first of them share one wake.
    if (!m_shared->WakeQueued.exchange(true))
        QMetaObject::invokeMethod(m_worker, &TClassViewWorker::Wake, Qt::QueuedConnection);
}

void TClassViewServer::SetTable(const QByteArray& csv)
{
    if (!m_shared)
        return;
    const std::lock_guard lock(m_shared->Lock);
    m_shared->Table = csv;
}

quint64 TClassViewServer::UpdateCount() const
{
    if (!m_shared)
        return 0;
    const std::lock_guard lock(m_shared->Lock);
    return m_shared->Version;
}

TClassViewStats TClassViewServer::Stats() const
{
    return m_worker ? m_worker->Stats() : TClassViewStats{};
}

} // namespace qlx
