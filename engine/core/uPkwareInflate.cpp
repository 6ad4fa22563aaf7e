// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uPkwareInflate.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace qlx {

namespace {

// Builds the byte-at-a-time CRC-32 table at compile time: entry i is i put through eight bit
// steps, so crcStep advances a CRC by a whole byte with one lookup.
constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

inline std::uint32_t crcStep(std::uint32_t crc, std::uint8_t byte)
{
    // The low byte of crc XOR the input picks the entry; the upper 24 bits shift down into it.
    return kCrcTable[(crc ^ byte) & 0xffu] ^ (crc >> 8);
}

// The three keys follow each plain byte: key0 by it, key1 by key0, key2 by key1.
inline void stir(std::uint32_t& key0, std::uint32_t& key1, std::uint32_t& key2, std::uint8_t plain)
{
    key0 = crcStep(key0, plain);
    // key1 takes only the low byte of the new key0, and key2 only the high byte of the new key1,
    // so the three must be updated in this order.
    key1 = (key1 + (key0 & 0xffu)) * 134775813u + 1u;
    key2 = crcStep(key2, static_cast<std::uint8_t>(key1 >> 24));
}

// The byte that the next byte of text is XORed with.
inline std::uint8_t keyByte(std::uint32_t key2)
{
    const std::uint32_t t = (key2 | 2u) & 0xffffu;
    return static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
}

constexpr std::size_t kHeaderBytes = 12;

} // namespace

TPkwareKeys::TPkwareKeys(const QByteArray& password)
{
    // Each password byte advances the keys as a plain byte would, so equal passwords always give
    // equal keys.
    for (const char c : password)
        stir(m_key0, m_key1, m_key2, static_cast<std::uint8_t>(c));
}

void TPkwareKeys::Decrypt(unsigned char* data, std::size_t size)
{
    // The keys stay in registers for the whole piece.
    std::uint32_t key0 = m_key0;
    std::uint32_t key1 = m_key1;
    std::uint32_t key2 = m_key2;
    for (std::size_t i = 0; i < size; ++i) {
        // The plain byte is recovered first and the keys are stirred with it, as Encrypt does, so
        // both sides keep the same keys.
        const auto plain = static_cast<std::uint8_t>(data[i] ^ keyByte(key2));
        data[i] = plain;
        stir(key0, key1, key2, plain);
    }
    // The keys are stored back so the next call continues the same stream where this one stopped.
    m_key0 = key0;
    m_key1 = key1;
    m_key2 = key2;
}

void TPkwareKeys::Encrypt(unsigned char* data, std::size_t size)
{
    std::uint32_t key0 = m_key0;
    std::uint32_t key1 = m_key1;
    std::uint32_t key2 = m_key2;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t plain = data[i];
        data[i] = static_cast<unsigned char>(plain ^ keyByte(key2));
        stir(key0, key1, key2, plain);
    }
    m_key0 = key0;
    m_key1 = key1;
    m_key2 = key2;
}

struct TPkwareInflater::TState {
    // Small enough that inflating starts soon after the first read, large enough that
    // the threads rarely wait for each other.
    static constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
    static constexpr std::size_t kBlocks = 8;

    TState(TRawRead readRaw, TPkwareKeys primed, const TMember& member)
        : read(std::move(readRaw))
        , keys(primed)
        , remaining(member.CompressedSize - kHeaderBytes)
        , size(member.Size)
        , crc(member.Crc)
    {
        // All eight blocks of 256 KiB are allocated up front; the decrypting thread only refills
        // them.
        for (std::vector<unsigned char>& block : blocks)
            block.resize(kBlockBytes);
    }

    // The decrypting thread: each block read whole, decrypted, and handed on.
    void decrypt()
    {
        for (std::size_t i = 0;; ++i) {
            {
                std::unique_lock guard(lock);
                // The block being inflated, and those waiting for it, stay.
                changed.wait(guard, [&] { return stop || i < taken + kBlocks; });
                if (stop)
                    return;
            }
            // Block i lives in slot i % kBlocks, which is reused only after the inflater has taken
            // block i - kBlocks.
            std::vector<unsigned char>& block = blocks[i % kBlocks];
            // The last block is shorter: it holds only what remains of the member.
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, remaining));
            std::size_t got = 0;
            int code = ZIP_ER_OK;
            try {
                while (got < wanted) {
                    // A negative count keeps the code the reader set; a zero count before the
                    // wanted bytes means the member ended early.
                    const std::int64_t n = read(block.data() + got, wanted - got, code);
                    if (n < 0)
                        break;
                    if (n == 0) {
                        code = ZIP_ER_EOF;
                        break;
                    }
                    got += static_cast<std::size_t>(n);
                }
            } catch (...) {
                // An exception from the reader becomes a memory error, so it reaches the inflater
                // through the block like any other failure.
                code = ZIP_ER_MEMORY;
            }
            // A short block with no code from the reader still counts as a read failure.
            if (got < wanted && code == ZIP_ER_OK)
                code = ZIP_ER_READ;
            // Only the bytes actually read are decrypted, so the keys stay in step with the data.
            keys.Decrypt(block.data(), got);
            remaining -= got;
            std::lock_guard guard(lock);
            sizes[i % kBlocks] = got;
            filled = i + 1;
            error = code;
            // The block is published even on failure, so the inflater uses what was read before it
            // sees the error. A member with nothing after the header publishes one empty block and
            // finishes at once.
            finished = code != ZIP_ER_OK || remaining == 0;
            changed.notify_all();
            if (finished)
                return;
        }
    }

    TRawRead read;
    TPkwareKeys keys;
    std::uint64_t remaining;
    const std::uint64_t size;
    const std::uint32_t crc;
    std::array<std::vector<unsigned char>, kBlocks> blocks;
    std::array<std::size_t, kBlocks> sizes{};

    std::mutex lock;
    std::condition_variable changed;
    // Blocks decrypted, and blocks the inflater is done with.
    std::size_t filled = 0;
    std::size_t taken = 0;
    bool finished = false;
    int error = ZIP_ER_OK;
    bool stop = false;
    std::thread thread;

    // The inflating side, on the calling thread.
    z_stream stream{};
    // True while the block at taken is being inflated; it is released once its input is used up.
    bool holding = false;
    bool ended = false;
    // zlib's starting CRC value, extended over the inflated bytes as Read returns them.
    uLong unpackedCrc = crc32(0L, Z_NULL, 0);
    std::uint64_t unpacked = 0;
};

