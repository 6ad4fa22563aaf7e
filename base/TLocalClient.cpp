// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLocalClient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qlx {

namespace {

// Waits for the events until the deadline; false when it passed first.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        // The timeout is capped to fit poll's int. After EINTR the loop asks again with the time
        // remaining, so the total wait stays within the deadline.
        const int rc = ::poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 1 << 30)));
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

QString LocalServerPath(const QString& name)
{
    // "/run/x" stays as it is, and "qlx" becomes the temporary folder followed by "/qlx".
    return name.startsWith(u'/') ? name : QDir::tempPath() + u'/' + name;
}

TLocalClient::~TLocalClient()
{
    Close();
}

void TLocalClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Reset to -1, so a second Close, or the destructor after one, closes nothing.
    m_fd = -1;
}

bool TLocalClient::Connect(const QString& name, int timeoutMs)
{
    Close();
    const QByteArray path = QFile::encodeName(LocalServerPath(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs its terminating zero, left there by the zeroing, so the path must be strictly
    // shorter than the field.
    if (name.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    // A negative timeout counts as zero: one attempt, with no waiting.
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    // Non-blocking, so every wait happens in poll under a deadline rather than inside connect,
    // send or recv.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    m_fd = fd;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        if (errno == EINTR || errno == EINPROGRESS) {
            // The connection goes on by itself: its outcome shows as writable.
            int error = 0;
            socklen_t size = sizeof error;
            // Once the socket is writable, SO_ERROR holds the result of the connection attempt;
            // zero means connected.
            if (waitFor(fd, POLLOUT, deadline) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                error == 0)
                return true;
            break;
        }
        // A listener whose queue is full: it may take us once it has caught up.
        if (errno == EAGAIN && !deadline.hasExpired()) {
            // Sleeps at most 5 ms and at least 1, so it never overshoots the deadline by much,
            // then tries again.
            QThread::msleep(std::min<qint64>(5, std::max<qint64>(deadline.remainingTime(), 1)));
            continue;
        }
        break;
    }
    // On failure the descriptor is closed, so IsConnected reports false.
    Close();
    return false;
}

bool TLocalClient::Write(const QByteArray& bytes, int timeoutMs)
{
    // One deadline covers the whole write across partial sends. MSG_NOSIGNAL turns a vanished peer
    // into an error instead of SIGPIPE.
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    qsizetype at = 0;
    while (m_fd >= 0 && at < bytes.size()) {
        const ssize_t n =
            ::send(m_fd, bytes.constData() + at, static_cast<std::size_t>(bytes.size() - at), MSG_NOSIGNAL);
        if (n > 0) {
            at += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return m_fd >= 0;
}

QByteArray TLocalClient::ReadUntil(char end, qsizetype maxBytes, int timeoutMs)
{
    QByteArray read;
    // Stops once `end` appears anywhere in what was read, so bytes after it from the same recv are
    // returned too.
    while (m_fd >= 0 && read.size() < maxBytes && !read.contains(end)) {
        char buffer[512];
        // Each recv asks for no more than maxBytes leaves room for, so the result never exceeds
        // maxBytes.
        const qsizetype room = std::min<qsizetype>(qsizetype(sizeof buffer), maxBytes - read.size());
        const ssize_t n = ::recv(m_fd, buffer, static_cast<std::size_t>(room), 0);
        if (n > 0) {
            read.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Each wait is for the next bytes, however many came before.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitFor(m_fd, POLLIN, QDeadlineTimer(std::max(timeoutMs, 0))))
            continue;
        // recv returning 0 means the peer ended its side; what was read so far is returned.
        break;
    }
    return read;
}

} // namespace qlx
