// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TClassViewFrame.h"
#include "TClassViewServer.h"
#include "TRequestRouter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <mutex>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace qlx {

// Between the main thread and the serving thread. Leaf lock: nothing else is taken
// while it is held, and it is held only to copy.
struct TClassViewShared {
    std::mutex Lock;
    // Updates not yet taken by the serving thread, oldest first; each holds only
    // the points its lines gained since the one before.
    QList<TClassViewFrame> Updates;
    quint64 Version = 0;
    QByteArray Table;
    // A Wake() is on its way to the serving thread: the updates published until it
    // runs need no other.
    std::atomic<bool> WakeQueued{false};
};

// The serving thread's object: every socket, timer and encoding of the class view.
// Created and destroyed by TClassViewServer; lives on its thread.
class TClassViewWorker : public QObject {
    Q_OBJECT

public:
    TClassViewWorker(TClassViewOptions options, TShareCode code, std::shared_ptr<TClassViewShared> shared,
                     std::atomic<int>* viewerCount);
    ~TClassViewWorker() override;

    // On the serving thread. The port bound and the addresses, empty when none.
    Q_INVOKABLE void Listen();
    Q_INVOKABLE void Close();
    // On the serving thread, after Publish(): sends what was published at once, unless
    // the last update went out less than an interval ago (the update timer brings it
    // then), and starts the timer if it was stopped.
    Q_INVOKABLE void Wake();

    quint16 Port() const { return m_port; }
    QList<QHostAddress> Bound() const { return m_bound; }
    TClassViewStats Stats() const;

    // An unmasked, unfragmented text message as a server sends it: its header, then `payload`.
    static QByteArray TextMessage(const QByteArray& payload);

Q_SIGNALS:
    void ViewersChanged(int count);

private:
    struct TPending {
        QTimer* Deadline = nullptr;
        bool Answered = false;
        bool WriteShut = false;
    };
    struct TViewer {
        // The connection under the WebSocket, which the shared frames are written to.
        QPointer<QTcpSocket> Wire;
        int Width = kDefaultWidth;
        // The update it was last sent (0: none), whole or as changes.
        quint64 Sent = 0;
        QElapsedTimer LastProgress;
        QElapsedTimer LastPong;
        // A ping is owed: it goes with the next frame rather than as a write of its own.
        bool PingDue = false;
        int Junk = 0;
    };

    void accept(QTcpServer* server);
    void readRequest(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const TRoute& route);
    void send(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body, bool headOnly,
              const QByteArray& extraHeaders = {});
    void forget(QTcpSocket* socket);
    void upgrade(QTcpSocket* socket);
    void viewerJoined();
    // The connection handed to the handshake that became `socket`; null if none is known.
    QTcpSocket* wireOf(QWebSocket* socket);
    void dropViewer(QWebSocket* socket);
    void tick();
    // Makes m_frame the newest update, whose lines kept `unchanged` of their points by id.
    void advance(const QHash<quint64, qsizetype>& unchanged);
    // Stops the update timer until the next Publish().
    void sleep();
    void ping();
    // The message that brings `viewer` to the newest update: the changes since the one
    // it has, or the whole of it.
    const QByteArray& messageFor(const TViewer& viewer, bool& whole);
    // Brings the lines' summaries up to m_frame; `unchanged` holds, by line id, how
    // many of a line's points the updates just joined left as they were.
    void summarize(const QHash<quint64, qsizetype>& unchanged);
    void announceViewers();
    // Keeps the frames of the widths the viewers follow at, and no others.
    void keepFollowedWidths();

    TClassViewOptions m_options;
    TShareCode m_code;
    std::shared_ptr<TClassViewShared> m_shared;
    std::atomic<int>* m_viewerCount;
    quint16 m_port = 0;
    QList<QHostAddress> m_bound;
    QList<QTcpServer*> m_servers;
    QWebSocketServer* m_sockets = nullptr;
    QTimer* m_tick = nullptr;
    QTimer* m_ping = nullptr;
    // The time between two updates for as many viewers as follow now.
    int m_interval = 0;
    // When the last update went out, and how many looks in a row found nothing to do.
    QElapsedTimer m_lastSent;
    int m_idleTicks = 0;
    // A viewer was held back at the last update and waits to catch up.
    bool m_behind = false;
    // m_frame's clock moved past the last update's, and nothing else did.
    bool m_clockHeld = false;
    QElapsedTimer m_lastAdvance;
    QByteArray m_page;
    QByteArray m_script;
    QByteArray m_style;
    // HTTP connections in the order they came, oldest first.
    QList<QTcpSocket*> m_order;
    QHash<QTcpSocket*, TPending> m_pending;
    // Sockets handed to the WebSocket handshake, with when.
    struct TUpgrading {
        QElapsedTimer Since;
        QPointer<QTcpSocket> Socket;
    };
    QHash<QTcpSocket*, TUpgrading> m_upgrading;
    QHash<QWebSocket*, TViewer> m_viewers;
    // The run as the updates up to m_version built it; m_update counts the times it
    // changed, which number the frames the viewers are sent.
    quint64 m_version = 0;
    quint64 m_update = 0;
    TClassViewFrame m_frame;
    // What the viewers of each width (rounded up to 100 pixels) were shown, kept while
    // any follow at that width, and its messages for the newest update, whole and as
    // changes, each made when first needed and ready for the wire.
    struct TWidthFrames {
        explicit TWidthFrames(int width)
            : Encoder(width)
        { }
        TFrameEncoder Encoder;
        quint64 Update = 0;
        quint64 Previous = 0;
        QByteArray Whole;
        QByteArray Changes;
    };
    QHash<int, TWidthFrames> m_widths;
    QHash<quint64, TLineSummary> m_summaries;
    mutable std::mutex m_statsLock; // leaf lock
    TClassViewStats m_stats;
};

} // namespace qlx
