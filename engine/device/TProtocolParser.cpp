// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TProtocolParser.h"

namespace qlx {

// The list is sized once, so channel entries can be indexed without growing it.
TProtocolParser::TProtocolParser()
    : m_sensorInfoList(kSensorInfoListSize)
{ }

TProtocolParser::~TProtocolParser() = default;

void TProtocolParser::SetSamplingIndex(int index)
{
    // Relaxed order is enough: only this integer is shared, no other data is published with it.
    m_runSamplingIndex.store(index, std::memory_order_relaxed);
}

void TProtocolParser::RaiseConnected(bool connected)
{
    // Either listener may be unset; the link's own listener is told before OnConnected.
    if (m_linkConnected)
        m_linkConnected(this, connected);
    if (OnConnected)
        OnConnected(this, connected);
}

QString TProtocolParser::FirmwareVersion() const
{
    std::lock_guard lock(m_firmwareLock);
    // A copy is returned under the lock, so a reader on another thread never sees a half-replaced
    // string.
    return m_firmwareVersion;
}

void TProtocolParser::ClearFirmwareVersion()
{
    SetFirmwareVersion(QString());
}

void TProtocolParser::SetFirmwareVersion(const QString& text)
{
    std::lock_guard lock(m_firmwareLock);
    m_firmwareVersion = text;
}

} // namespace qlx
