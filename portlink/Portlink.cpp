// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The exported entry points of libPortlink.so: two families of six, each a thin
// layer over one opened device (TSerialPort or TUsbCollector).

#include "PortlinkApi.h"
#include "PortlinkSettings.h"
#include "SerialLineFinder.h"
#include "TSerialPort.h"
#include "TUsbCollector.h"

#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#define PORTLINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace qlx {
namespace {

// The values index the array in State.
enum class TFamily { Serial = 0, Usb = 1 };

struct TFamilyState {
    std::mutex lock;
    std::shared_ptr<TPortDevice> device;
    // The reason the last open failed: a program that tries again and again while
    // the collector is away says it once, not at every try.
    std::string lastOpenError;
};

TFamilyState& State(TFamily family)
{
    // One state per family, created on first use. Initialising a function-local static is
    // thread-safe in C++.
    static TFamilyState states[2];
    return states[static_cast<int>(family)];
}

// Copies the shared_ptr under the lock, so a caller keeps the device alive even if CloseDevice
// swaps it out meanwhile.
std::shared_ptr<TPortDevice> Device(TFamily family)
{
    TFamilyState& s = State(family);
    std::lock_guard guard(s.lock);
    return s.device;
}

// A serial port logs its full statistics, but only when a drop count is non-zero. Any other device
// logs only queue drops.
void ReportStats(const std::shared_ptr<TPortDevice>& device)
{
    if (auto* serial = dynamic_cast<TSerialPort*>(device.get())) {
        const TSerialStats st = serial->Stats();
        if (st.droppedBytes || st.wrongLength || st.queueDropped)
            qWarning("portlink: serial line dropped %llu bytes in %llu resynchronisations, %llu frames of a wrong "
                     "length, %llu reports not read in time",
                     static_cast<unsigned long long>(st.droppedBytes), static_cast<unsigned long long>(st.dropRuns),
                     static_cast<unsigned long long>(st.wrongLength), static_cast<unsigned long long>(st.queueDropped));
    } else if (device && device->Queue().Dropped()) {
        qWarning("portlink: %llu USB reports not read in time",
                 static_cast<unsigned long long>(device->Queue().Dropped()));
    }
}

void CloseDevice(TFamily family)
{
    std::shared_ptr<TPortDevice> old;
    {
        TFamilyState& s = State(family);
        std::lock_guard guard(s.lock);
        // The device is taken out under the lock, but Close and the report run after the lock is
        // released.
        old.swap(s.device);
    }
    if (old) {
        old->Close();
        ReportStats(old);
    }
}

std::int32_t OpenDevice(TFamily family, std::int32_t index)
{
    // A negative index fails without touching the device already open.
    if (index < 0)
        return kPortlinkOpenFailed;
    CloseDevice(family);
    TFamilyState& s = State(family);
    std::lock_guard guard(s.lock);
    std::string error;
    std::shared_ptr<TPortDevice> device;
    if (family == TFamily::Serial) {
        // The adapter's line wherever the kernel has put it now, then the configured one.
        static const std::unique_ptr<ITtyDirectory> directory = MakeUdevTtyDirectory();
        static TSerialLineFinder finder(*directory);
        for (const std::string& path : finder.Candidates(PortlinkSerialPortName().toStdString())) {
            device = TSerialPort::Open(path, PortlinkSerialBaud(), &error);
            if (device) {
                finder.Opened(path);
                break;
            }
        }
    } else
        device = TUsbCollector::Open(index, &error);
    if (!device) {
        // Warns only when the text differs from the last failed open. Ten failures in a row with
        // the same message print once; a success clears it, so the next failure prints again.
        if (error != s.lastOpenError)
            qWarning("portlink: %s", error.c_str());
        s.lastOpenError = error;
        return kPortlinkOpenFailed;
    }
    s.lastOpenError.clear();
    s.device = std::move(device);
    // Maps index 0 to handle 1, so a success is always above 0.
    return index + 1;
}

bool ReadData(TFamily family, void* buffer, std::int32_t* length)
{
    if (length == nullptr)
        return false;
    const std::int32_t asked = *length;
    *length = 0;
    const std::shared_ptr<TPortDevice> device = Device(family);
    // The length must be a whole number of reports. 128 bytes asks for 2 reports; 100 bytes fails
    // at once with *length left at 0.
    if (!device || buffer == nullptr || asked <= 0 || asked % kReportSize != 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(asked / kReportSize);
    TReportQueue& queue = device->Queue();
    // Nothing more will come from a lost line: answer at once.
    const auto wait = device->Lost() && queue.Size() < count ? std::chrono::milliseconds(0)
                                                             : std::chrono::milliseconds(kPortlinkReadWaitMs);
    if (!queue.Pop(static_cast<std::uint8_t*>(buffer), count, wait))
        return false;
    *length = asked;
    return true;
}

std::int32_t WriteData(TFamily family, const void* bytes, std::int32_t* length)
{
    if (length == nullptr)
        return 0;
    const std::int32_t asked = *length;
    *length = 0;
    const std::shared_ptr<TPortDevice> device = Device(family);
    // A negative length, more than 60 bytes, no device or a lost line all fail. Zero bytes succeed
    // only on an open device whose line is up.
    if (!device || device->Lost() || asked < 0 || asked > 60)
        return 0;
    if (asked == 0)
        return 1;
    if (bytes == nullptr || !device->Write(static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(asked)))
        return 0;
    *length = asked;
    return 1;
}

std::int32_t QueryBufUpload(TFamily family)
{
    const std::shared_ptr<TPortDevice> device = Device(family);
    if (!device)
        return -1;
    // Counts whole reports, not bytes.
    return static_cast<std::int32_t>(device->Queue().Size());
}

std::int32_t LineLost(TFamily family)
{
    const std::shared_ptr<TPortDevice> device = Device(family);
    if (!device)
        return -1;
    return device->Lost() ? 1 : 0;
}

} // namespace
} // namespace qlx

