// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PortlinkHarness.h"

#include "TestSupport.h"

#include <QByteArray>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qlxtest {

// When loading fails every pointer stays null, so Bound() is false and LoadError() tells why.
PortlinkFamily::PortlinkFamily(const QString& prefix)
    : m_library(binDir() + QStringLiteral("/libPortlink.so"))
{
    if (!m_library.load())
        return;
    auto bind = [&](const char* name) {
        // The exported name is prefix plus function, e.g. "Serial" and "OpenDevice" give
        // "SerialOpenDevice".
        return m_library.resolve((prefix + QLatin1String(name)).toLatin1().constData());
    };
    Open = reinterpret_cast<PortlinkOpenDevice>(bind("OpenDevice"));
    Close = reinterpret_cast<PortlinkCloseDevice>(bind("CloseDevice"));
    Read = reinterpret_cast<PortlinkReadData>(bind("ReadData"));
    Write = reinterpret_cast<PortlinkWriteData>(bind("WriteData"));
    Query = reinterpret_cast<PortlinkQueryBufUpload>(bind("QueryBufUpload"));
    LineLost = reinterpret_cast<PortlinkLineLost>(bind("LineLost"));
}

bool PortlinkFamily::Bound() const
{
    // LineLost is not required.
    return Open && Close && Read && Write && Query;
}

bool PortlinkFamily::Send(const char* hexText)
{
    // "0201" gives two bytes, 0x02 and 0x01. Device 0 is written, and a nonzero return counts as
    // sent.
    const QByteArray bytes = QByteArray::fromHex(hexText);
    std::int32_t length = static_cast<std::int32_t>(bytes.size());
    return Write(0, bytes.constData(), &length) != 0;
}

std::vector<Report> PortlinkFamily::ReadReports(std::size_t count, std::chrono::seconds limit)
{
    std::vector<Report> out;
    const auto deadline = std::chrono::steady_clock::now() + Patient(limit);
    // May return fewer than `count` when the deadline passes first.
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
        // Nothing queued: waits 1 ms rather than spinning.
        if (Query(0) <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        Report r{};
        std::int32_t length = 64;
        // Each read asks for 64 bytes into a zeroed report. A failed read adds nothing and the
        // loop tries again.
        if (Read(0, r.data(), &length))
            out.push_back(r);
    }
    return out;
}

std::vector<Report> PortlinkFamily::Drain()
{
    std::vector<Report> out;
    // Never waits: stops when the queue is empty or at the first failed read.
    while (Query(0) > 0) {
        Report r{};
        std::int32_t length = 64;
        if (!Read(0, r.data(), &length))
            break;
        out.push_back(r);
    }
    return out;
}

Emulator::~Emulator()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // Asks the child to end first. If it has not ended in time, it is killed and reaped so no
        // zombie is left.
        if (!WaitForExit(std::chrono::seconds(5))) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    if (m_stdout >= 0)
        ::close(m_stdout);
}

bool Emulator::Start(const QStringList& arguments)
{
    // Started again once the last one has ended: nothing of it is kept.
    if (m_pid > 0)
        return false;
    // Clears everything from an earlier run: its pipe, unread output, events and path.
    if (m_stdout >= 0)
        ::close(m_stdout);
    m_stdout = -1;
    m_pending.clear();
    m_events.clear();
    m_path.clear();
    int out[2];
    // O_CLOEXEC keeps these ends out of other programs started later. dup2 gives the child's
    // standard output a descriptor without the flag, so the emulator still inherits it.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return false;
    // Everything the child needs is prepared before the fork.
    const QByteArray program = (binDir() + QStringLiteral("/collector-emulator")).toLocal8Bit();
    std::vector<QByteArray> args{program};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    // argv points into the buffers of `args`, so `args` must outlive execv. The list ends with the
    // null execv needs.
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    m_pid = pid;
    m_stdout = out[0];
    // An empty path, from a timeout or early exit, makes Start fail. m_pid stays set, so the
    // destructor still ends the child.
    m_path = ReadLine(std::chrono::steady_clock::now() + Patient(std::chrono::seconds(20)));
    return !m_path.isEmpty();
}

QString Emulator::ReadLine(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // A complete line already buffered is returned without reading. A partial line stays in
        // m_pending until its newline arrives.
        const qsizetype newline = m_pending.indexOf('\n');
        if (newline >= 0) {
            const QString line = QString::fromLocal8Bit(m_pending.left(newline)).trimmed();
            m_pending.remove(0, newline + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_stdout < 0)
            return QString();
        pollfd p{m_stdout, POLLIN, 0};
        // A timeout or interrupted poll loops back, where the remaining time is checked again.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
        if (n <= 0)
            return QString(); // the emulator ended
        m_pending.append(buffer, n);
    }
}

QString Emulator::WaitForEvent(const QString& prefix, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + Patient(limit);
    for (;;) {
        const QString line = ReadLine(deadline);
        // Skipped lines are dropped, not kept for Events(). An empty line, whether a timeout, the
        // end of output or a blank line, ends the wait.
        if (line.isEmpty() || line.startsWith(prefix))
            return line;
    }
}

QStringList Emulator::Events()
{
    if (m_stdout >= 0) {
        pollfd p{m_stdout, POLLIN, 0};
        // A zero timeout only takes what is already in the pipe.
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_pending.append(buffer, n);
        }
    }
    for (qsizetype newline = m_pending.indexOf('\n'); newline >= 0; newline = m_pending.indexOf('\n')) {
        m_events << QString::fromLocal8Bit(m_pending.left(newline)).trimmed();
        m_pending.remove(0, newline + 1);
    }
    // m_events is cleared only by Start, so each call returns every line since then.
    return m_events;
}

bool Emulator::WaitForExit(std::chrono::seconds limit)
{
    if (m_pid <= 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + Patient(limit);
    while (std::chrono::steady_clock::now() < deadline) {
        // Reaped: m_pid goes to -1, so Running() is false and the destructor sends nothing.
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool Emulator::Signal(int signal)
{
    // Also false when kill itself fails.
    return m_pid > 0 && ::kill(m_pid, signal) == 0;
}

void Emulator::Kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

long long EventValue(const QString& event, const QString& key)
{
    // "stopped samples=120 packets=4" with key "packets" gives 4. A missing key gives -1, and text
    // that is not a number gives 0.
    for (const QString& part : event.split(QLatin1Char(' '))) {
        if (part.startsWith(key + QLatin1Char('=')))
            return part.mid(key.size() + 1).toLongLong();
    }
    return -1;
}

} // namespace qlxtest
