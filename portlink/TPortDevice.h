// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TReportQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace qlx {

// One opened collector, whatever carries its reports. A reader thread of the
// concrete device fills the queue; the entry points read from it.
class TPortDevice {
public:
    virtual ~TPortDevice() = default;
    TPortDevice(const TPortDevice&) = delete;
    TPortDevice& operator=(const TPortDevice&) = delete;

    // Sends one command (1..60 bytes) whole; false when it could not be sent in time.
    virtual bool Write(const std::uint8_t* bytes, std::size_t size) = 0;
    // Stops the reader, releases the device and closes the queue. Safe to repeat.
    virtual void Close() = 0;

    TReportQueue& Queue() { return m_queue; }
    // The line went away under the reader (cable pulled, peer closed). Reports that
    // arrived before stay readable; writes fail.
    bool Lost() const { return m_lost.load(); }

protected:
    TPortDevice() = default;

    TReportQueue m_queue;
    std::atomic<bool> m_lost{false};
};

} // namespace qlx