std::unique_ptr<TPkwareInflater> TPkwareInflater::Start(TRawRead read, const QByteArray& password,
                                                        const TMember& member)
{
    if (member.CompressedSize < kHeaderBytes)
        return nullptr;
    std::array<unsigned char, kHeaderBytes> header{};
    std::size_t got = 0;
    int code = ZIP_ER_OK;
    while (got < header.size()) {
        const std::int64_t n = read(header.data() + got, header.size() - got, code);
        // A header cut short or a failed read gives null; the read's code is not kept.
        if (n <= 0)
            return nullptr;
        got += static_cast<std::size_t>(n);
    }
    TPkwareKeys keys(password);
    // The keys are now past the header, which is why they are handed on rather than built again
    // from the password.
    keys.Decrypt(header.data(), header.size());
    // Only the last decrypted header byte is checked, against either of the two allowed values.
    if (std::find(member.CheckBytes.begin(), member.CheckBytes.end(), header.back()) == member.CheckBytes.end())
        return nullptr;
    return std::unique_ptr<TPkwareInflater>(new TPkwareInflater(std::move(read), keys, member));
}

TPkwareInflater::TPkwareInflater(TRawRead read, TPkwareKeys keys, const TMember& member)
    : m_state(std::make_unique<TState>(std::move(read), keys, member))
{
    // Negative window bits make zlib read raw deflate data, with no zlib header or trailer.
    if (inflateInit2(&m_state->stream, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    TState* state = m_state.get();
    try {
        state->thread = std::thread([state] { state->decrypt(); });
    } catch (...) {
        // If the thread cannot start, the stream is ended here; m_state is still freed as the
        // constructor unwinds.
        inflateEnd(&state->stream);
        throw;
    }
}

TPkwareInflater::~TPkwareInflater()
{
    {
        std::lock_guard guard(m_state->lock);
        // stop is set under the lock so that a decrypting thread about to wait sees it; a thread
        // blocked inside read is joined once that read returns.
        m_state->stop = true;
    }
    m_state->changed.notify_all();
    m_state->thread.join();
    inflateEnd(&m_state->stream);
}

std::int64_t TPkwareInflater::fail(int code)
{
    m_error = code;
    return -1;
}

std::int64_t TPkwareInflater::Read(char* to, std::size_t size)
{
    // Errors are sticky: every call after a failure gives -1.
    if (m_error != ZIP_ER_OK)
        return -1;
    TState& s = *m_state;
    if (s.ended || size == 0)
        return 0;
    // avail_out is a uInt, so larger requests are served in part.
    size = std::min<std::size_t>(size, std::numeric_limits<uInt>::max());
    z_stream& z = s.stream;
    z.next_out = reinterpret_cast<Bytef*>(to);
    z.avail_out = static_cast<uInt>(size);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            std::unique_lock guard(s.lock);
            // The block just used up is released, letting the decrypting thread refill its slot.
            if (s.holding) {
                s.holding = false;
                ++s.taken;
                s.changed.notify_all();
            }
            s.changed.wait(guard, [&] { return s.filled > s.taken || s.finished; });
            if (s.filled > s.taken) {
                const std::size_t slot = s.taken % TState::kBlocks;
                z.next_in = s.blocks[slot].data();
                z.avail_in = static_cast<uInt>(s.sizes[slot]);
                s.holding = true;
                // An empty last piece after a failed read: the failure comes next round.
                if (z.avail_in == 0)
                    continue;
            } else {
                // Every byte was read and the deflate stream has not ended, or the read failed.
                return fail(s.error != ZIP_ER_OK ? s.error : ZIP_ER_COMPRESSED_DATA);
            }
        }
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            s.ended = true;
            break;
        }
        if (result == Z_MEM_ERROR)
            return fail(ZIP_ER_MEMORY);
        // Z_BUF_ERROR with no input left only means zlib wants the next block.
        if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0))
            return fail(ZIP_ER_COMPRESSED_DATA);
    }
    const std::size_t got = size - z.avail_out;
    // The CRC is extended only over the bytes this call produced.
    s.unpackedCrc = crc32_z(s.unpackedCrc, reinterpret_cast<const Bytef*>(to), got);
    s.unpacked += got;
    // At the stream's end both checks run; a mismatch turns this call into -1 even though bytes
    // were already written to the buffer.
    if (s.ended) {
        if (s.unpackedCrc != s.crc)
            return fail(ZIP_ER_CRC);
        if (s.unpacked != s.size)
            return fail(ZIP_ER_INCONS);
    }
    return static_cast<std::int64_t>(got);
}

} // namespace qlx
