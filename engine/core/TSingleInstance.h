// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace qlx {

// Keeps the program to one running instance, under the name "Project_QLX". A lock
// file stands in for a named mutex; a lock left by a crashed process is taken over.
// It lives in the user's own runtime folder (private to the user, like the session
// namespace of a named mutex), so another person logged in on the same computer runs
// an instance of their own and a crashed instance's lock never shuts anyone out.
class TSingleInstance {
public:
    explicit TSingleInstance(const QString& name = QStringLiteral("Project_QLX"), const QString& folder = QString());

    // True when this process now owns the instance.
    bool TryAcquire();
    // A restarted program may start while the old process still holds the lock:
    // wait up to timeoutMs for it, and run without the lock if it is never released.
    bool AcquireAfterRestart(int timeoutMs);
    bool Owned() const { return m_owned; }
    QString LockPath() const { return m_lock->fileName(); }
    // Where the owner listens for files handed over by a later start.
    QString ChannelPath() const { return m_channelPath; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_channelPath;
    bool m_owned = false;
};

} // namespace qlx
