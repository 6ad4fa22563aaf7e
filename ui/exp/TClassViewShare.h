// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// "分享到课堂": the experiment window's share of its run with the pupils' browsers.
// It starts and stops the class view's server, shows the code window, counts the
// devices in the status bar, and hands the server what changed on the current sheet
// as often as the server sends (ten times a second, less for a large class): the
// charts' new points, the table's new rows, the state. While nobody follows, or
// nothing changed, it hands over nothing. Main thread only; the server joins the
// updates, encodes and sends on its own thread.

#include "TClassViewServerProxy.h"
#include "TfClassViewCode.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <unordered_map>

class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;

namespace qlx {

class TFGridViewForm;
class TFrame2DChart;
class TRtSeries;
class TViewData;
class TWorkBook;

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
    // Starts on the given addresses, as text (the program passes the computer's
    // private ones and the loopback), and shows the code window; false when none could
    // be bound.
    bool Start(const QStringList& addresses, quint16 port);
    void Stop();
    // The action: stops a running share, else starts one on this computer's addresses.
    void Toggle();

    struct TRunFlags {
        bool Running = false;
        bool Paused = false;
        bool Ended = false;
    };
    // Where the share reads the run's state at each look while it runs.
    void SetRunState(std::function<TRunFlags()> state) { m_runState = std::move(state); }
    // One look at the run (the share's timer calls it; tests call it directly).
    void Refresh();

    TClassViewServerProxy& Server() { return m_server; }
    // Download's tables written since the share was made, and how many of them on
    // the main thread.
    int TableBuilds() const { return m_tableBuilds.load(); }
    int TableBuildsOnMainThread() const { return m_tableBuildsOnMain.load(); }
    TfClassViewCode* CodeWindow() const { return m_code; }
    QString ShownAddress() const { return m_address; }

Q_SIGNALS:
    void RunningChanged(bool running);

private:
    // What of a chart's line the server was handed.
    struct TSentLine {
        QPointer<TRtSeries> Series;
        quint64 Id = 0;
        // Points of the series handed over, and list entries (pauses included).
        int Points = 0;
        qsizetype Entries = 0;
        // Pauses before Points, smoothings, and the last point handed over: any of
        // them changing means the line was edited and goes again whole.
        std::size_t Breaks = 0;
        int Smoothings = 0;
        QPointF Last;
    };

    void viewersChanged(int count);
    TFGridViewForm* table();
    QWidget* sheet();
    // `clockRunning`: the run's clock goes on (recording, not paused).
    void publish(TClassRunState state, bool clockRunning);
    // Takes the table's rows added since the last look; true when there were any.
    bool takeNewRows(TFGridViewForm* grid, TClassViewFrame& frame);
    // Once the ended run's rows have settled, writes Download's table on a thread of
    // its own, once, and offers it when written.
    void offerTable(TFGridViewForm* grid);
    void dropTableBuild();
    // The charts of the current sheet; true when a line gained points or went again.
    bool takeCharts(TClassViewFrame& frame);
    void forgetSent();

    QWidget& m_window;
    std::function<TRunFlags()> m_runState;
    QTimer* m_timer = nullptr;
    // What the server was started with: the looks follow its update interval.
    TClassViewSettings m_options;
    QPointer<QStatusBar> m_statusBar;
    QLabel* m_count = nullptr;
    QPointer<TfClassViewCode> m_code;
    TClassViewServerProxy m_server;
    QString m_address;
    QElapsedTimer m_runClock;
    double m_elapsed = 0;
    TClassRunState m_state = TClassRunState::Waiting;
    bool m_tableSent = false;
    std::future<QByteArray> m_tableBuild;
    // Looks since the run ended, and whether the last one found new rows.
    int m_endedLooks = 0;
    bool m_rowsArrived = false;
    std::atomic<int> m_tableBuilds{0};
    std::atomic<int> m_tableBuildsOnMain{0};
    QPointer<TFGridViewForm> m_grid;
    int m_gridLooks = 0;
    QPointer<QTabWidget> m_pages;
    // The table's rows, read on from where the last look stopped.
    std::unique_ptr<TViewData> m_rows;
    TWorkBook* m_rowsBook = nullptr;
    QStringList m_rowKeys;
    QStringList m_header;
    QList<QStringList> m_tail;
    QList<TClassViewMeter> m_meters;
    // The current sheet's charts in reading order, as last searched for.
    QList<QPointer<TFrame2DChart>> m_charts;
    QPointer<QWidget> m_chartsPage;
    int m_chartLooks = 0;
    // The charts' lines handed over, by series.
    std::unordered_map<const TRtSeries*, TSentLine> m_lines;
    quint64 m_nextLineId = 1;
    // What the last update said, to hand over nothing when nothing changed.
    TClassViewFrame m_lastShape;
    bool m_published = false;
};

} // namespace qlx
