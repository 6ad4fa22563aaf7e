// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uDeflateBlocks.h"

#include "TWorkProgress.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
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

struct TBlockDeflater::TState {
    int Level = 1;
    unsigned Threads = 1;
    std::uint64_t BlockBytes = 1;

    // The calling thread's: the block being filled, after the (up to) 32 KiB of text
    // before it that prime it.
    std::vector<unsigned char> Current;
    std::size_t CurrentHistory = 0;
    std::uint64_t Taken = 0;
    bool Finished = false;

    struct TJob {
        std::uint64_t Index = 0;
        // The history, then the block's text.
        std::vector<unsigned char> Text;
        std::size_t History = 0;
        bool Last = false;
    };
    // Leaf lock: guards what follows; zlib runs outside it.
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TJob> Queue;
    // Buffers of blocks deflated, taken again for new blocks.
    std::vector<std::vector<unsigned char>> Spare;
    std::vector<std::vector<unsigned char>> Blocks;
    std::vector<uLong> Crcs;
    std::vector<std::uint64_t> Lengths;
    // Blocks handed to Seal in order: those before Sealed are done; Deflated marks the
    // ones ready; one helper at a time seals, the others leave their blocks to it.
    std::function<void(unsigned char* data, std::size_t size)> Seal;
    std::vector<bool> Deflated;
    std::size_t Sealed = 0;
    bool Sealing = false;
    unsigned Idle = 0;
    bool Stop = false;
    std::exception_ptr Failure;
    std::vector<std::thread> Helpers;

    std::uint64_t CurrentBytes() const { return Current.size() - CurrentHistory; }

    void Work()
    {
        std::unique_ptr<TDeflater> deflater;
        std::unique_lock guard(Lock);
        for (;;) {
            ++Idle;
            Changed.wait(guard, [this] { return Stop || !Queue.empty(); });
            --Idle;
            if (Queue.empty())
                return;
            TJob job = std::move(Queue.front());
            Queue.pop_front();
            Changed.notify_all();
            guard.unlock();
            std::vector<unsigned char> block;
            uLong crc = 0;
            try {
                if (!deflater)
                    deflater = std::make_unique<TDeflater>(Level);
                const unsigned char* history = job.Text.data();
                const unsigned char* begin = history + job.History;
                const unsigned char* end = history + job.Text.size();
                block = deflater->Block(begin, end, history, job.Last);
                crc = crc32(0L, begin, static_cast<uInt>(end - begin));
            } catch (...) {
                guard.lock();
                if (!Failure)
                    Failure = std::current_exception();
                Changed.notify_all();
                continue;
            }
            guard.lock();
            Blocks[job.Index] = std::move(block);
            Crcs[job.Index] = crc;
            Lengths[job.Index] = job.Text.size() - job.History;
            job.Text.clear();
            Spare.push_back(std::move(job.Text));
            if (Seal) {
                Deflated[job.Index] = true;
                SealReady(guard);
            }
        }
    }

    // Seals the blocks that are next in order and deflated, unless another helper is
    // at it already and will find them. The buffer of a block stays where it is when
    // Blocks grows, so it is sealed outside the lock.
    void SealReady(std::unique_lock<std::mutex>& guard)
    {
        if (Sealing)
            return;
        Sealing = true;
        while (!Failure && Sealed < Blocks.size() && Deflated[Sealed]) {
            unsigned char* data = Blocks[Sealed].data();
            const std::size_t size = Blocks[Sealed].size();
            guard.unlock();
            try {
                Seal(data, size);
            } catch (...) {
                guard.lock();
                if (!Failure)
                    Failure = std::current_exception();
                Changed.notify_all();
                break;
            }
            guard.lock();
            ++Sealed;
        }
        Sealing = false;
    }

