// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A collector on a USB-serial adapter that is pulled and plugged back may come back
// under another device name (/dev/ttyUSB1 for /dev/ttyUSB0, when the old name was
// still held). The adapter's USB identity stays: the line is found again by it.

#include <memory>
#include <string>
#include <vector>

namespace qlx {

// What names a USB adapter whatever its device node: vendor, product and serial
// number of the USB device behind the tty.
struct TTtyIdentity {
    std::string vendor;
    std::string product;
    std::string serial;
    bool Empty() const { return vendor.empty() && product.empty(); }
    friend bool operator==(const TTtyIdentity&, const TTtyIdentity&) = default;
};

struct TTtyEntry {
    std::string devnode;
    TTtyIdentity identity;
};

// The serial lines there are now, each with the identity of its USB device (empty
// for a line that is no USB adapter).
class ITtyDirectory {
public:
    virtual ~ITtyDirectory() = default;
    virtual std::vector<TTtyEntry> Ttys() const = 0;
    // The identity of the one line at `devnode` (a link or the node itself), empty
    // when it is not there or no USB adapter. Looks through Ttys() unless a directory
    // can ask for the one line directly.
    virtual TTtyIdentity IdentityOf(const std::string& devnode) const;
};

// The kernel's view through libudev.
std::unique_ptr<ITtyDirectory> MakeUdevTtyDirectory();

// Remembers which adapter the configured line was, and names the lines to try when
// the line is opened again.
class TSerialLineFinder {
public:
    explicit TSerialLineFinder(const ITtyDirectory& directory);
    // The paths to open in turn: the line of the remembered adapter wherever it is
    // now, then the configured path (unless it now belongs to another adapter).
    std::vector<std::string> Candidates(const std::string& configured) const;
    // The line at `path` was opened: its adapter is the one to find again.
    void Opened(const std::string& path);
    const TTtyIdentity& Remembered() const { return m_remembered; }

private:
    const ITtyDirectory& m_directory;
    TTtyIdentity m_remembered;
};

} // namespace qlx
