// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Binding of the transport library libPortlink.so. One family of five entry points
// is bound by the interface setting: "CH375..." for 1 and 9 (USB), "Serial..." for 2
// (serial line), none for any other value. An entry point that is not bound (no
// library, a failed load, a missing symbol) makes its call count as failed. The
// family's lost-line entry point is bound too when the library has it; without it
// the line counts as up.

#include "portlink/PortlinkApi.h"

#include <QLibrary>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace qlx {

struct TPortlinkEntryPoints {
    PortlinkOpenDevice OpenDevice = nullptr;
    PortlinkCloseDevice CloseDevice = nullptr;
    PortlinkReadData ReadData = nullptr;
    PortlinkWriteData WriteData = nullptr;
    PortlinkQueryBufUpload QueryBufUpload = nullptr;
    // Bound when the library has it; without it the line counts as up.
    PortlinkLineLost LineLost = nullptr;
};

class TCallDll {
public:
    // Loads the library when the file exists and binds the family of the interface
    // type. Nothing is reported when the file is missing or does not load.
    TCallDll(const QString& libraryPath, int interfaceType);
    // Entry points given directly, with no library (fakes in tests).
    explicit TCallDll(const TPortlinkEntryPoints& entryPoints);
    ~TCallDll(); // unloads the library
    TCallDll(const TCallDll&) = delete;
    TCallDll& operator=(const TCallDll&) = delete;

    // The program folder's library: AppDir + "libPortlink.so".
    static QString DefaultLibraryPath();
    // The five export names of a family in binding order, or nulls for no family.
    static std::array<const char*, 5> EntryNames(int interfaceType);
    // The family's lost-line export, or null for no family.
    static const char* LineLostName(int interfaceType);

    const TPortlinkEntryPoints& EntryPoints() const { return m_entry; }
    bool IsLoaded() const { return m_library && m_library->isLoaded(); }

    // Guarded calls: an unbound entry point fails (open gives kPortlinkOpenFailed,
    // nothing waits, reads and writes fail).
    std::int32_t OpenDevice(std::int32_t index) const;
    void CloseDevice(std::int32_t index) const;
    bool ReadData(std::int32_t index, void* buffer, std::int32_t length) const;
    std::int32_t WriteData(std::int32_t index, const void* bytes, std::int32_t length) const;
    std::int32_t QueryBufUpload(std::int32_t index) const;
    // True only when the transport says the open device's line is gone.
    bool LineLost(std::int32_t index) const;

private:
    std::unique_ptr<QLibrary> m_library;
    TPortlinkEntryPoints m_entry;
};

} // namespace qlx
