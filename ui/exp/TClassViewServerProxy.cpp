// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TClassViewServerProxy.h"

#include "widgets/TModuleLoader.h"

namespace qlx {

// Loading and its failure message are left to LoadModuleAs.
IClassViewModule* ClassViewModule(QString* why)
{
    return LoadModuleAs<IClassViewModule>(QStringLiteral("qlxclassview"), why);
}

TClassViewServerProxy::TClassViewServerProxy(QObject* parent)
    : QObject(parent)
{ }

TClassViewServerProxy::~TClassViewServerProxy() = default;

bool TClassViewServerProxy::Start(const TClassViewSettings& settings, const QStringList& addresses, QString* missing)
{
    if (missing)
        missing->clear();
    // The server is made on the first start that finds the module and kept; later starts reuse it.
    if (!m_server) {
        IClassViewModule* module = ClassViewModule(missing);
        if (!module)
            return false;
        // The server's viewer count is passed on as this proxy's signal; the server is owned here
        // and goes with the proxy.
        m_server = module->NewServer([this](int count) { Q_EMIT ViewersChanged(count); });
    }
    return m_server->Start(settings, addresses);
}

void TClassViewServerProxy::Stop()
{
    if (m_server)
        m_server->Stop();
}

const TShareCode& TClassViewServerProxy::Code() const
{
    // Without a server, a static empty code is returned, so the reference stays valid.
    static const TShareCode none;
    return m_server ? m_server->Code() : none;
}

void TClassViewServerProxy::Publish(const TClassViewFrame& frame)
{
    if (m_server)
        m_server->Publish(frame);
}

void TClassViewServerProxy::SetTable(const QByteArray& csv)
{
    if (m_server)
        m_server->SetTable(csv);
}

} // namespace qlx
