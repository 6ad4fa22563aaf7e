// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uDeflateBlocks.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace qlx {

namespace {

// What deflate may refer back to: a block primed with this much of what precedes it
// compresses as it would inside one stream.
constexpr std::uint64_t kWindowBytes = 32768;
// zlib counts its input and output in unsigned int.
constexpr std::uint64_t kLargestBlock = std::numeric_limits<uInt>::max() / 2;

class TDeflater {
public:
    explicit TDeflater(int level)
    {
        if (deflateInit2(&m_stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~TDeflater() { deflateEnd(&m_stream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    std::vector<unsigned char> Block(const unsigned char* begin, const unsigned char* end, const unsigned char* history,
                                     bool last)
    {
        if (deflateReset(&m_stream) != Z_OK)
            throw std::bad_alloc();
        if (history < begin && deflateSetDictionary(&m_stream, history, static_cast<uInt>(begin - history)) != Z_OK)
            throw std::bad_alloc();
        const auto inputBytes = static_cast<uLong>(end - begin);
        // The bound covers a finished stream; a flushed one adds its empty stored block.
        // Written into the deflater's own buffer, kept from block to block, and copied
        // out at its size.
        m_scratch.resize(std::max<std::size_t>(m_scratch.size(), deflateBound(&m_stream, inputBytes) + 16));
        m_stream.next_in = const_cast<Bytef*>(begin);
        m_stream.avail_in = static_cast<uInt>(inputBytes);
        std::size_t written = 0;
        for (;;) {
            m_stream.next_out = m_scratch.data() + written;
            m_stream.avail_out = static_cast<uInt>(m_scratch.size() - written);
            const int result = deflate(&m_stream, last ? Z_FINISH : Z_SYNC_FLUSH);
            written = m_scratch.size() - m_stream.avail_out;
            if (result == Z_STREAM_ERROR)
                throw std::bad_alloc();
            const bool done = last ? result == Z_STREAM_END : (m_stream.avail_in == 0 && m_stream.avail_out > 0);
            if (done)
                break;
            m_scratch.resize(m_scratch.size() * 2);
        }
        return std::vector<unsigned char>(m_scratch.begin(), m_scratch.begin() + static_cast<std::ptrdiff_t>(written));
    }

private:
    z_stream m_stream{};
    std::vector<unsigned char> m_scratch;
};

} // namespace

TDeflatedBlocks DeflateInBlocks(const unsigned char* data, std::uint64_t size, int level, unsigned threads,
                                std::uint64_t blockBytes)
{
    blockBytes = std::clamp<std::uint64_t>(blockBytes, 1, kLargestBlock);
    const std::uint64_t count = std::max<std::uint64_t>(1, (size + blockBytes - 1) / blockBytes);
    TDeflatedBlocks result;
    result.Blocks.resize(count);
    result.Size = size;
    std::vector<uLong> crcs(count);

    std::atomic<std::uint64_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            TDeflater deflater(level);
            for (std::uint64_t i = next++; i < count; i = next++) {
                const std::uint64_t from = i * blockBytes;
                const std::uint64_t to = std::min(size, from + blockBytes);
                const unsigned char* begin = data + from;
                const unsigned char* history = data + (from > kWindowBytes ? from - kWindowBytes : 0);
                result.Blocks[i] = deflater.Block(begin, data + to, history, i + 1 == count);
                crcs[i] = crc32(0L, begin, static_cast<uInt>(to - from));
            }
        } catch (...) {
            std::lock_guard guard(failureLock);
            if (!failure)
                failure = std::current_exception();
            next = count;
        }
    };
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, count));
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads do the same work.
            break;
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);

    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t from = i * blockBytes;
        const std::uint64_t length = std::min(size, from + blockBytes) - from;
        crc = crc32_combine(crc, crcs[i], static_cast<z_off_t>(length));
        result.CompressedSize += result.Blocks[i].size();
    }
    result.Crc = static_cast<std::uint32_t>(crc);
    return result;
}

} // namespace qlx
