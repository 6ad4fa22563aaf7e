// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The temporary folder (TmpDir) is the user's, and every running QLX of that user
// shares it: one per login session, each with its own single-instance lock. While it
// runs, an instance holds a shared lock on a file beside the folder; only the one
// that finds no other holder may clear the folder, at start (what crashed or killed
// runs left) and at exit.

#include <QString>

namespace qlx {

class TTmpFolderUse {
public:
    explicit TTmpFolderUse(QString tmpDir);
    ~TTmpFolderUse();
    TTmpFolderUse(const TTmpFolderUse&) = delete;
    TTmpFolderUse& operator=(const TTmpFolderUse&) = delete;

    // Joins the users of the folder and makes sure it exists. With clearLeftovers and
    // no other user, everything in it is removed first. False when no lock could be
    // had (the folder is then used all the same).
    bool Join(bool clearLeftovers);
    // Lets go of the lock; the folder stays.
    void Leave();
    bool Joined() const { return m_fd >= 0; }

    // True when a running instance other than the caller's own lock holds the folder.
    static bool InUse(const QString& tmpDir);
    static QString LockPath(const QString& tmpDir);

private:
    QString m_tmpDir;
    int m_fd = -1;
};

} // namespace qlx
