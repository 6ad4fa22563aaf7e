// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "portlink/TReportQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace qlx;
using namespace std::chrono_literals;

namespace {

// Writes n little-endian into bytes 0 to 3 and marks byte 63 with 0xEE, so checking both ends
// shows that whole 64-byte reports were copied.
TReport Numbered(std::uint32_t n)
{
    TReport r{};
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    r[63] = 0xEE;
    return r;
}

std::uint32_t NumberOf(const std::uint8_t* report)
{
    return report[0] | (report[1] << 8) | (report[2] << 16) | (static_cast<std::uint32_t>(report[3]) << 24);
}

TEST(ReportQueue, KeepsOrderAndDropsWhatDoesNotFit)
{
    // With capacity 4, reports 4 and 5 find no room and are counted as dropped, while reports 0 to
    // 3 stay.
    TReportQueue queue(4);
    for (std::uint32_t n = 0; n < 6; ++n)
        queue.Push(Numbered(n).data());
    EXPECT_EQ(queue.Size(), 4u);
    EXPECT_EQ(queue.Dropped(), 2u);

    std::uint8_t out[3 * 64];
    ASSERT_TRUE(queue.Pop(out, 3, 0ms));
    for (std::uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(NumberOf(out + 64 * n), n);
        EXPECT_EQ(out[64 * n + 63], 0xEE);
    }
    EXPECT_EQ(queue.Size(), 1u);
}

TEST(ReportQueue, APopOfMoreThanQueuedFailsAndTakesNothing)
{
    TReportQueue queue;
    queue.Push(Numbered(7).data());
    std::uint8_t out[2 * 64];
    // Asking for two reports with one queued fails after the 20 ms wait and leaves that one in
    // place. A count of 0 or a null buffer also fails.
    EXPECT_FALSE(queue.Pop(out, 2, 20ms));
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_FALSE(queue.Pop(out, 0, 0ms));
    EXPECT_FALSE(queue.Pop(nullptr, 1, 0ms));
    ASSERT_TRUE(queue.Pop(out, 1, 0ms));
    EXPECT_EQ(NumberOf(out), 7u);
}

TEST(ReportQueue, HoldsTenSecondsOfTheFastestInterval)
{
    TReportQueue queue;
    // The default capacity must take 8000 reports without dropping any.
    for (std::uint32_t n = 0; n < 8000; ++n)
        ASSERT_TRUE(queue.Push(Numbered(n).data()));
    EXPECT_EQ(queue.Dropped(), 0u);
}

TEST(ReportQueue, CloseWakesAWaitingReader)
{
    TReportQueue queue;
    bool result = true;
    std::thread reader([&] {
        std::uint8_t out[64];
        // Only Close can end this wait in any reasonable time.
        result = queue.Pop(out, 1, std::chrono::hours(1));
    });
    // The sleep lets the reader start waiting before Close. After Close, Push fails as well.
    std::this_thread::sleep_for(20ms);
    queue.Close();
    reader.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(queue.Push(Numbered(1).data()));
}

TEST(ReportQueue, AReaderInBlocksGetsEveryReportOfAWriterInOrder)
{
    constexpr std::uint32_t kCount = 64 * 200 + 5;
    TReportQueue queue;
    std::thread writer([&] {
        for (std::uint32_t n = 0; n < kCount; ++n) {
            // A full queue refuses the push, so the writer yields and retries until the reader
            // makes room.
            while (!queue.Push(Numbered(n).data()))
                std::this_thread::yield();
        }
    });
    std::vector<std::uint8_t> block(64 * 64);
    std::uint32_t next = 0;
    while (next < kCount) {
        // Like the link at the fastest intervals: 64 at once, singles at the end.
        const std::size_t want = kCount - next >= 64 ? 64 : 1;
        if (!queue.Pop(block.data(), want, 1000ms))
            continue;
        for (std::size_t i = 0; i < want; ++i)
            ASSERT_EQ(NumberOf(block.data() + 64 * i), next++);
    }
    writer.join();
    EXPECT_EQ(queue.Size(), 0u);
}

} // namespace
