// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The sending side of a local socket exchange: connect, write, read the answer, each
// step waiting at most as long as it is told. Blocks the calling thread, for the short
// waits a sender can afford; any thread, one object per thread.

#include <QByteArray>
#include <QString>

namespace qlx {

// Where a local server's socket is: an absolute name as it stands, any other name in
// the temporary folder (as Qt's local sockets place them).
QString LocalServerPath(const QString& name);

class TLocalClient {
public:
    TLocalClient() = default;
    ~TLocalClient();
    TLocalClient(const TLocalClient&) = delete;
    TLocalClient& operator=(const TLocalClient&) = delete;

    // Connects to the server of that name (see LocalServerPath); false when nobody
    // listens there or the wait ran out.
    bool Connect(const QString& name, int timeoutMs);
    // Writes all of the bytes; false when the peer is gone or the wait ran out.
    bool Write(const QByteArray& bytes, int timeoutMs);
    // Reads until the byte `end` has come (and gives back all read so far), the peer
    // has ended, `maxBytes` were read, or nothing came for `timeoutMs`.
    QByteArray ReadUntil(char end, qsizetype maxBytes, int timeoutMs);
    void Close();
    bool IsConnected() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace qlx
