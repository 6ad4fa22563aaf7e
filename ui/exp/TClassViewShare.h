// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// "分享到课堂": the experiment window's share of its run with the pupils' browsers.
// It starts and stops the class view's server, shows the code window, counts the
// devices in the status bar, and hands the server a copy of what the table shows a
// few times a second. Main thread only; the server copies what it is given and does
// its encoding and sending on its own thread.

#include "TfClassViewCode.h"
#include "classview/TClassViewServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <functional>

class QLabel;
class QStatusBar;
class QTimer;

namespace qlx {

class TFGridViewForm;

class TClassViewShare : public QObject {
    Q_OBJECT
public:
    // The status bar may be null (no count shown); the window is searched for the
    // table whose rows are shared.
    TClassViewShare(QWidget& window, QStatusBar* statusBar);
    ~TClassViewShare() override;

    // The port kept in the user's setup.ini ([ClassView] Port), 8390 by default.
    static quint16 SavedPort();
    static void SavePort(quint16 port);

    bool Running() const { return m_server.IsRunning(); }
    // Starts on the given addresses (the program passes the computer's private ones
    // and the loopback) and shows the code window; false when none could be bound.
    bool Start(const QList<QHostAddress>& addresses, quint16 port);
    void Stop();
    // The action: stops a running share, else starts one on this computer's addresses.
    void Toggle();

    struct TRunFlags {
        bool Running = false;
        bool Paused = false;
        bool Ended = false;
    };
    // Where the share reads the run's state, ten times a second while it runs.
    void SetRunState(std::function<TRunFlags()> state) { m_runState = std::move(state); }
    // One look at the run (the share's timer calls it; tests call it directly).
    void Refresh();

    TClassViewServer& Server() { return m_server; }
    TfClassViewCode* CodeWindow() const { return m_code; }
    QString ShownAddress() const { return m_address; }

Q_SIGNALS:
    void RunningChanged(bool running);

private:
    void viewersChanged(int count);
    TFGridViewForm* table() const;
    void publish(TClassRunState state);

    QWidget& m_window;
    std::function<TRunFlags()> m_runState;
    QTimer* m_timer = nullptr;
    QPointer<QStatusBar> m_statusBar;
    QLabel* m_count = nullptr;
    QPointer<TfClassViewCode> m_code;
    TClassViewServer m_server;
    QString m_address;
    QElapsedTimer m_runClock;
    double m_elapsed = 0;
    TClassRunState m_state = TClassRunState::Waiting;
    int m_ticks = 0;
    bool m_tableSent = false;
    QByteArray m_lastTable;
};

} // namespace qlx
