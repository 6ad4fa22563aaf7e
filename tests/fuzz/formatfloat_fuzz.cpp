// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first eight bytes are the value, the rest the format text.
#include "engine/core/uFormatFloat.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double))
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data + sizeof value),
                                             static_cast<qsizetype>(size - sizeof value));
    (void)qlx::FormatFloat(format, value);
    (void)qlx::FloatToStrF(value, qlx::TFloatFormat(data[0] % 5), data[1], data[2]);
    return 0;
}
