// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Blocks deflated side by side make one stream: whatever the size, the block size
// and the number of threads, inflating it gives the bytes back, and the CRC and the
// sizes it states are those of the bytes. A text deflated while it is written gives
// the same stream.

#include <gtest/gtest.h>

#include "engine/core/TWorkProgress.h"
#include "engine/core/uDeflateBlocks.h"

#include <zlib.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace qlx;

namespace {

// Rows as a workbook writes them, with repeats for deflate to refer back to across
// block borders, and bytes that do not repeat.
std::vector<unsigned char> Rows(std::size_t size)
{
    std::string text;
    for (unsigned i = 0; text.size() < size; ++i)
        text += "        <item>\r\n          <key>" + std::to_string(i * 1250u) + "</key>\r\n          <value>" +
                std::to_string((i * 7919u) % 1013u) + "</value>\r\n        </item>\r\n" +
                static_cast<char>(i * 131u % 256u);
    return {text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size)};
}

std::vector<unsigned char> Inflate(const TDeflatedBlocks& deflated, std::size_t size, bool* ended)
{
    std::vector<unsigned char> stream;
    for (const auto& block : deflated.Blocks)
        stream.insert(stream.end(), block.begin(), block.end());
    std::vector<unsigned char> out(size + 1);
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    *ended = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
    out.erase(out.end() - static_cast<std::ptrdiff_t>(z.avail_out), out.end());
    inflateEnd(&z);
    return out;
}

class DeflateBlocks : public ::testing::TestWithParam<std::tuple<std::size_t, unsigned>> { };

} // namespace

