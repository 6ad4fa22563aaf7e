// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uDurableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qlx {

namespace {

// Owns a file descriptor and closes it at most once. The explicit close() lets a caller see a
// close failure, and the destructor closes whatever is still open.
class TDescriptor {
public:
    explicit TDescriptor(int fd)
        : m_fd(fd)
    { }
    ~TDescriptor() { close(); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        // The member becomes -1 before closing, so the destructor after an explicit close does
        // nothing. A negative descriptor (a failed open) counts as closed without error.
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Puts "step: errno text" into `why` and returns false, so callers can `return failed(...)`. It
// must run straight after the failing call, while errno is still that call's.
bool failed(QString* why, const char* step)
{
    if (why)
        *why = QStringLiteral("%1: %2").arg(QLatin1String(step), qt_error_string(errno));
    return false;
}

// The old file's permissions; its group too when this user may give it. A group that
// cannot be given must not pass its rights to the user's own group.
bool takeOver(int fd, const struct stat& previous, QString* why)
{
    struct stat now { };
    if (::fstat(fd, &now) != 0)
        return failed(why, "fstat");
    // Only the permission bits are carried over; set-id and sticky bits are dropped.
    mode_t mode = previous.st_mode & 0777;
    // A uid of -1 leaves the owner as it is, and the group change is tried only when the groups
    // differ. If it fails, the group bits are cleared: a target of 0664 in a group this user
    // cannot give becomes 0604.
    if (now.st_gid != previous.st_gid && ::fchown(fd, static_cast<uid_t>(-1), previous.st_gid) != 0)
        mode &= ~static_cast<mode_t>(S_IRWXG);
    // The mode depends on how the group change went, so chmod comes after chown.
    if (::fchmod(fd, mode) != 0)
        return failed(why, "fchmod");
    return true;
}

} // namespace

bool ReplaceDurably(const QString& temporary, const QString& target, QString* why)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(target);
    {
        // O_NOFOLLOW makes the open fail when `temporary` is a symbolic link. A read-only
        // descriptor is enough for fstat, fchown, fchmod and fsync.
        TDescriptor file(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (file.get() < 0)
            return failed(why, "open");
        struct stat previous { };
        // stat follows a link at `target`. Only a regular file hands over its permissions; when
        // there is no target, the new file keeps its own.
        if (::stat(to.constData(), &previous) == 0 && S_ISREG(previous.st_mode) && !takeOver(file.get(), previous, why))
            return false;
        // The data must reach the disk before the name points at it, or a power cut could leave a
        // short file under the target's name.
        if (::fsync(file.get()) != 0)
            return failed(why, "fsync");
        // close is checked on its own because it can report a failed write.
        if (!file.close())
            return failed(why, "close");
    }
    // From here on `temporary` no longer exists under its old name.
    if (::rename(from.constData(), to.constData()) != 0)
        return failed(why, "rename");
    // The rename itself lives in the folder.
    const QByteArray folderName = QFile::encodeName(QFileInfo(target).absolutePath());
    TDescriptor folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot sync a folder at all; they have nothing to lose there.
    if (folder.get() < 0 || (::fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS))
        return failed(why, "fsync of the folder");
    return true;
}

int RemoveStalePartialFiles(const QString& folder, const std::function<bool(const QString&)>& isPartial,
                            std::chrono::seconds maxAge)
{
    // Files modified before this instant count as stale; with maxAge of 3600 s, that means files
    // untouched for more than an hour.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-maxAge.count());
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // Only regular, non-link files whose names `isPartial` accepts are considered.
        if (!entry.isFile() || entry.isSymLink() || !isPartial(entry.fileName()))
            continue;
        // A file that cannot be removed is not counted.
        if (entry.lastModified().toUTC() < before && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace qlx
