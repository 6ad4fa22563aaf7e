// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialLineFinder.h"

#include <libudev.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace qlx {

namespace {

// The same device under a link (/dev/serial/by-id/...) and under its own name.
std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string Attribute(udev_device* device, const char* name)
{
    const char* value = udev_device_get_sysattr_value(device, name);
    return value ? std::string(value) : std::string();
}

// The vendor, product and serial number of the USB device behind a tty; the
// parent is owned by the tty and goes with it.
TTtyIdentity UsbIdentity(udev_device* tty)
{
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    if (!usb)
        return {};
    return {Attribute(usb, "idVendor"), Attribute(usb, "idProduct"), Attribute(usb, "serial")};
}

class TUdevTtyDirectory final : public ITtyDirectory {
public:
    // A machine has dozens of ttys, each a walk through sysfs: the line just opened
    // is asked for by its device number alone, which keeps a start with the
    // collector from paying for all of them.
    TTtyIdentity IdentityOf(const std::string& devnode) const override
    {
        struct stat node { };
        if (::stat(devnode.c_str(), &node) != 0 || !S_ISCHR(node.st_mode))
            return {};
        udev* context = udev_new();
        if (!context)
            return {};
        TTtyIdentity identity;
        if (udev_device* tty = udev_device_new_from_devnum(context, 'c', node.st_rdev)) {
            identity = UsbIdentity(tty);
            udev_device_unref(tty);
        }
        udev_unref(context);
        return identity;
    }

    std::vector<TTtyEntry> Ttys() const override
    {
        std::vector<TTtyEntry> entries;
        udev* context = udev_new();
        if (!context)
            return entries;
        udev_enumerate* enumerate = udev_enumerate_new(context);
        if (enumerate) {
            udev_enumerate_add_match_subsystem(enumerate, "tty");
            udev_enumerate_scan_devices(enumerate);
            udev_list_entry* entry = nullptr;
            udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
            {
                udev_device* tty = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
                if (!tty)
                    continue;
                const char* node = udev_device_get_devnode(tty);
                // The parent is owned by the child and goes with it.
                udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
                if (node && usb)
                    entries.push_back(
                        {node, {Attribute(usb, "idVendor"), Attribute(usb, "idProduct"), Attribute(usb, "serial")}});
                udev_device_unref(tty);
            }
            udev_enumerate_unref(enumerate);
        }
        udev_unref(context);
        return entries;
    }
};

} // namespace

TTtyIdentity ITtyDirectory::IdentityOf(const std::string& devnode) const
{
    const std::string node = RealPath(devnode);
    for (const TTtyEntry& tty : Ttys())
        if (RealPath(tty.devnode) == node)
            return tty.identity;
    return {};
}

std::unique_ptr<ITtyDirectory> MakeUdevTtyDirectory()
{
    return std::make_unique<TUdevTtyDirectory>();
}

TSerialLineFinder::TSerialLineFinder(const ITtyDirectory& directory)
    : m_directory(directory)
{ }

std::vector<std::string> TSerialLineFinder::Candidates(const std::string& configured) const
{
    std::vector<std::string> paths;
    if (m_remembered.Empty())
        return {configured};
    const std::string configuredNode = RealPath(configured);
    bool configuredIsOther = false;
    for (const TTtyEntry& tty : m_directory.Ttys()) {
        if (tty.identity == m_remembered)
            paths.push_back(tty.devnode);
        else if (RealPath(tty.devnode) == configuredNode && !tty.identity.Empty())
            configuredIsOther = true;
    }
    // Another adapter now under the configured name is not the collector's line.
    if (!configuredIsOther) {
        bool listed = false;
        for (const std::string& p : paths)
            listed = listed || RealPath(p) == configuredNode;
        if (!listed)
            paths.push_back(configured);
    }
    return paths;
}

void TSerialLineFinder::Opened(const std::string& path)
{
    if (TTtyIdentity identity = m_directory.IdentityOf(path); !identity.Empty())
        m_remembered = std::move(identity);
}

} // namespace qlx
