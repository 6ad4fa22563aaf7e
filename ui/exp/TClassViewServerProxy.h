// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window's handle on the class view's server, which lives in the class
// view module: the module is loaded on the first start, so that a program that never
// shares never loads Qt WebSockets. Until then, and when the module is missing, it
// answers as a server that is stopped. Addresses go as text: Qt Network is the
// module's, so that a start does not load it. Main thread only.

#include "classview/IClassViewModule.h"

#include <QObject>

#include <memory>

namespace qlx {

// The class view module, loaded on the first call; nullptr, and the message saying so
// in *why, when it cannot be.
IClassViewModule* ClassViewModule(QString* why);

class TClassViewServerProxy : public QObject {
    Q_OBJECT

public:
    explicit TClassViewServerProxy(QObject* parent = nullptr);
    ~TClassViewServerProxy() override;

    // As TClassViewServer::Start, on the addresses given as text; when the module
    // cannot be loaded, false with the message in *missing (left empty when only no
    // address could be bound).
    bool Start(const TClassViewSettings& settings, const QStringList& addresses, QString* missing = nullptr);
    void Stop();
    bool IsRunning() const { return m_server && m_server->IsRunning(); }

    const TShareCode& Code() const;
    quint16 Port() const { return m_server ? m_server->Port() : 0; }
    QStringList BoundAddresses() const { return m_server ? m_server->BoundAddresses() : QStringList(); }
    QString Address(const QString& host) const { return m_server ? m_server->Address(host) : QString(); }
    QString ShownAddress() const { return m_server ? m_server->ShownAddress() : QString(); }

    void Publish(const TClassViewFrame& frame);
    void SetTable(const QByteArray& csv);

    int ViewerCount() const { return m_server ? m_server->ViewerCount() : 0; }
    quint64 UpdateCount() const { return m_server ? m_server->UpdateCount() : 0; }
    TClassViewStats Stats() const { return m_server ? m_server->Stats() : TClassViewStats{}; }

Q_SIGNALS:
    void ViewersChanged(int count);

private:
    std::unique_ptr<IClassViewServer> m_server;
};

} // namespace qlx
