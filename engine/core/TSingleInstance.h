// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

// Keeps the program to one running instance, under the name "Project_QLX". A lock
// file stands in for a named mutex; it lives in the user's own runtime folder
// (private to the user, like the session namespace of a named mutex), so another
// person logged in on the same computer runs an instance of their own.
//
// The lock is the kernel's advisory lock on the open file, not the file's presence:
// it goes with the process however the process ends, so a crashed instance never
// shuts anyone out and no process id is written, read or trusted. Nothing is
// flushed to disk either, which keeps the start from waiting on the disk.
class TSingleInstance {
public:
    explicit TSingleInstance(const QString& name = QStringLiteral("Project_QLX"), const QString& folder = QString());
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this process now owns the instance.
    bool TryAcquire();
    // A restarted program may start while the old process still holds the lock:
    // wait up to timeoutMs for it, and run without the lock if it is never released.
    bool AcquireAfterRestart(int timeoutMs);
    bool Owned() const { return m_owned; }
    QString LockPath() const { return m_lockPath; }
    // Where the owner listens for files handed over by a later start.
    QString ChannelPath() const { return m_channelPath; }

private:
    QString m_lockPath;
    QString m_channelPath;
    int m_fd = -1;
    bool m_owned = false;
};

} // namespace qlx
