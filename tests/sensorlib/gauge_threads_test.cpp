// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The acquisition thread and the main thread call into the sensor library at once:
// mapping, last values and new-data flags on one side, sensor changes, resets and
// reads on the other. Run under ThreadSanitizer (label tsan).

#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/uSensorIDs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace qlx;

TEST(GaugeThreads, AcquisitionAndMainThreadShareTheChannels)
{
    ResetSensorIDConstants();
    TSensorDLLDeclare dll(QStringLiteral("/Lang/CHS/"), 0, QString::fromUtf8(GAUGE_LIBRARY));
    ASSERT_TRUE(dll.IsLoaded());
    dll.SetChannelSensorID(1, 3); // force, mid-scale is 0 N: fixed for the whole test
    for (int ch = 2; ch <= 6; ++ch)
        dll.SetChannelSensorID(ch, 62);

    constexpr int kRounds = 20000;
    std::atomic<bool> badValue{false};
    std::atomic<int> framesWithNewData{0};

    std::thread acquisition([&] {
        for (int i = 0; i < kRounds; ++i) {
            bool allNew = true;
            if (AnySpecialSensor(dll))
                for (int ch = 1; ch <= 6 && allNew; ++ch)
                    if (IsSpecialSensorChannel(dll, ch))
                        allNew = dll.HaveNewData(ch);
            for (int ch = 1; ch <= 6; ++ch) {
                if (dll.GetChannelSensorID(ch) == 0)
                    continue;
                const double v = dll.MapRealValue(ch, ch == 1 ? 2048 : i % 4096);
                if (!std::isfinite(v) || (ch == 1 && v != 0.0))
                    badValue = true;
            }
            if (allNew)
                ++framesWithNewData;
        }
    });

    const std::int32_t kinds[] = {62, 69, 67, 0, 2, 99};
    for (int i = 0; i < kRounds; ++i) {
        const int ch = 2 + i % 5;
        dll.SetChannelSensorID(ch, kinds[i % 6]);
        if (i % 7 == 0)
            dll.ReSet(ch);
        if (i % 11 == 0)
            dll.SetK(ch, 1.0 + (i % 3));
        const double last = dll.GetChannelLastValue(ch);
        const double first = dll.GetChannelLastValue(1);
        if (!std::isfinite(last) || first != 0.0)
            badValue = true;
        dll.HaveNewData(ch);
        dll.RealValueToAD(ch, 1.0);
        NoSensorConnected(dll);
        OnlyEventSensorsConnected(dll);
    }
    acquisition.join();

    EXPECT_FALSE(badValue);
    EXPECT_GT(framesWithNewData.load(), 0);
    EXPECT_EQ(dll.GetChannelSensorID(1), 3);
}
