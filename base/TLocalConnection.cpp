// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLocalConnection.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace qlx {

TLocalConnection::TLocalConnection(int fd, qsizetype readLimit, QObject* parent)
    : QObject(parent)
    , m_fd(fd)
    , m_readLimit(readLimit)
{
    // The reader is on from the start. The writer stays off until a send would block, since a
    // mostly writable socket would wake it endlessly.
    m_reader = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_reader, &QSocketNotifier::activated, this, &TLocalConnection::readSome);
    m_writer = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Write, this);
    m_writer->setEnabled(false);
    connect(m_writer, &QSocketNotifier::activated, this, &TLocalConnection::writeSome);
}

TLocalConnection::~TLocalConnection()
{
    // The notifiers go before the descriptor they watch.
    delete m_reader;
    delete m_writer;
    // The descriptor is closed without emitting Closed.
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray TLocalConnection::Take(qsizetype bytes)
{
    // Asking for more than is held takes all of it; only what was taken is removed.
    QByteArray taken = m_in.left(bytes);
    m_in.remove(0, taken.size());
    // Room again for what the peer still sends.
    if (m_fd >= 0 && !m_peerDone && m_in.size() < m_readLimit)
        m_reader->setEnabled(true);
    return taken;
}

void TLocalConnection::readSome()
{
    bool got = false;
    // Reads until recv would block, the peer ends or the limit is reached. With a limit of 10000
    // and 9000 held, recv gets at most 1000.
    while (m_fd >= 0 && !m_peerDone && m_in.size() < m_readLimit) {
        char buffer[4096];
        const qsizetype room = std::min<qsizetype>(qsizetype(sizeof buffer), m_readLimit - m_in.size());
        const ssize_t n = ::recv(m_fd, buffer, static_cast<std::size_t>(room), 0);
        if (n > 0) {
            m_in.append(buffer, n);
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The end of the peer's side, or a connection that broke.
        if (n < 0) {
            // Closes without emitting ReadyRead; closeNow emits Closed.
            closeNow();
            return;
        }
        // got is set so that ReadyRead also reports the end, letting a slot check PeerDone.
        m_peerDone = true;
        got = true;
    }
    // Switched off when full or finished, since the notifier would otherwise keep firing. Take
    // switches it back on.
    if (m_fd >= 0 && (m_peerDone || m_in.size() >= m_readLimit))
        m_reader->setEnabled(false);
    if (got)
        Q_EMIT ReadyRead();
}

void TLocalConnection::Write(const QByteArray& bytes)
{
    // Bytes written after the close are dropped.
    if (m_fd < 0)
        return;
    m_out += bytes;
    writeSome();
}

void TLocalConnection::writeSome()
{
    while (m_fd >= 0 && !m_out.isEmpty()) {
        const ssize_t n = ::send(m_fd, m_out.constData(), static_cast<std::size_t>(m_out.size()), MSG_NOSIGNAL);
        if (n > 0) {
            m_out.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The writer notifier calls writeSome again once the peer has room.
            m_writer->setEnabled(true);
            return;
        }
        // The peer is gone: nobody is left to tell.
        closeNow();
        return;
    }
    if (m_fd < 0)
        return;
    m_writer->setEnabled(false);
    // A CloseWhenWritten made while bytes were pending takes effect here, after the last byte.
    if (m_closeWhenWritten)
        closeNow();
}

void TLocalConnection::CloseWhenWritten()
{
    m_closeWhenWritten = true;
    if (m_fd >= 0 && m_out.isEmpty())
        closeNow();
}

void TLocalConnection::Abort()
{
    // The queue is emptied so that nothing pending is sent.
    m_out.clear();
    closeNow();
}

void TLocalConnection::closeNow()
{
    // This guard keeps Closed to at most one emission.
    if (m_fd < 0)
        return;
    // The notifiers are switched off before the descriptor is closed, so they do not watch a
    // number that may be reused.
    m_reader->setEnabled(false);
    m_writer->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    Q_EMIT Closed();
}

} // namespace qlx
