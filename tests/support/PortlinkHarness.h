// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "portlink/PortlinkApi.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <vector>

namespace qlxtest {

using Report = std::array<std::uint8_t, 64>;

// One family of libPortlink.so bound by name, the way the programs bind it.
class PortlinkFamily {
public:
    // prefix: "Serial" or "CH375".
    explicit PortlinkFamily(const QString& prefix);
    bool Bound() const;
    QString LoadError() const { return m_library.errorString(); }

    PortlinkOpenDevice Open = nullptr;
    PortlinkCloseDevice Close = nullptr;
    PortlinkReadData Read = nullptr;
    PortlinkWriteData Write = nullptr;
    PortlinkQueryBufUpload Query = nullptr;
    PortlinkLineLost LineLost = nullptr;

    // Sends the bytes of a hexadecimal command text ("0201" -> 02 01).
    bool Send(const char* hexText);
    // Reads count single reports, waiting (bounded) for them to arrive.
    std::vector<Report> ReadReports(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20));
    // Reads everything queued now, one report at a time.
    std::vector<Report> Drain();

private:
    QLibrary m_library;
};

// The collector emulator as a child process. Started with fork and exec rather
// than QProcess: Qt starts children through a clone call that ThreadSanitizer does
// not see, after which it stops tracking this process's locks and reports races
// that are none. Its standard error (the commands it received) goes to ours.
class Emulator {
public:
    Emulator() = default;
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
    ~Emulator();
    // Starts it and reads its terminal's path from the first line. Once it has
    // ended, the same object can start a new one.
    bool Start(const QStringList& arguments);
    const QString& Path() const { return m_path; }
    // The next event line that starts with prefix (earlier lines are skipped).
    QString WaitForEvent(const QString& prefix, std::chrono::seconds limit = std::chrono::seconds(20));
    bool WaitForExit(std::chrono::seconds limit = std::chrono::seconds(20));
    // Sends a signal (SIGUSR1 pulls the line, SIGUSR2 garbles and pulls it; see the
    // emulator's help); false when it is not running.
    bool Signal(int signal);
    // Ends it at once, as a crash would: nothing of its own clean-up runs.
    void Kill();
    bool Running() const { return m_pid > 0; }
    int Pid() const { return m_pid; }
    // Every event line that has arrived so far and was not taken by WaitForEvent,
    // without waiting.
    QStringList Events();

private:
    // One line of standard output, or an empty text when none came in time.
    QString ReadLine(std::chrono::steady_clock::time_point deadline);

    int m_pid = -1;
    int m_stdout = -1;
    QByteArray m_pending;
    QString m_path;
    QStringList m_events;
};

// The fields of a stop event: "stopped samples=N packets=P faulted=F".
long long EventValue(const QString& event, const QString& key);

} // namespace qlxtest
