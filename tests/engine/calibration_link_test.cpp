// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The calibration dialog of the sensor library reaches the collector through this
// adapter: records come from the parser, pending fields go back into it, commands
// go out on the link, and values reports come back to the dialog.

#include <gtest/gtest.h>

#include "ProtocolTestSupport.h"
#include "engine/device/TQLXComm.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/sensors/TCalibrationLinkAdapter.h"

namespace {

using namespace qlx;
using qlxtest::ReportBuilder;

// A link that records what it is asked and feeds queued reports on Drain.
class FakeLink : public TQLXComm {
public:
    bool SendConnect() override { return true; }
    bool ReleasePort() override { return true; }
    bool Poll() override { return Drain(); }
    // Feeds each queued report to the attached parser in queue order, then empties the queue, so a
    // report reaches the parser on exactly one Drain. Poll takes the same path.
    bool Drain() override
    {
        ++drains;
        for (const ReportBuilder& r : queued)
            Parser()->FeedPacket(r.report());
        queued.clear();
        return true;
    }
    // Records the text the parser builds instead of writing bytes, so tests can compare what was
    // sent against BuildCommand directly.
    bool SendCommand(std::uint8_t number) override
    {
        sent.push_back(Parser()->BuildCommand(number));
        return true;
    }
    std::vector<ReportBuilder> queued;
    std::vector<QString> sent;
    int drains = 0;
};

class CalibrationLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link and the adapter share one parser, so reports fed on Drain land where the
        // adapter reads its records.
        link.SetParser(&parser);
        // Channel 2 holds sensor 4 with range 0..14 and multiplier 10^3.
        parser.FeedPacket(ReportBuilder(0x83)
                              .sensorRecord(2, 4, {0x8001, 0x8000 + 14, 0x8000, 0x8002, 0x0003, 0x8004, 0x8005})
                              .report());
    }
    TQLX_Ver35ProtocolParser parser;
    FakeLink link;
    // Declared after parser and link, so both are already constructed when the adapter is built
    // from them.
    TCalibrationLinkAdapter adapter{link, parser};
};

TEST_F(CalibrationLinkTest, ChannelRecordsComeFromTheParser)
{
    TCalibrationSensorInfo info;
    // The word and multiplier fields are checked against the parser's own record for channel 2
    // rather than against constants.
    ASSERT_TRUE(adapter.ReadSensorInfo(2, info));
    const TSensorInfo& record = parser.SensorInfoList()[2];
    EXPECT_EQ(info.Channel, 2);
    EXPECT_EQ(info.SensorID, 4);
    EXPECT_EQ(info.Word1, record.Word1);
    EXPECT_EQ(info.Word4, record.Word4);
    EXPECT_EQ(info.Word7, record.Word7);
    EXPECT_EQ(info.RangeMax, 14);
    EXPECT_EQ(info.Multiplier, record.Multiplier);

    // The report carries channels 1 to 4, so all of them answer. Channel 1 just holds no sensor,
    // so its ID reads 0.
    ASSERT_TRUE(adapter.ReadSensorInfo(1, info)) << "the report covers every channel";
    EXPECT_EQ(info.SensorID, 0);
    EXPECT_FALSE(adapter.ReadSensorInfo(5, info)) << "a four-channel report says nothing of channel 5";
    // Channel 0 and channels past the report, such as 9, are refused like channel 5.
    EXPECT_FALSE(adapter.ReadSensorInfo(0, info));
    EXPECT_FALSE(adapter.ReadSensorInfo(9, info));
}

TEST_F(CalibrationLinkTest, PendingFieldsReachTheCommandsSent)
{
    TCalibrationSensorInfo info;
    ASSERT_TRUE(adapter.ReadSensorInfo(2, info));
    info.TransPointCount = 2;
    info.TransPointAD = {0.5, 2.5};
    info.TransPointValue = {4.0, 10.0};
    adapter.SetPendingSensorInfo(info);
    adapter.SetChannelSetting(2, 123);

    // The parser's transfer-point arrays start at index 1. The dialog's first AD value 0.5 shows
    // up at TransPointAD[1], and its second value 10.0 at TransPointValue[2].
    EXPECT_EQ(parser.PendingSensorInfo.SensorID, 4);
    EXPECT_EQ(parser.PendingSensorInfo.TransPointCount, 2);
    EXPECT_DOUBLE_EQ(parser.PendingSensorInfo.TransPointAD[1], 0.5);
    EXPECT_DOUBLE_EQ(parser.PendingSensorInfo.TransPointValue[2], 10.0);
    EXPECT_EQ(parser.ChannelSettingChannel, 2);
    EXPECT_EQ(parser.ChannelSettingValue, 123);

    // FakeLink builds each number through the parser, so sent[i] must equal BuildCommand of the
    // i-th number.
    for (const int command : {17, 18, 19})
        EXPECT_TRUE(adapter.SendCommand(command));
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent[0], parser.BuildCommand(17));
    EXPECT_EQ(link.sent[2], parser.BuildCommand(19));
    EXPECT_FALSE(adapter.SendCommand(300)) << "numbers beyond a byte are never sent";
}

TEST_F(CalibrationLinkTest, ValuesReportsReachTheHandlerUntilItIsRemoved)
{
    std::vector<std::pair<std::int32_t, std::int64_t>> values;
    adapter.SetValueHandler([&](std::int32_t channel, std::int64_t value) { values.emplace_back(channel, value); });
    // The 32-bit field at byte 10 holds 1500, and the handler must see that as channel 2's value
    // among whatever pairs the report yields.
    link.queued.push_back(ReportBuilder(0x86).i32(10, 1500));
    adapter.Drain();
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::find(values.begin(), values.end(), std::make_pair(2, std::int64_t{1500})) != values.end());

    values.clear();
    // An empty function removes the handler, so the next report, carrying 1600, reaches nobody.
    adapter.SetValueHandler({});
    link.queued.push_back(ReportBuilder(0x86).i32(10, 1600));
    adapter.Drain();
    EXPECT_TRUE(values.empty());
}

} // namespace
