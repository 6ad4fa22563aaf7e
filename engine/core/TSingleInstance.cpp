// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace qlx {

TSingleInstance::TSingleInstance(const QString& name, const QString& folder)
{
    const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(name + QStringLiteral(".lock")));
    m_channelPath = QDir(dir).filePath(name + QStringLiteral(".socket"));
    // Never treat a live owner's lock as stale; QLockFile still takes over the lock
    // of a process that no longer exists.
    m_lock->setStaleLockTime(0);
}

bool TSingleInstance::TryAcquire()
{
    m_owned = m_owned || m_lock->tryLock(0);
    return m_owned;
}

bool TSingleInstance::AcquireAfterRestart(int timeoutMs)
{
    m_owned = m_owned || m_lock->tryLock(timeoutMs);
    return m_owned;
}

} // namespace qlx
