// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One accepted local socket connection on the main thread: what came in waits in a
// buffer of bounded size, what goes out is written as the peer takes it. Never blocks.

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace qlx {

class TLocalConnection : public QObject {
    Q_OBJECT
public:
    // Takes over the descriptor (non-blocking). Reading stops while `readLimit` bytes
    // wait unread, so a peer that writes on and on costs no more than that.
    TLocalConnection(int fd, qsizetype readLimit, QObject* parent = nullptr);
    ~TLocalConnection() override;
    TLocalConnection(const TLocalConnection&) = delete;
    TLocalConnection& operator=(const TLocalConnection&) = delete;

    // What came in and was not taken yet.
    const QByteArray& Received() const { return m_in; }
    QByteArray Take(qsizetype bytes);
    // The peer ended its side: nothing more comes in.
    bool PeerDone() const { return m_peerDone; }
    bool IsOpen() const { return m_fd >= 0; }

    void Write(const QByteArray& bytes);
    // Closes once all that was written has gone out.
    void CloseWhenWritten();
    // Closes now, dropping what was not sent.
    void Abort();

Q_SIGNALS:
    // New bytes in Received(), or the peer ended its side.
    void ReadyRead();
    // The connection is closed (by either side); emitted once.
    void Closed();

private:
    void readSome();
    void writeSome();
    void closeNow();

    int m_fd = -1;
    qsizetype m_readLimit = 0;
    QByteArray m_in;
    QByteArray m_out;
    bool m_peerDone = false;
    bool m_closeWhenWritten = false;
    QSocketNotifier* m_reader = nullptr;
    QSocketNotifier* m_writer = nullptr;
};

} // namespace qlx