using qlx::TFamily;

// The exports other than the open functions ignore their index, since each family holds one
// device.
PORTLINK_EXPORT std::int32_t SerialOpenDevice(std::int32_t index)
{
    return qlx::OpenDevice(TFamily::Serial, index);
}
PORTLINK_EXPORT void SerialCloseDevice(std::int32_t)
{
    qlx::CloseDevice(TFamily::Serial);
}
PORTLINK_EXPORT bool SerialReadData(std::int32_t, void* buffer, std::int32_t* length)
{
    return qlx::ReadData(TFamily::Serial, buffer, length);
}
PORTLINK_EXPORT std::int32_t SerialWriteData(std::int32_t, const void* bytes, std::int32_t* length)
{
    return qlx::WriteData(TFamily::Serial, bytes, length);
}
PORTLINK_EXPORT std::int32_t SerialQueryBufUpload(std::int32_t)
{
    return qlx::QueryBufUpload(TFamily::Serial);
}
PORTLINK_EXPORT std::int32_t SerialLineLost(std::int32_t)
{
    return qlx::LineLost(TFamily::Serial);
}

PORTLINK_EXPORT std::int32_t CH375OpenDevice(std::int32_t index)
{
    return qlx::OpenDevice(TFamily::Usb, index);
}
PORTLINK_EXPORT void CH375CloseDevice(std::int32_t)
{
    qlx::CloseDevice(TFamily::Usb);
}
PORTLINK_EXPORT bool CH375ReadData(std::int32_t, void* buffer, std::int32_t* length)
{
    return qlx::ReadData(TFamily::Usb, buffer, length);
}
PORTLINK_EXPORT std::int32_t CH375WriteData(std::int32_t, const void* bytes, std::int32_t* length)
{
    return qlx::WriteData(TFamily::Usb, bytes, length);
}
PORTLINK_EXPORT std::int32_t CH375QueryBufUpload(std::int32_t)
{
    return qlx::QueryBufUpload(TFamily::Usb);
}
PORTLINK_EXPORT std::int32_t CH375LineLost(std::int32_t)
{
    return qlx::LineLost(TFamily::Usb);
}

// The exports must keep the signatures the programs bind.
static_assert(std::is_same_v<decltype(&SerialOpenDevice), PortlinkOpenDevice>);
static_assert(std::is_same_v<decltype(&SerialCloseDevice), PortlinkCloseDevice>);
static_assert(std::is_same_v<decltype(&SerialReadData), PortlinkReadData>);
static_assert(std::is_same_v<decltype(&SerialWriteData), PortlinkWriteData>);
static_assert(std::is_same_v<decltype(&SerialQueryBufUpload), PortlinkQueryBufUpload>);
static_assert(std::is_same_v<decltype(&CH375OpenDevice), PortlinkOpenDevice>);
static_assert(std::is_same_v<decltype(&CH375CloseDevice), PortlinkCloseDevice>);
static_assert(std::is_same_v<decltype(&CH375ReadData), PortlinkReadData>);
static_assert(std::is_same_v<decltype(&CH375WriteData), PortlinkWriteData>);
static_assert(std::is_same_v<decltype(&CH375QueryBufUpload), PortlinkQueryBufUpload>);
static_assert(std::is_same_v<decltype(&SerialLineLost), PortlinkLineLost>);
static_assert(std::is_same_v<decltype(&CH375LineLost), PortlinkLineLost>);
