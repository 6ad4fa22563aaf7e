// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program as a teacher runs it, for the long checks against the collector
// emulator: the program's own start-up in a private user folder, the experiment
// window offscreen, its message boxes recorded, and the collector reached through the
// real transport library on a serial line whose name stays when the emulator is
// started again. The link's transport is counted on its way: data reports handed to
// the program, and reports left unread when the device is closed.

#include "engine/core/uMsgBox.h"
#include "tests/support/PortlinkHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qlx {
class TJournalKeeper;
class TfMainExp;
class TExpWindowParts;
} // namespace qlx

namespace qlxlive {

// What the transport handed over, counted in its entry points.
struct TTransportCount {
    std::atomic<long long> dataReports{0}; // data reports read by the program
    std::atomic<long long> leftAtClose{0}; // reports still queued when the device was closed
    void Reset()
    {
        dataReports = 0;
        leftAtClose = 0;
    }
};

class TLiveRig {
public:
    TLiveRig();
    ~TLiveRig();
    TLiveRig(const TLiveRig&) = delete;
    TLiveRig& operator=(const TLiveRig&) = delete;

    // Starts the emulator with these sensor options ("1:2" ...) and the program
    // against it, up to a set-up experiment window. False with a reason in Error().
    bool Start(const QStringList& sensors, const QStringList& extraEmulatorArgs = {});
    const QString& Error() const { return m_error; }

    // The emulator on the same serial name again, after it ended.
    bool RestartEmulator();
    qlxtest::Emulator& Emulator() { return m_emulator; }

    qlx::TfMainExp& Window() const { return *m_window; }
    qlx::TExpWindowParts& Parts() const;
    qlx::TRecordingMessageSink& Messages() { return m_sink; }
    // The texts shown to the user (questions left out).
    QStringList Told() const;
    TTransportCount& Transport();

    // Runs the event loop until done holds or ms have passed; false on the timeout.
    static bool PumpUntil(const std::function<bool()>& done, int ms);
    static void Pump(int ms);

    // One page with the sensor columns in a table, on a chart against time and on two
    // meters (the first two columns).
    bool ShowTableChartAndMeters();
    // Time mode with the limit row and the interval text of the window's lists.
    bool ChooseSampling(int limitRow, int intervalIndex);
    bool LinkUp() const;
    // Rows of each sensor column, in column order (all of them: the views show the
    // first 60000).
    std::vector<long long> SensorRows() const;
    // Waits until the rows have stopped changing (the data thread has taken the pool).
    std::vector<long long> SettledRows(int quietMs = 400, int limitMs = 10000) const;

    // The run journal kept as the program keeps it, in the rig's own folder.
    void KeepJournal();
    qlx::TJournalKeeper* Journal() const { return m_journal.get(); }

    // Resident memory of this process, bytes.
    static long long ResidentBytes();
    // Stops the run with the window's button and waits (up to limitMs) for the
    // emulator's report of it: the samples it sent, 0 without a report.
    long long StopRun(int limitMs = 20000);

private:
    bool fail(const QString& why);
    void countTransport();

    QString m_error;
    QTemporaryDir m_data;
    QString m_port;
    QStringList m_emulatorArgs;
    qlxtest::Emulator m_emulator;
    // Questions are answered no (the one whether to save before a new run too).
    qlx::TRecordingMessageSink m_sink{false};
    std::unique_ptr<qlx::TfMainExp> m_window;
    std::unique_ptr<qlx::TJournalKeeper> m_journal;
    bool m_objects = false;
};

// The tools run offscreen unless a platform was chosen: call before the application
// object exists.
void UseOffscreenUnlessSet();

// The program's own event loop, as it runs for a user, until `clock` reads `dueMs`.
void RunEventLoopUntil(const QElapsedTimer& clock, qint64 dueMs);
// The processor time of this process so far (user and system), seconds.
double ProcessCpuSeconds();
double Mib(long long bytes);

// The tools' options are whole numbers with defaults: "--name n".
struct TNumberOption {
    QString name;
    QString help;
    int fallback;
};
// Parses the command line (answering --help); the values in the options' order.
std::vector<int> ParseNumberOptions(const QCoreApplication& app, const QString& description,
                                    const std::vector<TNumberOption>& options);

// The application with its event handlers timed: how long the event loop was busy
// with the program's own work, and its longest single handler.
class TMeasuredApplication : public QApplication {
public:
    TMeasuredApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Nanoseconds spent in (outermost) handlers so far.
    std::int64_t BusyNs() const { return m_busyNs; }
    // The longest handler since the last call, in ms, and what it handled; starts again.
    std::pair<double, QString> TakeLongestEvent();

private:
    int m_depth = 0;
    std::int64_t m_busyNs = 0;
    std::int64_t m_longestNs = 0;
    QString m_longestWhat;
};

// The lateness of a 10 ms timer on the main thread: how long the event loop was kept
// from it. A loop asleep in its wait while the machine is late to wake it (a busy or
// virtual machine) is late without any work of the program's; the program's own part
// of a stall is the time its handlers ran within it.
class TStallMeter {
public:
    explicit TStallMeter(const TMeasuredApplication& app, int intervalMs = 10);
    ~TStallMeter();

    struct TStalls {
        double longestMs = 0; // the longest lateness
        double ownMs = 0;     // the longest time handlers ran within one
    };
    // Since the last call; starts again.
    TStalls Take();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qlxlive
