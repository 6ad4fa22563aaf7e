#pragma once

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <memory>

#include "PortlinkApi.h"

namespace qlx {

// The five entry points of one family of the transport library.
struct TPortlinkFunctions {
    PortlinkOpenDevice OpenDevice = nullptr;
    PortlinkCloseDevice CloseDevice = nullptr;
    PortlinkReadData ReadData = nullptr;
    PortlinkWriteData WriteData = nullptr;
    PortlinkQueryBufUpload QueryBufUpload = nullptr;

    bool Complete() const { return OpenDevice && CloseDevice && ReadData && WriteData && QueryBufUpload; }
};

// Siphon's binding of the transport library: the family follows [Config] Interface
// of the user's setup.ini (1 and 9 USB, 2 serial, anything else nothing). Without a
// binding every call counts as failed.
class TCallDll {
public:
    // Reads the interface setting and loads the program folder's libPortlink.so.
    TCallDll();
    // A transport given by the caller (the lowest layer of the tests).
    explicit TCallDll(const TPortlinkFunctions& functions);
    ~TCallDll();
    TCallDll(const TCallDll&) = delete;
    TCallDll& operator=(const TCallDll&) = delete;

    static QString LibraryPath();
    // Entry-point prefix of an interface setting: "CH375", "Serial" or empty.
    static QString FamilyPrefix(int interfaceType);

    int InterfaceType() const { return m_interfaceType; }
    bool Bound() const { return m_functions.Complete(); }

    std::int32_t OpenDevice(std::int32_t index) const;
    void CloseDevice(std::int32_t index) const;
    bool ReadData(std::int32_t index, void* buffer, std::int32_t* length) const;
    std::int32_t WriteData(std::int32_t index, const void* bytes, std::int32_t* length) const;
    std::int32_t QueryBufUpload(std::int32_t index) const;

private:
    int m_interfaceType = 1;
    std::unique_ptr<QLibrary> m_library;
    TPortlinkFunctions m_functions;
};

} // namespace qlx
