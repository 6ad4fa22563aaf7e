// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DataPoolTestSupport.h"
#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/TDataPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace qlx;
using pooltest::Node;

namespace {

// One producer (the acquisition thread) and one consumer (the data-handling
// thread) must hand over every node exactly once and in order.
TEST(DataPoolThreads, AddAndTakeAllOnTwoThreadsLoseNothing)
{
    constexpr int kNodes = 200000;
    TDataPool pool;
    std::thread producer([&] {
        for (int i = 0; i < kNodes; ++i)
            pool.Add(Node(1, 1, static_cast<std::uint32_t>(i), i));
    });
    std::vector<std::uint32_t> received;
    received.reserve(kNodes);
    TDataObject batch;
    while (static_cast<int>(received.size()) < kNodes) {
        pool.TakeAll(batch);
        ASSERT_EQ(batch.Count, static_cast<std::int32_t>(batch.Items.size()));
        for (const TDataItemNode& n : batch.Items)
            received.push_back(n.Time);
        if (batch.Count == 0)
            std::this_thread::yield();
    }
    producer.join();
    pool.TakeAll(batch);
    EXPECT_EQ(batch.Count, 0);
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kNodes));
    for (int i = 0; i < kNodes; ++i)
        ASSERT_EQ(received[i], static_cast<std::uint32_t>(i));
}

// A writer rewrites whole records under the exclusive lock while readers copy them:
// a reader never sees a record half written.
TEST(SensorSlotThreads, ReadersSeeWholeRecords)
{
    TSensorIndicator table;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 1; round <= 2000; ++round) {
            std::unique_lock lock(table.SlotLock);
            for (int i = 1; i <= 6; ++i) {
                table.Slot(i).SensorID = round;
                table.Slot(i).VarName = QString::number(round);
            }
            table.SlotsChanged = true;
        }
        done = true;
    });
    auto reader = [&] {
        while (!done) {
            const TSensorInfo copy = table.ReadSlot(3);
            ASSERT_EQ(copy.VarName, copy.SensorID == 0 ? QString() : QString::number(copy.SensorID));
        }
    };
    std::thread r1(reader);
    std::thread r2(reader);
    writer.join();
    r1.join();
    r2.join();
    EXPECT_EQ(table.ReadSlot(6).SensorID, 2000);
}

} // namespace
