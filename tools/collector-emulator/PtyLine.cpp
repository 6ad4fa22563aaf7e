// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PtyLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace qlx::emu {

namespace {

bool Every(std::uint64_t count, int n)
{
    return n > 0 && count % static_cast<std::uint64_t>(n) == 0;
}

// Junk that looks like the start of a frame: null bytes, a sync pair with a length
// and stray sync bytes. The program's decoder must skip it without losing the
// frame that follows.
constexpr std::uint8_t kJunk[] = {0x00, 0x00, 0xA5, 0x5A, 0x40, 0x00, 0xA5, 0xFF, 0x5A, 0x00};

} // namespace

TPtyLine::TPtyLine(const TFaults& faults)
    : m_faults(faults)
{ }

TPtyLine::~TPtyLine()
{
    Close();
}

bool TPtyLine::Open(std::string* error)
{
    auto fail = [&](const char* what) {
        *error = std::string(what) + ": " + std::generic_category().message(errno);
        Close();
        return false;
    };
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return fail("posix_openpt");
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail("grantpt/unlockpt");
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return fail("ptsname");
    m_path = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return fail("open slave");
    // Raw before anyone can see the path: a later switch with a flush would throw
    // away bytes the program already sent.
    termios tio{};
    if (::tcgetattr(m_slave, &tio) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(m_slave, TCSANOW, &tio) != 0)
        return fail("tcsetattr");
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl");
    return true;
}

void TPtyLine::Close()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
    // What the other end never took goes with the line.
    m_out.clear();
    m_outStart = 0;
    m_decoder.Reset();
}

void TPtyLine::SendNoise(std::size_t bytes)
{
    static std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < bytes; ++i)
        m_out.push_back(static_cast<std::uint8_t>(byte(random)));
}

void TPtyLine::Send(const TReport& report, TReportKind kind)
{
    std::vector<std::uint8_t> frame = EncodeFrame(report.data(), report.size());
    std::vector<std::uint8_t> junk;
    if (kind == TReportKind::Data) {
        const std::uint64_t k = ++m_dataCount;
        if (Every(k, m_faults.junkEvery))
            junk.assign(std::begin(kJunk), std::end(kJunk));
        // Each fault keeps its own period. One report carries one fault, so a fault
        // whose turn falls on a report another one already took waits for the next.
        m_dropDue = m_dropDue || Every(k, m_faults.dropReportEvery);
        m_garbleDue = m_garbleDue || Every(k, m_faults.garbleReportEvery);
        m_dropByteDue = m_dropByteDue || Every(k, m_faults.dropByteEvery);
        if (m_dropDue) {
            m_dropDue = false;
            ++m_faulted;
            frame.clear();
        } else if (m_garbleDue) {
            m_garbleDue = false;
            ++m_faulted;
            frame[3 + 20] ^= 0x5A;
        } else if (m_dropByteDue) {
            m_dropByteDue = false;
            ++m_faulted;
            frame.erase(frame.begin() + 3 + 32);
        }
    }
    if (Backlog() + junk.size() + frame.size() > kMaxBacklog) {
        // Nobody reads the terminal: like the collector's own buffer, drop.
        if (m_overflowed++ == 0)
            std::fprintf(stderr, "collector-emulator: nobody reads the terminal, dropping reports\n");
        return;
    }
    m_out.insert(m_out.end(), junk.begin(), junk.end());
    m_out.insert(m_out.end(), frame.begin(), frame.end());
}

void TPtyLine::Flush()
{
    while (m_master >= 0 && m_outStart < m_out.size()) {
        const ssize_t n = ::write(m_master, m_out.data() + m_outStart, m_out.size() - m_outStart);
        if (n > 0) {
            m_outStart += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: the terminal is full, try again when it drains
    }
    if (m_outStart == m_out.size()) {
        m_out.clear();
        m_outStart = 0;
    } else if (m_outStart > 64 * 1024 && m_outStart > m_out.size() / 2) {
        m_out.erase(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(m_outStart));
        m_outStart = 0;
    }
}

void TPtyLine::ReadCommands(const std::function<void(const std::uint8_t*, std::size_t)>& sink)
{
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            m_decoder.Feed(buffer, static_cast<std::size_t>(n), sink);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}

} // namespace qlx::emu
