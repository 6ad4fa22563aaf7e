// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLocalListener.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qlx {

namespace {

bool fillAddress(sockaddr_un& address, const QByteArray& path)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

void closeQuietly(int fd)
{
    // After close() the descriptor is gone whatever it says, EINTR included.
    if (fd >= 0)
        ::close(fd);
}

// Also while no descriptor may be opened (see TLocalListener::acceptAll).
__attribute__((no_sanitize("vptr"))) void enableQuietly(QSocketNotifier* notifier)
{
    notifier->setEnabled(true);
}

} // namespace

TLocalListener::TLocalListener(QObject* parent)
    : QObject(parent)
{ }

TLocalListener::~TLocalListener()
{
    Close();
}

bool TLocalListener::SomeoneListens(const QByteArray& path)
{
    sockaddr_un address;
    if (!fillAddress(address, path))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (rc != 0 && errno == EINTR);
    // A full queue (EAGAIN) is a listener all the same; a refusal is a file nobody
    // listens on any more.
    const bool live = rc == 0 || errno == EAGAIN || errno == EINPROGRESS;
    closeQuietly(fd);
    return live;
}

bool TLocalListener::Listen(const QString& path)
{
    Close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address;
    if (!name.startsWith('/') || !fillAddress(address, name))
        return false;
    if (SomeoneListens(name))
        return false;

    // Bound in a private folder first: a socket file takes the process's umask, and
    // would be open to others between bind() and chmod() at its final name. A name too
    // long to leave room for the folder is bound in place and made owner-only there (its
    // folder is the user's own runtime folder as a rule).
    QByteArray folder = name.left(name.lastIndexOf('/')) + "/.lsXXXXXX";
    const bool isolated = folder.size() + 2 < qsizetype(sizeof address.sun_path) && ::mkdtemp(folder.data()) != nullptr;
    const QByteArray bound = isolated ? folder + "/s" : name;
    sockaddr_un boundAddress;
    fillAddress(boundAddress, bound);
    const auto cleanUp = [&] {
        if (isolated) {
            ::unlink(bound.constData());
            ::rmdir(folder.constData());
        }
    };
    if (!isolated)
        ::unlink(name.constData());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        cleanUp();
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&boundAddress), sizeof boundAddress) != 0 ||
        ::chmod(bound.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, kBacklog) != 0 ||
        (isolated && ::rename(bound.constData(), name.constData()) != 0)) {
        closeQuietly(fd);
        cleanUp();
        return false;
    }
    if (isolated)
        ::rmdir(folder.constData());
    struct stat info { };
    if (::stat(name.constData(), &info) != 0) {
        closeQuietly(fd);
        return false;
    }
    m_fd = fd;
    m_path = name;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TLocalListener::acceptAll);
    return true;
}

void TLocalListener::Close()
{
    delete m_notifier;
    m_notifier = nullptr;
    delete m_retry;
    m_retry = nullptr;
    if (m_fd < 0)
        return;
    // Someone else's socket at the name now is theirs to keep.
    if (StillInPlace())
        ::unlink(m_path.constData());
    closeQuietly(m_fd);
    m_fd = -1;
}

bool TLocalListener::StillInPlace() const
{
    struct stat info { };
    return m_fd >= 0 && ::lstat(m_path.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_dev == m_device &&
           info.st_ino == m_inode;
}

// Runs when no descriptor may be opened at all, where the undefined-behaviour
// checker's own probe of an object's type needs two and would report every member
// call as made on a broken object.
__attribute__((no_sanitize("vptr"))) void TLocalListener::acceptAll()
{
    while (m_fd >= 0) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (m_receiver)
                m_receiver(fd);
            else
                closeQuietly(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The connection stays queued and the socket stays readable: waiting here
            // would spin, so look again once something may have been freed.
            m_notifier->setEnabled(false);
            if (!m_retry) {
                m_retry = new QTimer(this);
                m_retry->setSingleShot(true);
                m_retry->setInterval(kRetryMs);
                connect(m_retry, &QTimer::timeout, this, [this] {
                    if (m_notifier)
                        enableQuietly(m_notifier);
                });
            }
            m_retry->start();
        }
        // EAGAIN: all taken.
        return;
    }
}

} // namespace qlx
