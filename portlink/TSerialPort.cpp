// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSerialPort.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace qlx {

namespace {

// Ports are opened and read on more than one thread: strerror's shared buffer is not
// safe there, the GNU strerror_r is.
std::string ErrnoText(const char* what)
{
    // errno is saved first because building the message may change it; the GNU strerror_r may
    // return a static string instead of filling buffer, so its return value is what gets used.
    const int error = errno;
    std::array<char, 256> buffer{};
    return std::string(what) + ": " + strerror_r(error, buffer.data(), buffer.size());
}

} // namespace

bool SerialSpeedFor(int baud, unsigned* speed)
{
    struct Rate {
        int baud;
        speed_t constant;
    };
    static constexpr Rate kRates[] = {
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {3000000, B3000000}, {4000000, B4000000},
    };
    // Linear lookup: 921600 gives B921600, while an unlisted rate such as 250000 returns false and
    // leaves speed untouched.
    for (const Rate& r : kRates) {
        if (r.baud == baud) {
            *speed = r.constant;
            return true;
        }
    }
    return false;
}

std::shared_ptr<TSerialPort> TSerialPort::Open(const std::string& path, int baud, std::string* error)
{
    // Builds the error as the path, a colon and the reason, e.g. "/dev/ttyUSB0: in use by another
    // program", and closes fd when one was already opened.
    auto fail = [&](const std::string& why, int fd) -> std::shared_ptr<TSerialPort> {
        if (error)
            *error = path + ": " + why;
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    };
    if (path.empty())
        return fail("no serial port configured", -1);
    unsigned speed = 0;
    if (!SerialSpeedFor(baud, &speed))
        return fail("unsupported baud rate " + std::to_string(baud), -1);

    // Non-blocking so that a port waiting for carrier cannot hang the caller.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(ErrnoText("open"), -1);
    // Two readers on one line would each get half of every report: the experiment
    // program releases the port before the read-out tool takes it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno == EWOULDBLOCK ? std::string("in use by another program") : ErrnoText("flock"), fd);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return fail(ErrnoText("not a serial port"), fd);
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver; clearing hardware
    // flow control, two stop bits and parity on top of cfmakeraw's eight data bits leaves 8N1.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB | PARENB);
    // Software flow control is off because payload bytes may equal the XON or XOFF characters.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at 0 a read returns whatever is buffered at once; the reader does its
    // waiting in poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, static_cast<speed_t>(speed));
    ::cfsetospeed(&tio, static_cast<speed_t>(speed));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail(ErrnoText("tcsetattr"), fd);
    // Whatever waited on the line belongs to an earlier session.
    ::tcflush(fd, TCIOFLUSH);

    // The eventfd lets Close wake the reader out of its poll, which has no timeout.
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return fail(ErrnoText("eventfd"), fd);

    // Built with new because the constructor is private. The thread starts only once the port is
    // fully built, and the destructor's Close joins it, so the raw pointer never outlives the
    // object.
    std::shared_ptr<TSerialPort> port(new TSerialPort(fd, wakeFd));
    port->m_reader = std::thread([raw = port.get()] { raw->ReadLoop(); });
    return port;
}

TSerialPort::TSerialPort(int fd, int wakeFd)
    : m_fd(fd)
    , m_wakeFd(wakeFd)
{ }

TSerialPort::~TSerialPort()
{
    Close();
}

void TSerialPort::ReadLoop()
{
    std::uint8_t buffer[4096];
    // Only 64-byte payloads are reports; whole frames of any other length are counted and dropped.
    // A full queue counts its own drops, so Push's result is ignored.
    const auto sink = [this](const std::uint8_t* payload, std::size_t size) {
        if (size != 64) {
            m_wrongLength.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        m_queue.Push(payload);
    };
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_lost = true;
            return;
        }
        // The wake fd is checked before the data, so Close ends the loop even while bytes keep
        // arriving.
        if (fds[1].revents != 0)
            return; // Close() asked us to stop
        if (fds[0].revents & POLLIN) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                m_decoder.Feed(buffer, static_cast<std::size_t>(got), sink);
                // The decoder's counters are copied into atomics after each batch so Stats can
                // read them from other threads; each is stored on its own, so one snapshot may mix
                // two batches.
                m_frames.store(m_decoder.Frames(), std::memory_order_relaxed);
                m_droppedBytes.store(m_decoder.DroppedBytes(), std::memory_order_relaxed);
                m_dropRuns.store(m_decoder.DropRuns(), std::memory_order_relaxed);
                continue;
            }
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            m_lost = true; // end of file or I/O error: the peer went away
            return;
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            m_lost = true;
            return;
        }
    }
}

bool TSerialPort::Write(const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0 || size > 60)
        return false;
    // Lock order is m_writeLock then m_closeLock; Close never holds both at once, so the two
    // cannot deadlock.
    std::lock_guard guard(m_writeLock);
    {
        std::lock_guard closeGuard(m_closeLock);
        if (m_closed)
            return false;
    }
    if (m_lost)
        return false;
    // A 60-byte command becomes a 65-byte frame.
    const std::vector<std::uint8_t> frame = EncodeFrame(bytes, size);
    std::size_t sent = 0;
    // The deadline covers the whole frame, not each write: partial writes and the waits after
    // EAGAIN share the one budget.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (sent < frame.size()) {
        const ssize_t n = ::write(m_fd, frame.data() + sent, frame.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd out{m_fd, POLLOUT, 0};
        ::poll(&out, 1, static_cast<int>(left.count()));
    }
    return true;
}

void TSerialPort::Close()
{
    {
        std::lock_guard guard(m_closeLock);
        if (m_closed)
            return;
        m_closed = true;
    }
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd counter makes it readable and wakes the reader's poll.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    // The reader is joined before the fd is closed, so it never polls a closed or reused
    // descriptor.
    if (m_reader.joinable())
        m_reader.join();
    m_queue.Close();
    // A writer holding the line finishes (at most its timeout) before the fd goes.
    std::lock_guard writeGuard(m_writeLock);
    ::close(m_fd);
    ::close(m_wakeFd);
    m_fd = -1;
    m_wakeFd = -1;
}

TSerialStats TSerialPort::Stats() const
{
    TSerialStats s;
    s.frames = m_frames.load();
    s.droppedBytes = m_droppedBytes.load();
    s.dropRuns = m_dropRuns.load();
    s.wrongLength = m_wrongLength.load();
    s.queueDropped = m_queue.Dropped();
    return s;
}

} // namespace qlx
