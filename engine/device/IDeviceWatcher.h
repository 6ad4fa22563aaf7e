// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Arrival and removal of USB devices, as the device link needs them: the link
// looks for the collector (vendor 0x6666, product 0x0004) among the arrivals and
// notices when the device it remembered goes away. The program uses a libudev
// monitor (TUdevDeviceWatcher); tests drive a fake.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace qlx {

inline constexpr std::uint16_t kCollectorVendorID = 0x6666;
inline constexpr std::uint16_t kCollectorProductID = 0x0004;

struct TUsbDeviceInfo {
    std::uint16_t VendorID = 0;
    std::uint16_t ProductID = 0;
    QString Path; // identifies the device across its arrival and removal

    bool IsCollector() const { return VendorID == kCollectorVendorID && ProductID == kCollectorProductID; }
};

class IDeviceWatcher {
public:
    using THandler = std::function<void(const TUsbDeviceInfo& device)>;
    virtual ~IDeviceWatcher() = default;

    // Handlers run on the thread that owns the watcher (the main thread). Removal is
    // reported for any device.
    void SetHandlers(THandler arrival, THandler removal)
    {
        m_onArrival = std::move(arrival);
        m_onRemoval = std::move(removal);
    }
    // Devices plugged in when asked.
    virtual QList<TUsbDeviceInfo> PresentDevices() const = 0;

protected:
    void ReportArrival(const TUsbDeviceInfo& device)
    {
        if (m_onArrival)
            m_onArrival(device);
    }
    void ReportRemoval(const TUsbDeviceInfo& device)
    {
        if (m_onRemoval)
            m_onRemoval(device);
    }

private:
    THandler m_onArrival;
    THandler m_onRemoval;
};

} // namespace qlx
