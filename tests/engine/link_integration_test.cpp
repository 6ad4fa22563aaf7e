// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The device link and the protocol parser through the real transport library
// (serial family) against the collector emulator on a pseudo-terminal. Skipped
// when the program folder holds no libPortlink.so or no collector-emulator.

#include "ProtocolTestSupport.h"
#include "tests/support/PortlinkHarness.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/device/TUSBComm.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace qlx;

namespace {

// Channel 1 holds sensor 1 throughout; sensor 5 is pulled out of channel 3 and
// sensor 7 plugged into channel 4 three seconds after the emulator is ready.
const char kScenario[] = R"({
  "firmware": "3.50 link test",
  "sensors": [
    { "channel": 1, "id": 1, "plugAt": 0 },
    { "channel": 3, "id": 5, "plugAt": 0, "unplugAt": 3 },
    { "channel": 4, "id": 7, "plugAt": 3 }
  ]
})";

// Drains the link until the condition holds or ten seconds have passed.
bool drainUntil(TQLXComm& link, const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        link.Drain();
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

TEST(LinkIntegration, ConnectFirmwareAndSensorsThroughTheEmulator)
{
    const QString bin = qlxtest::binDir();
    const QString library = bin + "/libPortlink.so";
    const QString emulatorProgram = bin + "/collector-emulator";
    if (!QFileInfo::exists(library) || !QFileInfo::exists(emulatorProgram))
        QLX_PREREQUISITE_MISSING() << "needs libPortlink.so and collector-emulator in " << bin.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scenarioPath = qlxtest::WriteFile(dir.filePath("scenario.json"), kScenario);
    ASSERT_FALSE(scenarioPath.isEmpty());

    qlxtest::Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--scenario", scenarioPath})) << "the emulator did not announce its terminal";
    qputenv("PORTLINK_SERIAL_PORT", emulator.Path().toLocal8Bit());

    TGlobalsScope scope;
    scope.globals().InterfaceType = 2;
    scope.globals().LanguageDir = dir.path() + "/";
    scope.globals().DataDir = dir.path() + "/";

    qlxtest::RecordingSensorChannels library_;
    TQLX_Ver35ProtocolParser parser;
    parser.SetSensorChannels(&library_);
    int sensorReports = 0;
    parser.SetOnSensorInfo([&](TProtocolParser*, TSensorInfoList&) { ++sensorReports; });

    TUSBComm link(std::make_unique<TCallDll>(library, 2), nullptr);
    ASSERT_TRUE(link.Opened()) << "the serial family did not open " << emulator.Path().toStdString();
    link.SetParser(&parser);

    ConnectAtStartup(link);
    EXPECT_TRUE(drainUntil(link, [&] { return parser.FirmwareVersion().trimmed().startsWith("3.50 link test"); }))
        << parser.FirmwareVersion().toStdString();
    EXPECT_TRUE(link.Connected());

    ASSERT_TRUE(drainUntil(link, [&] { return sensorReports > 0; })) << "no sensor information arrived";
    const bool unplugAnnounced = emulator.Events().contains("sensor channel=3 id=0");
    const TSensorInfoList& list = parser.SensorInfoList();
    EXPECT_EQ(list[1].SensorID, 1) << "a plugged sensor";
    EXPECT_EQ(list[2].SensorID, 0) << "an empty channel";
    if (!unplugAnnounced) {
        EXPECT_EQ(list[3].SensorID, 5);
    }
    for (int ch = 1; ch <= 4; ++ch)
        EXPECT_EQ(list[ch].Channel, ch);

    // The collector reports the change itself; the parser follows it.
    EXPECT_TRUE(drainUntil(link, [&] { return list[3].SensorID == 0 && list[4].SensorID == 7; }))
        << "channel 3: " << list[3].SensorID << ", channel 4: " << list[4].SensorID;
    using Call = std::pair<std::int32_t, std::int32_t>;
    const auto& calls = library_.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call{3, 0}), calls.end())
        << "the library hears of the unplugged sensor";
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call{4, 7}), calls.end());

    // A short run at 5 ms: the link reads 16-report blocks and the parser hands out
    // the samples of the plugged sensors in counter order.
    std::vector<std::uint32_t> counters;
    parser.SetOnData([&](TProtocolParser*, TCBDataItemArray& items) {
        for (const TCBDataItem& item : items)
            if (item.Channel == 1 && item.SensorID == 1)
                counters.push_back(item.Counter);
    });
    parser.SetSamplingIndex(2);
    EXPECT_TRUE(link.SendCommand(4));
    QThread::msleep(100);
    EXPECT_TRUE(link.SendCommand(5));
    const QDeadlineTimer runDeadline(10000);
    while (counters.size() < 100 && !runDeadline.hasExpired()) {
        link.Poll();
        QThread::msleep(5);
    }
    EXPECT_TRUE(link.SendCommand(10));
    ASSERT_GE(counters.size(), 100u);
    for (std::size_t i = 1; i < counters.size(); ++i)
        ASSERT_GT(counters[i], counters[i - 1]) << "at " << i;
    qunsetenv("PORTLINK_SERIAL_PORT");
}

} // namespace
