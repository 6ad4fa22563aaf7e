// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCallDll.h"

#include "engine/core/TGlobals.h"

#include <QFile>

namespace qlx {

// Binds nothing and returns early when the family is unknown or the file is missing, so every
// entry point stays null and each guarded call below fails instead of crashing.
TCallDll::TCallDll(const QString& libraryPath, int interfaceType)
{
    const auto names = EntryNames(interfaceType);
    // Checking names[0] is enough because EntryNames returns either five names or five nulls; with
    // no library object IsLoaded reports false.
    if (!names[0] || !QFile::exists(libraryPath))
        return;
    m_library = std::make_unique<QLibrary>(libraryPath);
    // On a failed load m_library is kept but unloaded, so IsLoaded is false and the entry points
    // stay null.
    if (!m_library->load())
        return;
    // resolve gives null for an absent export, so each entry point is bound on its own: one
    // missing symbol fails only its own call.
    m_entry.OpenDevice = reinterpret_cast<PortlinkOpenDevice>(m_library->resolve(names[0]));
    m_entry.CloseDevice = reinterpret_cast<PortlinkCloseDevice>(m_library->resolve(names[1]));
    m_entry.ReadData = reinterpret_cast<PortlinkReadData>(m_library->resolve(names[2]));
    m_entry.WriteData = reinterpret_cast<PortlinkWriteData>(m_library->resolve(names[3]));
    m_entry.QueryBufUpload = reinterpret_cast<PortlinkQueryBufUpload>(m_library->resolve(names[4]));
    // The lost-line export is optional; a null here makes LineLost report the line as up.
    m_entry.LineLost = reinterpret_cast<PortlinkLineLost>(m_library->resolve(LineLostName(interfaceType)));
}

TCallDll::TCallDll(const TPortlinkEntryPoints& entryPoints)
    : m_entry(entryPoints)
{ }

TCallDll::~TCallDll()
{
    // The entry points are cleared before unloading so m_entry never holds addresses into code
    // that is gone.
    m_entry = TPortlinkEntryPoints{};
    if (m_library && m_library->isLoaded())
        m_library->unload();
}

QString TCallDll::DefaultLibraryPath()
{
    return Globals().AppDir + QStringLiteral("libPortlink.so");
}

std::array<const char*, 5> TCallDll::EntryNames(int interfaceType)
{
    // Types 1 and 9 share the CH375 family; the order of names must match the binding order in the
    // constructor: open, close, read, write, query.
    switch (interfaceType) {
    case 1:
    case 9:
        return {"CH375OpenDevice", "CH375CloseDevice", "CH375ReadData", "CH375WriteData", "CH375QueryBufUpload"};
    case 2:
        return {"SerialOpenDevice", "SerialCloseDevice", "SerialReadData", "SerialWriteData", "SerialQueryBufUpload"};
    default:
        return {nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

const char* TCallDll::LineLostName(int interfaceType)
{
    switch (interfaceType) {
    case 1:
    case 9:
        return "CH375LineLost";
    case 2:
        return "SerialLineLost";
    default:
        return nullptr;
    }
}

std::int32_t TCallDll::OpenDevice(std::int32_t index) const
{
    return m_entry.OpenDevice ? m_entry.OpenDevice(index) : kPortlinkOpenFailed;
}

void TCallDll::CloseDevice(std::int32_t index) const
{
    if (m_entry.CloseDevice)
        m_entry.CloseDevice(index);
}

bool TCallDll::ReadData(std::int32_t index, void* buffer, std::int32_t length) const
{
    if (!m_entry.ReadData)
        return false;
    // The length passed back is not used: a successful read fills the whole block.
    std::int32_t inOut = length;
    return m_entry.ReadData(index, buffer, &inOut);
}

std::int32_t TCallDll::WriteData(std::int32_t index, const void* bytes, std::int32_t length) const
{
    if (!m_entry.WriteData)
        return 0;
    std::int32_t inOut = length;
    // The entry point's result is passed back unchanged; an unbound write gives 0.
    return m_entry.WriteData(index, bytes, &inOut);
}

std::int32_t TCallDll::QueryBufUpload(std::int32_t index) const
{
    return m_entry.QueryBufUpload ? m_entry.QueryBufUpload(index) : 0;
}

bool TCallDll::LineLost(std::int32_t index) const
{
    // Only a positive result means lost; zero, negative or an unbound export counts as a live
    // line.
    return m_entry.LineLost && m_entry.LineLost(index) > 0;
}

} // namespace qlx
