// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A later start of QLX with a file hands the file to the running instance instead
// of being refused. The instance that owns the single-instance lock listens on a
// local socket next to the lock, in the user's private runtime folder. A message is
// one line: the absolute path of an existing experiment package or stored run, in
// UTF-8. The listener checks each message as it would any outside input (anything
// the user runs could write there) and answers "1" when it takes the file, "0" when
// it refuses it. Main thread only.
//
// Anything of the user's can also open connections and say nothing: only a few are
// kept open at a time, each for a few seconds, and a listener whose socket file went
// (removed by anything of the user's) listens again.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

namespace qlx {

class TLocalConnection;
class TLocalListener;

class TFileHandOver : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxMessageBytes = 4096;
    // Connections kept open at once; a new one pushes out the oldest still unanswered.
    static constexpr int kMaxConnections = 4;
    // How often the listener checks that it still listens.
    static constexpr int kWatchMs = 500;

    explicit TFileHandOver(QString channelPath, QObject* parent = nullptr);
    ~TFileHandOver() override;

    // Starts listening. Only the owner of the instance lock calls this, so a socket
    // file already there was left by a crashed owner and is replaced (one that still
    // answers is not taken over: it is listened on again once it has gone).
    bool Listen();
    // Where taken files go. Files taken before a receiver is set wait for it (a second
    // start may come while this one still builds its windows).
    void SetReceiver(std::function<void(const QString&)> receiver);

    // The sending side: true when the running instance took the file.
    static bool Send(const QString& channelPath, const QString& file, int timeoutMs);

    // The argument as the absolute path of an existing package (".vkp") or stored run
    // (".zqv"), or empty when it is neither.
    static QString OpenableFile(const QString& argument);

private:
    void accept(int fd);
    void keepListening();
    void makeRoom();
    void readMessage(TLocalConnection* connection);
    void deliver(const QString& path);

    QString m_channelPath;
    TLocalListener* m_server = nullptr;
    QTimer* m_watch = nullptr;
    // Open connections, oldest first.
    QList<QPointer<TLocalConnection>> m_open;
    std::function<void(const QString&)> m_receiver;
    QStringList m_waiting;
};

} // namespace qlx
