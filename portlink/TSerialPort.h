// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SerialFrame.h"
#include "TPortDevice.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qlx {

struct TSerialStats {
    std::uint64_t frames = 0;       // whole frames decoded
    std::uint64_t droppedBytes = 0; // bytes thrown away while resynchronising
    std::uint64_t dropRuns = 0;     // losses of sync
    std::uint64_t wrongLength = 0;  // whole frames that were not 64-byte reports
    std::uint64_t queueDropped = 0; // reports lost because nobody read them in time
};

// The collector on a serial line (termios, raw mode). The reader thread decodes the
// line's frames (SerialFrame.h) and queues every 64-byte report.
class TSerialPort final : public TPortDevice {
public:
    // Opens and configures the port; nullptr with a reason in error when it cannot.
    // The port is locked against our other programs (flock) while it is open.
    static std::shared_ptr<TSerialPort> Open(const std::string& path, int baud, std::string* error);
    ~TSerialPort() override;

    bool Write(const std::uint8_t* bytes, std::size_t size) override;
    void Close() override;

    TSerialStats Stats() const;

    // How long a command may take to leave (the line may be held by flow control
    // of a peer that stopped reading).
    static constexpr int kWriteTimeoutMs = 1000;

private:
    TSerialPort(int fd, int wakeFd);
    void ReadLoop();

    int m_fd;
    int m_wakeFd;
    std::thread m_reader;
    std::mutex m_writeLock;
    std::mutex m_closeLock;
    bool m_closed = false;

    TSerialFrameDecoder m_decoder; // reader thread only
    std::atomic<std::uint64_t> m_frames{0};
    std::atomic<std::uint64_t> m_droppedBytes{0};
    std::atomic<std::uint64_t> m_dropRuns{0};
    std::atomic<std::uint64_t> m_wrongLength{0};
};

// The termios speed constant of a baud rate; false for a rate the system lacks.
bool SerialSpeedFor(int baud, unsigned* speed);

} // namespace qlx
