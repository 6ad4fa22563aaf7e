// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in transport library with both families of entry points, so that the
// binding by interface type can be seen: each family answers with its own handle.

#include <cstdint>

namespace {
int g_closeCalls = 0;
}

extern "C" {

std::int32_t CH375OpenDevice(std::int32_t)
{
    return 375;
}
void CH375CloseDevice(std::int32_t)
{
    ++g_closeCalls;
}
bool CH375ReadData(std::int32_t, void*, std::int32_t*)
{
    return true;
}
std::int32_t CH375WriteData(std::int32_t, const void*, std::int32_t*)
{
    return 1;
}
std::int32_t CH375QueryBufUpload(std::int32_t)
{
    return 3750;
}

std::int32_t SerialOpenDevice(std::int32_t)
{
    return 232;
}
void SerialCloseDevice(std::int32_t)
{
    ++g_closeCalls;
}
bool SerialReadData(std::int32_t, void*, std::int32_t*)
{
    return true;
}
std::int32_t SerialWriteData(std::int32_t, const void*, std::int32_t*)
{
    return 1;
}
std::int32_t SerialQueryBufUpload(std::int32_t)
{
    return 2320;
}

int FakePortlinkCloseCalls()
{
    return g_closeCalls;
}
}
