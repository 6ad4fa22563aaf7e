// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qlx {

namespace {

constexpr int kRetryStepMs = 20;

} // namespace

TSingleInstance::TSingleInstance(const QString& name, const QString& folder)
{
    const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    m_lockPath = QDir(dir).filePath(name + QStringLiteral(".lock"));
    m_channelPath = QDir(dir).filePath(name + QStringLiteral(".socket"));
}

TSingleInstance::~TSingleInstance()
{
    // Closing lets go of the lock. The file stays: removing it could let a later
    // start lock a new file of the same name while another process holds the old one.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TSingleInstance::TryAcquire()
{
    if (m_owned)
        return true;
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return false;
    }
    int result;
    do
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    m_owned = result == 0;
    return m_owned;
}

bool TSingleInstance::AcquireAfterRestart(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!TryAcquire() && !deadline.hasExpired())
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(kRetryStepMs, deadline.remainingTime())));
    return m_owned;
}

} // namespace qlx
