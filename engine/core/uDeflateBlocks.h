// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIODevice>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

// The same stream made of a text that is handed over in pieces as it is made: each
// block is deflated on a helper thread as soon as the text after it begins, while the
// rest is still being made, and only a few blocks of the text are held at a time.
// Written to as a sequential device (opened for writing when made); Finish gives the
// stream, byte for byte the one DeflateInBlocks makes of the whole text with the same
// level and block size. A write waits while every helper is busy and the blocks
// behind them are full. A helper's failure fails the writes after it and is thrown by
// Finish. The calling thread's work's Cancel throws ECancelled out of the next write
// (engine/core/TWorkProgress.h).
class TBlockDeflater : public QIODevice {
public:
    explicit TBlockDeflater(int level, unsigned threads = 0, std::uint64_t blockBytes = std::uint64_t{1} << 20);
    ~TBlockDeflater() override;
    TBlockDeflater(const TBlockDeflater&) = delete;
    TBlockDeflater& operator=(const TBlockDeflater&) = delete;

    bool isSequential() const override { return true; }
    // Hands each deflated block to `seal`, in the order of the stream and one at a
    // time, on a helper thread as soon as the blocks before it were sealed, so that
    // e.g. encrypting the stream keeps pace with deflating it; Finish gives the
    // blocks as sealed. Set before the first write.
    void SealInOrder(std::function<void(unsigned char* data, std::size_t size)> seal);
    // The bytes taken so far.
    std::uint64_t Taken() const;
    // Deflates the last block, waits for the helpers and closes the device.
    TDeflatedBlocks Finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

} // namespace qlx