    // Hands the block filled so far to the helpers, with `last` when no text follows.
    void Dispatch(bool last)
    {
        std::unique_lock guard(Lock);
        // A helper for each block waiting, up to the number of threads.
        if (Idle == 0 && Helpers.size() < Threads) {
            try {
                Helpers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                if (Helpers.empty())
                    throw;
            }
        }
        Changed.wait(guard, [this] { return Failure || Queue.size() < Threads; });
        if (Failure)
            return;
        TJob job;
        job.Index = Blocks.size();
        job.History = CurrentHistory;
        job.Last = last;
        Blocks.emplace_back();
        Deflated.push_back(false);
        Crcs.push_back(0);
        Lengths.push_back(0);
        job.Text = std::move(Current);
        if (!Spare.empty()) {
            Current = std::move(Spare.back());
            Spare.pop_back();
        } else {
            Current = {};
        }
        guard.unlock();
        // The next block is primed with the 32 KiB that end this one.
        const std::size_t keep = std::min<std::size_t>(job.Text.size(), kWindowBytes);
        Current.reserve(keep + BlockBytes);
        Current.assign(job.Text.end() - static_cast<std::ptrdiff_t>(keep), job.Text.end());
        CurrentHistory = keep;
        guard.lock();
        Queue.push_back(std::move(job));
        Changed.notify_all();
    }

    void StopHelpers()
    {
        {
            std::lock_guard guard(Lock);
            Stop = true;
        }
        Changed.notify_all();
        for (std::thread& helper : Helpers)
            helper.join();
        Helpers.clear();
    }

    bool Failed()
    {
        std::lock_guard guard(Lock);
        return Failure != nullptr;
    }
};

TBlockDeflater::TBlockDeflater(int level, unsigned threads, std::uint64_t blockBytes)
    : m_state(std::make_unique<TState>())
{
    m_state->Level = level;
    m_state->Threads = threads == 0 ? std::max(1u, std::thread::hardware_concurrency()) : threads;
    m_state->BlockBytes = std::clamp<std::uint64_t>(blockBytes, 1, kLargestBlock);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TBlockDeflater::~TBlockDeflater()
{
    m_state->StopHelpers();
}

void TBlockDeflater::SealInOrder(std::function<void(unsigned char* data, std::size_t size)> seal)
{
    m_state->Seal = std::move(seal);
}

std::uint64_t TBlockDeflater::Taken() const
{
    return m_state->Taken;
}

qint64 TBlockDeflater::readData(char*, qint64)
{
    return -1;
}

qint64 TBlockDeflater::writeData(const char* data, qint64 size)
{
    TState& s = *m_state;
    if (s.Finished || s.Failed()) {
        setErrorString(QStringLiteral("The deflater takes no more text."));
        return -1;
    }
    if (const TWorkProgress* work = CurrentWork(); work && work->Cancelled())
        throw ECancelled();
    const auto* from = reinterpret_cast<const unsigned char*>(data);
    std::uint64_t left = static_cast<std::uint64_t>(size);
    while (left > 0) {
        // A full block goes once text after it comes: only then is it known not to be the last.
        if (s.CurrentBytes() == s.BlockBytes) {
            s.Dispatch(false);
            if (s.Failed()) {
                setErrorString(QStringLiteral("The deflater failed."));
                return -1;
            }
        }
        if (s.Current.capacity() < s.CurrentHistory + s.BlockBytes)
            s.Current.reserve(s.CurrentHistory + s.BlockBytes);
        const std::uint64_t n = std::min(left, s.BlockBytes - s.CurrentBytes());
        s.Current.insert(s.Current.end(), from, from + n);
        from += n;
        left -= n;
        s.Taken += n;
    }
    return size;
}

TDeflatedBlocks TBlockDeflater::Finish()
{
    TState& s = *m_state;
    if (!s.Finished) {
        s.Finished = true;
        if (!s.Failed())
            s.Dispatch(true);
        s.StopHelpers();
        close();
    }
    if (s.Failure)
        std::rethrow_exception(s.Failure);
    if (s.Seal && s.Sealed != s.Blocks.size())
        throw std::logic_error("a deflated block was left unsealed");
    TDeflatedBlocks result;
    result.Size = s.Taken;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t i = 0; i < s.Blocks.size(); ++i) {
        crc = crc32_combine(crc, s.Crcs[i], static_cast<z_off_t>(s.Lengths[i]));
        result.CompressedSize += s.Blocks[i].size();
    }
    result.Crc = static_cast<std::uint32_t>(crc);
    result.Blocks = std::move(s.Blocks);
    s.Blocks.clear();
    return result;
}

} // namespace qlx
