/*
 * Binds the five entry points of one transport-library family and forwards each call to them. The
 * default constructor reads the interface setting, turns it into a name prefix, loads the library
 * and resolves every entry point under that prefix. The set is kept only when all five resolve.
 * Until then `Bound()` is false and each call returns its failure value without touching the
 * library, so callers never need to check for null pointers themselves.
 */
#include "TCallDll.h"

#include <QFile>

#include "IniFile.h"
#include "uGlobal.h"

namespace qlx {

TCallDll::TCallDll()
{
    const TGlobals& g = Globals();
    // A setup.ini without [Config] Interface gives 1, the USB family.
    m_interfaceType = TIniFile(g.SetupIniPath()).ReadInteger(QStringLiteral("Config"), QStringLiteral("Interface"), 1);
    const QString prefix = FamilyPrefix(m_interfaceType);
    const QString path = LibraryPath();
    // A missing file, a failed load or an empty prefix each return here with m_functions still
    // empty, so `Bound()` stays false.
    if (!QFile::exists(path))
        return;
    m_library = std::make_unique<QLibrary>(path);
    if (!m_library->load())
        return;
    if (prefix.isEmpty())
        return;
    // For interface 2, "OpenDevice" is looked up as "SerialOpenDevice"; `resolve` takes a Latin-1
    // C string, hence the conversion.
    auto resolve = [&](const char* name) { return m_library->resolve((prefix + QLatin1String(name)).toLatin1().constData()); };
    TPortlinkFunctions f;
    f.OpenDevice = reinterpret_cast<PortlinkOpenDevice>(resolve("OpenDevice"));
    f.CloseDevice = reinterpret_cast<PortlinkCloseDevice>(resolve("CloseDevice"));
    f.ReadData = reinterpret_cast<PortlinkReadData>(resolve("ReadData"));
    f.WriteData = reinterpret_cast<PortlinkWriteData>(resolve("WriteData"));
    f.QueryBufUpload = reinterpret_cast<PortlinkQueryBufUpload>(resolve("QueryBufUpload"));
    // A family with a missing entry point binds nothing rather than half.
    if (f.Complete())
        m_functions = f;
}

TCallDll::TCallDll(const TPortlinkFunctions& functions)
    : m_functions(functions.Complete() ? functions : TPortlinkFunctions{})
{
}

TCallDll::~TCallDll()
{
    // The pointers are cleared before unloading, so none is left pointing into unloaded code.
    m_functions = TPortlinkFunctions{};
    if (m_library)
        m_library->unload();
}

QString TCallDll::LibraryPath()
{
    return Globals().AppDir + QStringLiteral("libPortlink.so");
}

QString TCallDll::FamilyPrefix(int interfaceType)
{
    switch (interfaceType) {
    case 1:
    case 9: return QStringLiteral("CH375");
    case 2: return QStringLiteral("Serial");
    default: return {};
    }
}

std::int32_t TCallDll::OpenDevice(std::int32_t index) const
{
    return Bound() ? m_functions.OpenDevice(index) : kPortlinkOpenFailed;
}

void TCallDll::CloseDevice(std::int32_t index) const
{
    if (Bound())
        m_functions.CloseDevice(index);
}

bool TCallDll::ReadData(std::int32_t index, void* buffer, std::int32_t* length) const
{
    return Bound() && m_functions.ReadData(index, buffer, length);
}

std::int32_t TCallDll::WriteData(std::int32_t index, const void* bytes, std::int32_t* length) const
{
    // 0 when unbound, which `TUSB::SendCommand` counts as not sent.
    return Bound() ? m_functions.WriteData(index, bytes, length) : 0;
}

std::int32_t TCallDll::QueryBufUpload(std::int32_t index) const
{
    // 0 when unbound: nothing waiting.
    return Bound() ? m_functions.QueryBufUpload(index) : 0;
}

} // namespace qlx
