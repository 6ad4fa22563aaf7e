// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TPortDevice.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct libusb_context;
struct libusb_device_handle;

namespace qlx {

constexpr std::uint16_t kCollectorVendorId = 0x6666;
constexpr std::uint16_t kCollectorProductId = 0x0004;

// The collector on USB (its CH375 interface chip) through libusb-1.0. The reader
// thread keeps an IN transfer pending and queues what arrives as 64-byte reports;
// commands go out on the OUT endpoint as they are, one transfer each.
class TUsbCollector final : public TPortDevice {
public:
    // Opens the index-th collector (0 = the first one found); nullptr with a reason in
    // error when there is none or it cannot be claimed.
    static std::shared_ptr<TUsbCollector> Open(int index, std::string* error);
    ~TUsbCollector() override;

    bool Write(const std::uint8_t* bytes, std::size_t size) override;
    void Close() override;

    static constexpr unsigned kWriteTimeoutMs = 1000;
    // How often the reader looks at its stop flag while no report comes.
    static constexpr unsigned kReadSliceMs = 100;

private:
    TUsbCollector() = default;
    void ReadLoop();
    int Transfer(unsigned char endpoint, unsigned char* data, int size, int* done, unsigned timeoutMs);

    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
    int m_interface = -1;
    unsigned char m_in = 0;
    unsigned char m_out = 0;
    bool m_interrupt = false; // the chip offers interrupt endpoints instead of bulk ones

    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_writeLock;
    std::mutex m_closeLock;
    bool m_closed = false;
};

} // namespace qlx
