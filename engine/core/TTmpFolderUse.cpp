// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TTmpFolderUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "uPubFunction.h"

namespace qlx {

namespace {

// Another instance clearing the folder at its start holds the lock alone that long.
constexpr int kJoinWaitMs = 10000;
constexpr int kJoinStepMs = 50;

// Retries a call cut short by a signal (EINTR); any other failure, such as a conflicting lock
// under LOCK_NB, returns false.
bool lock(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

void removeContents(const QString& folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A symbolic link to a folder is removed as a link, so what it points to is left alone.
        if (entry.isDir() && !entry.isSymLink())
            DeleteFolder(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace

TTmpFolderUse::TTmpFolderUse(QString tmpDir)
    : m_tmpDir(std::move(tmpDir))
{ }

TTmpFolderUse::~TTmpFolderUse()
{
    Leave();
}

QString TTmpFolderUse::LockPath(const QString& tmpDir)
{
    // cleanPath drops the trailing "/", so "/d/qlx/_tmp/" gives "/d/qlx/_tmp.lock", beside the
    // folder rather than inside what gets cleared.
    QString path = QDir::cleanPath(tmpDir);
    return path + QStringLiteral(".lock");
}

bool TTmpFolderUse::Join(bool clearLeftovers)
{
    if (m_fd >= 0 || m_tmpDir.isEmpty())
        return m_fd >= 0;
    const QByteArray path = QFile::encodeName(LockPath(m_tmpDir));
    QDir().mkpath(QFileInfo(LockPath(m_tmpDir)).absolutePath());
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        QDir().mkpath(m_tmpDir);
        return false;
    }
    // The exclusive lock succeeds only with no other holder, so only then is the folder emptied;
    // flock on the same descriptor below turns it into a shared lock.
    if (clearLeftovers && lock(m_fd, LOCK_EX | LOCK_NB))
        removeContents(m_tmpDir);
    // Shared from here on; an instance clearing the folder at its own start is waited for.
    bool shared = false;
    // At most 200 waits of 50 ms, about ten seconds, while another instance holds the lock
    // exclusively.
    for (int waited = 0; !(shared = lock(m_fd, LOCK_SH | LOCK_NB)) && waited < kJoinWaitMs; waited += kJoinStepMs)
        QThread::msleep(kJoinStepMs);
    QDir().mkpath(m_tmpDir);
    if (!shared) {
        Leave();
        return false;
    }
    return true;
}

void TTmpFolderUse::Leave()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool TTmpFolderUse::InUse(const QString& tmpDir)
{
    if (tmpDir.isEmpty())
        return false;
    // Without O_CREAT: a missing lock file means nobody joined, and the probe never creates one.
    const int fd = ::open(QFile::encodeName(LockPath(tmpDir)).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // The exclusive probe is released by the close; it succeeds only when no shared lock is held
    // on the file.
    const bool alone = lock(fd, LOCK_EX | LOCK_NB);
    ::close(fd);
    return !alone;
}

} // namespace qlx
