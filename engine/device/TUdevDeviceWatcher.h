// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "IDeviceWatcher.h"

#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace qlx {

// USB arrival and removal from the kernel's device events (libudev monitor on the
// "usb" subsystem, whole devices only), read on the owning thread's event loop. When
// udev is unavailable the watcher stays silent.
class TUdevDeviceWatcher : public IDeviceWatcher {
public:
    TUdevDeviceWatcher();
    ~TUdevDeviceWatcher() override;

    QList<TUsbDeviceInfo> PresentDevices() const override;
    bool IsWatching() const { return m_notifier != nullptr; }

private:
    void readEvents();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace qlx
