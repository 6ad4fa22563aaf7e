#pragma once

// Entry points of the transport library libPortlink.so, shared by the library and
// the two programs that bind them by name at run time. Two families carry the
// collector's 64-byte reports: "CH375..." over USB and "Serial..." over a serial
// line. All arguments are 32-bit; the device index is 0 unless a caller says
// otherwise.

#include <cstdint>

extern "C" {

// A handle > 0, or kPortlinkOpenFailed. No other value is ever returned, so a caller
// may treat any value <= 0 as failure.
using PortlinkOpenDevice = std::int32_t (*)(std::int32_t index);
using PortlinkCloseDevice = void (*)(std::int32_t index);
// Reads *length bytes (a whole number of 64-byte reports) into buffer; true on success.
using PortlinkReadData = bool (*)(std::int32_t index, void* buffer, std::int32_t* length);
// Writes *length bytes (0..60) of one command; non-zero on success. Zero bytes succeed
// and send nothing.
using PortlinkWriteData = std::int32_t (*)(std::int32_t index, const void* bytes, std::int32_t* length);
// Number of whole 64-byte reports waiting to be read; 0 or less means none.
using PortlinkQueryBufUpload = std::int32_t (*)(std::int32_t index);

}

namespace qlx {
constexpr std::int32_t kPortlinkOpenFailed = -1;
constexpr int kReportSize = 64;
} // namespace qlx
