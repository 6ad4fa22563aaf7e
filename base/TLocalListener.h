// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A listening local (AF_UNIX stream) socket on the main thread, reachable by this user
// only: the socket is bound in a private folder, made owner-only there and only then
// moved to its name, so that nobody else can ever connect to it. A socket file left by
// an owner that is gone is replaced; one that a live listener answers on is left to it.
//
// Accepting runs off the event loop and never blocks. With no descriptor left the
// listener pauses and tries again shortly, so a flood of connections cannot end it.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace qlx {

class TLocalListener : public QObject {
    Q_OBJECT
public:
    // Connections waiting in the system's queue before this listener takes them.
    static constexpr int kBacklog = 64;
    // The pause after an accept that found no free descriptor.
    static constexpr int kRetryMs = 100;

    explicit TLocalListener(QObject* parent = nullptr);
    ~TLocalListener() override;
    TLocalListener(const TLocalListener&) = delete;
    TLocalListener& operator=(const TLocalListener&) = delete;

    // Each accepted connection, non-blocking and close-on-exec; the receiver owns it.
    // Without a receiver a connection is closed at once.
    void SetReceiver(std::function<void(int fd)> receiver) { m_receiver = std::move(receiver); }

    // Listens at the absolute path; false when the name is too long, another listener
    // answers there, or the system refuses.
    bool Listen(const QString& path);
    // Stops, and removes the socket file when it is still this listener's.
    void Close();
    bool IsListening() const { return m_fd >= 0; }
    // Listening, and the file at the path is still this listener's socket (anything of
    // the user's could have removed or replaced it).
    bool StillInPlace() const;

    // True when something accepts connections at the path now.
    static bool SomeoneListens(const QByteArray& path);

private:
    void acceptAll();

    int m_fd = -1;
    QByteArray m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
    std::function<void(int fd)> m_receiver;
};

} // namespace qlx