TEST_P(DeflateBlocks, InflateToTheBytesWithTheirCrc)
{
    const auto [size, threads] = GetParam();
    constexpr std::uint64_t kBlock = 40000;
    const std::vector<unsigned char> data = Rows(size);
    const TDeflatedBlocks deflated = DeflateInBlocks(data.data(), data.size(), 1, threads, kBlock);
    EXPECT_EQ(deflated.Blocks.size(), std::max<std::size_t>(1, (size + kBlock - 1) / kBlock));
    EXPECT_EQ(deflated.Size, size);
    std::uint64_t compressed = 0;
    for (const auto& block : deflated.Blocks)
        compressed += block.size();
    EXPECT_EQ(deflated.CompressedSize, compressed);
    EXPECT_EQ(deflated.Crc, crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
    bool ended = false;
    EXPECT_EQ(Inflate(deflated, size, &ended), data);
    EXPECT_TRUE(ended) << "the last block ends the stream";
    // Primed with what precedes them, the blocks compress like one stream: rows repeat.
    if (size > 4 * kBlock) {
        EXPECT_LT(compressed, size / 4);
    }
}

// Sizes at the block borders and at the 32 KiB a block is primed with, on one and
// on several threads.
INSTANTIATE_TEST_SUITE_P(SizesAndThreads, DeflateBlocks,
                         ::testing::Combine(::testing::Values(0, 1, 32767, 32768, 32769, 39999, 40000, 40001, 80000,
                                                              200003),
                                            ::testing::Values(1u, 3u, 8u)));

namespace {

// The text handed over in writes of `piece` bytes (0: one write of all of it).
TDeflatedBlocks DeflateWhileWritten(const std::vector<unsigned char>& data, std::size_t piece, unsigned threads,
                                    std::uint64_t blockBytes)
{
    TBlockDeflater deflater(1, threads, blockBytes);
    const auto* text = reinterpret_cast<const char*>(data.data());
    const std::size_t step = piece == 0 ? std::max<std::size_t>(1, data.size()) : piece;
    for (std::size_t at = 0; at < data.size(); at += step) {
        const auto n = static_cast<qint64>(std::min(step, data.size() - at));
        EXPECT_EQ(deflater.write(text + at, n), n);
    }
    EXPECT_EQ(deflater.Taken(), data.size());
    return deflater.Finish();
}

class BlockDeflater : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t, unsigned>> { };

} // namespace

// Whatever pieces the text comes in, and however they fall against the blocks and the
// 32 KiB that prime them, the stream is the one made of the whole text at once.
TEST_P(BlockDeflater, GivesTheStreamOfTheWholeTextByteForByte)
{
    const auto [size, piece, threads] = GetParam();
    constexpr std::uint64_t kBlock = 40000;
    const std::vector<unsigned char> data = Rows(size);
    const TDeflatedBlocks whole = DeflateInBlocks(data.data(), data.size(), 1, 3, kBlock);
    const TDeflatedBlocks written = DeflateWhileWritten(data, piece, threads, kBlock);
    EXPECT_EQ(written.Blocks, whole.Blocks);
    EXPECT_EQ(written.Size, whole.Size);
    EXPECT_EQ(written.CompressedSize, whole.CompressedSize);
    EXPECT_EQ(written.Crc, whole.Crc);
    bool ended = false;
    EXPECT_EQ(Inflate(written, size, &ended), data);
    EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(SizesPiecesAndThreads, BlockDeflater,
                         ::testing::Combine(::testing::Values(0, 1, 32769, 40000, 40001, 80000, 200003),
                                            ::testing::Values(0, 1, 7, 32768, 39999, 40000, 40001, 65536),
                                            ::testing::Values(1u, 3u, 8u)));

// Cancel is heard at the next write; the helpers stop with the deflater, and a
// deflater that has finished takes no more.
TEST(BlockDeflaterWork, CancelThrowsOutOfTheNextWriteAndAFinishedOneTakesNoMore)
{
    const std::vector<unsigned char> data = Rows(300000);
    const auto* text = reinterpret_cast<const char*>(data.data());
    {
        TWorkProgress work;
        TWorkScope scope(work);
        TBlockDeflater deflater(1, 4, 40000);
        ASSERT_EQ(deflater.write(text, 150000), 150000);
        work.Cancel();
        EXPECT_THROW(deflater.write(text + 150000, 150000), ECancelled);
    }
    TBlockDeflater deflater(1, 4, 40000);
    ASSERT_EQ(deflater.write(text, 100), 100);
    const TDeflatedBlocks done = deflater.Finish();
    EXPECT_EQ(done.Size, 100u);
    EXPECT_EQ(deflater.write(text, 100), -1);
}

namespace {

class SealedBlockDeflater : public ::testing::TestWithParam<std::tuple<std::size_t, unsigned>> { };

} // namespace

// The sealing step sees every block once, in the stream's order and never two at a
// time, whatever order the helpers finish them in: a step whose result hangs on all
// the bytes before it seals the blocks as it would the whole stream in one go.
TEST_P(SealedBlockDeflater, SealsEachBlockOnceInOrder)
{
    const auto [size, threads] = GetParam();
    constexpr std::uint64_t kBlock = 40000;
    const std::vector<unsigned char> data = Rows(size);
    const TDeflatedBlocks plain = DeflateInBlocks(data.data(), data.size(), 1, 3, kBlock);

    // A running sum of the bytes before, added to each.
    const auto seal = [](unsigned char* bytes, std::size_t n, unsigned char& sum) {
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char byte = bytes[i];
            bytes[i] = static_cast<unsigned char>(byte + sum);
            sum = static_cast<unsigned char>(sum * 31u + byte);
        }
    };
    std::vector<unsigned char> expected;
    for (const auto& block : plain.Blocks)
        expected.insert(expected.end(), block.begin(), block.end());
    unsigned char wholeSum = 0;
    seal(expected.data(), expected.size(), wholeSum);

    unsigned char sum = 0;
    std::atomic<int> inside{0};
    bool overlapped = false;
    std::size_t calls = 0;
    TBlockDeflater deflater(1, threads, kBlock);
    deflater.SealInOrder([&](unsigned char* bytes, std::size_t n) {
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        seal(bytes, n, sum);
        ++calls;
        inside.fetch_sub(1);
    });
    const auto* text = reinterpret_cast<const char*>(data.data());
    for (std::size_t at = 0; at < data.size(); at += 7001) {
        const auto n = static_cast<qint64>(std::min<std::size_t>(7001, data.size() - at));
        ASSERT_EQ(deflater.write(text + at, n), n);
    }
    const TDeflatedBlocks sealed = deflater.Finish();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(calls, plain.Blocks.size());
    ASSERT_EQ(sealed.Blocks.size(), plain.Blocks.size());
    std::vector<unsigned char> stream;
    for (std::size_t i = 0; i < sealed.Blocks.size(); ++i) {
        EXPECT_EQ(sealed.Blocks[i].size(), plain.Blocks[i].size()) << i;
        stream.insert(stream.end(), sealed.Blocks[i].begin(), sealed.Blocks[i].end());
    }
    EXPECT_EQ(stream, expected);
    EXPECT_EQ(sealed.Crc, plain.Crc);
    EXPECT_EQ(sealed.CompressedSize, plain.CompressedSize);
}

INSTANTIATE_TEST_SUITE_P(SizesAndThreads, SealedBlockDeflater,
                         ::testing::Combine(::testing::Values(0, 1, 40000, 40001, 1000003),
                                            ::testing::Values(1u, 3u, 8u)));

// A sealing step that fails fails the deflater: Finish throws it.
TEST(BlockDeflaterWork, AFailedSealIsThrownByFinish)
{
    const std::vector<unsigned char> data = Rows(300000);
    TBlockDeflater deflater(1, 4, 40000);
    int calls = 0;
    deflater.SealInOrder([&](unsigned char*, std::size_t) {
        if (++calls == 3)
            throw std::runtime_error("seal failed");
    });
    deflater.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
    EXPECT_THROW(deflater.Finish(), std::runtime_error);
}
