// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TUdevDeviceWatcher.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

namespace qlx {

namespace {

// Parses the text as hexadecimal, with or without a leading 0x. Null text, text that is not hex,
// or a value above 0xFFFF all give 0. For example, "1a2b" gives 0x1A2B (6699).
std::uint16_t hexValue(const char* text)
{
    if (!text)
        return 0;
    bool ok = false;
    const uint value = QByteArray(text).toUInt(&ok, 16);
    return ok && value <= 0xFFFF ? static_cast<std::uint16_t>(value) : 0;
}

// Vendor and product from the sysfs attributes while the device is there; on
// removal only the event's properties are left ("PRODUCT" = "6666/4/100").
TUsbDeviceInfo deviceInfo(udev_device* device)
{
    TUsbDeviceInfo info;
    info.Path = QString::fromUtf8(udev_device_get_syspath(device));
    info.VendorID = hexValue(udev_device_get_sysattr_value(device, "idVendor"));
    info.ProductID = hexValue(udev_device_get_sysattr_value(device, "idProduct"));
    // Both IDs are 0 when the sysattrs are gone, so the IDs come from PRODUCT's first two fields
    // and the third is ignored. "6666/4/100" gives vendor 0x6666 and product 0x0004. With fewer
    // than two fields, both IDs stay 0.
    if (info.VendorID == 0 && info.ProductID == 0) {
        const QList<QByteArray> parts = QByteArray(udev_device_get_property_value(device, "PRODUCT")).split('/');
        if (parts.size() >= 2) {
            info.VendorID = hexValue(parts[0].constData());
            info.ProductID = hexValue(parts[1].constData());
        }
    }
    return info;
}

} // namespace

// Each setup step can fail, and the constructor then returns early without a notifier. The watcher
// then reports no events, and IsWatching is false. The filter passes only whole USB devices, not
// their interfaces.
TUdevDeviceWatcher::TUdevDeviceWatcher()
{
    m_udev = udev_new();
    if (!m_udev)
        return;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor)
        return;
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0)
        return;
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // The notifier is also the connection's context object, so resetting it ends the connection.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
}

TUdevDeviceWatcher::~TUdevDeviceWatcher()
{
    // Dropping the notifier first stops readEvents from running on a monitor that is about to be
    // released.
    m_notifier.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

void TUdevDeviceWatcher::readEvents()
{
    // The monitor's socket is non-blocking: read until it is empty.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        const TUsbDeviceInfo info = deviceInfo(device);
        udev_device_unref(device);
        // Any action other than add or remove (such as change or bind) is dropped.
        if (action && std::strcmp(action, "add") == 0)
            ReportArrival(info);
        else if (action && std::strcmp(action, "remove") == 0)
            ReportRemoval(info);
    }
}

// Lists the whole USB devices present at the time of the call. The list is empty when udev or the
// enumeration could not be created. A listed path that gives no device is skipped.
QList<TUsbDeviceInfo> TUdevDeviceWatcher::PresentDevices() const
{
    QList<TUsbDeviceInfo> result;
    if (!m_udev)
        return result;
    udev_enumerate* enumerate = udev_enumerate_new(m_udev);
    if (!enumerate)
        return result;
    udev_enumerate_add_match_subsystem(enumerate, "usb");
    udev_enumerate_add_match_property(enumerate, "DEVTYPE", "usb_device");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        if (udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry))) {
            result.append(deviceInfo(device));
            udev_device_unref(device);
        }
    }
    udev_enumerate_unref(enumerate);
    return result;
}

} // namespace qlx
