// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any byte stream, fed whole or in pieces, decodes to the same frames; every frame
// is 1..64 bytes and the decoder never holds more than one frame's worth.
#include "portlink/SerialFrame.h"

#include <cstdlib>
#include <vector>

using Payloads = std::vector<std::vector<std::uint8_t>>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the piece size of the second feeding.
    const std::size_t piece = data[0] % 17 + 1;
    ++data;
    --size;

    auto decode = [&](std::size_t step) {
        qlx::TSerialFrameDecoder decoder;
        Payloads out;
        for (std::size_t at = 0; at < size; at += step) {
            const std::size_t n = std::min(step, size - at);
            decoder.Feed(data + at, n, [&](const std::uint8_t* p, std::size_t len) {
                if (len == 0 || len > qlx::kFrameMaxPayload)
                    std::abort();
                out.emplace_back(p, p + len);
            });
            if (decoder.Pending() >= qlx::kFrameMaxPayload + qlx::kFrameOverhead)
                std::abort();
        }
        return out;
    };
    if (decode(size == 0 ? 1 : size) != decode(piece))
        std::abort();
    return 0;
}
