// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace qlx {

// A raw deflate stream (as a ZIP entry holds it) made of blocks deflated side by
// side, with the CRC-32 and the size of what it holds.
struct TDeflatedBlocks {
    std::vector<std::vector<unsigned char>> Blocks;
    std::uint64_t Size = 0;
    std::uint64_t CompressedSize = 0;
    std::uint32_t Crc = 0;
};

// Deflates `size` bytes at `level` on up to `threads` threads (0: one per core), in
// blocks of `blockBytes`. Each block is primed with the 32 KiB before it and ends on
// a byte border with an empty stored block, so the blocks laid end to end are one
// stream that every inflater reads, nearly as small as a stream made in one go.
// Throws std::bad_alloc when zlib finds no memory.
TDeflatedBlocks DeflateInBlocks(const unsigned char* data, std::uint64_t size, int level, unsigned threads = 0,
                                std::uint64_t blockBytes = std::uint64_t{1} << 20);

} // namespace qlx
