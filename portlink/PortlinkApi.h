// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Entry points of the transport library libPortlink.so, shared by the library and
// the two programs that bind them by name at run time. Two families carry the
// collector's 64-byte reports: "CH375..." over USB and "Serial..." over a serial
// line. All arguments are 32-bit; the device index is 0 unless a caller says
// otherwise.
//
// Each family serves one collector at a time. Behind ReadData and QueryBufUpload a
// reader thread queues the reports as they arrive, whole and in order (at most
// 32768 of them, 41 s at the fastest interval; reports beyond that are dropped and
// counted). The serial line carries reports and commands in frames that survive
// lost or corrupted bytes (SerialFrame.h); the port comes from [Portlink]
// SerialPort of the user's setup.ini, overridden by PORTLINK_SERIAL_PORT
// (PortlinkSettings.h). No call blocks for longer than kPortlinkReadWaitMs (reads)
// or one second (writes); every call on a device that is not open fails.

#include <cstdint>

extern "C" {

// A handle > 0, or kPortlinkOpenFailed. No other value is ever returned, so a caller
// may treat any value <= 0 as failure. USB opens the index-th collector found (0 =
// the first); the serial family has one port whatever the index. Opening a family
// whose device is already open closes it and opens it afresh.
using PortlinkOpenDevice = std::int32_t (*)(std::int32_t index);
// Closes the family's device, whatever the index: the experiment program passes 1
// when it releases the serial port for the read-out tool and at exit.
using PortlinkCloseDevice = void (*)(std::int32_t index);
// Reads *length bytes (a whole number of 64-byte reports) into buffer; true on success.
// When fewer reports are queued it waits up to kPortlinkReadWaitMs for the rest and
// then fails, taking nothing. *length becomes the bytes delivered (0 on failure).
using PortlinkReadData = bool (*)(std::int32_t index, void* buffer, std::int32_t* length);
// Writes *length bytes (0..60) of one command; non-zero on success. Zero bytes succeed
// and send nothing (on an open device). More than 60 bytes fail.
using PortlinkWriteData = std::int32_t (*)(std::int32_t index, const void* bytes, std::int32_t* length);
// Number of whole 64-byte reports waiting to be read; 0 or less means none (-1: no
// device open). Reports that arrived before a cable was pulled stay readable.
using PortlinkQueryBufUpload = std::int32_t (*)(std::int32_t index);
// 1 when the line of the open device went away under it (cable pulled, the peer
// closed its end), 0 while it is up, -1 when no device is open. The reports that
// arrived before stay readable; nothing more will arrive. Exported as
// "SerialLineLost" and "CH375LineLost"; a program that finds no such export treats
// the line as up.
using PortlinkLineLost = std::int32_t (*)(std::int32_t index);
}

namespace qlx {
constexpr std::int32_t kPortlinkOpenFailed = -1;
constexpr int kReportSize = 64;
// ReadData's wait for reports that have not arrived yet.
constexpr int kPortlinkReadWaitMs = 250;
} // namespace qlx
