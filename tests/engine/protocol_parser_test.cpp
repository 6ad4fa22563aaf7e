// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProtocolTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>

using namespace qlx;
using qlxtest::ReportBuilder;

namespace {

// Fixture for the parser tests: each test gets its own globals scope, temporary folder, recording
// sensor-channel sink and parser. Members are constructed in declaration order, so the globals
// scope exists before the parser is built and outlives it on teardown.
class ProtocolParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The calibration tests expect the parser to read Sensors.ini from this folder, which is
        // where writeSensorsIni puts it.
        scope.globals().LanguageDir = dir.path() + "/";
        // Each sensor report the parser decodes is passed on to this recorder as (channel, ID)
        // pairs, which tests check through channels.calls.
        parser.SetSensorChannels(&channels);
    }

    // Replaces any earlier Sensors.ini, so a test can rewrite the file between reports. The file
    // closes when it leaves scope, before the next report is fed. A fatal assertion here returns
    // only from the helper, not from the test.
    void writeSensorsIni(const QByteArray& text)
    {
        QFile file(dir.filePath("Sensors.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    TGlobalsScope scope;
    QTemporaryDir dir;
    qlxtest::RecordingSensorChannels channels;
    TQLX_Ver35ProtocolParser parser;
};

// ---------------------------------------------------------------- commands

struct CommandCase {
    const char* name;
    std::uint8_t number;
    // Optional and null where the command needs no parser state; it is called on the new parser
    // before BuildCommand.
    std::function<void(TProtocolParser&)> prepare;
    // Hex text of the command; empty for command 4 and for numbers the parser does not know.
    const char* expected;
};

// Baseline sensor for command 18. Words 1 to 4 and word 6 go out offset by 32768 and low byte
// first: RangeMax 1000 becomes 33768 = 0x83E8, sent as E883, and RangeMin -1000 becomes 0x7C18,
// sent as 187C. Word 5 goes out as it is, so 0x0123 is sent as 2301.
TSensorInfo definition()
{
    TSensorInfo p;
    p.Channel = 1;
    p.SensorID = 0x2A;
    p.Word1 = 0x1234 - 32768;
    p.RangeMax = 1000;
    p.RangeMin = -1000;
    p.Word4 = 0;
    p.Word5 = 0x123;
    p.Word6 = -32768;
    // Word 7 keeps its low 12 bits here, and the top nibble comes from the multiplier. So 0x064
    // with nibble 6 goes out as 0x6064, sent as 6460.
    p.Word7 = 0x064;
    p.Multiplier = 10;
    p.MultiplierExponent = 6;
    p.Name = "Temp";
    return p;
}

// "0209", channel, ID, words 1..6 as the definition above has them.
const QString kDefinitionHead = "0209012A3412E883187C0080"
                                "2301"
                                "0000";
// Same head with bit 15 of word 5 set: 0x0123 | 0x8000 = 0x8123, sent as 2381.
const QString kDefinitionHeadWithPoints = "0209012A3412E883187C0080"
                                          "2381"
                                          "0000";

// The sampling index follows 0204 as four hex digits, so 19 gives 0013. A channel setting sends
// the channel byte, then its value plus 32768, low byte first.
const CommandCase kCommandCases[] = {
    {"connect", 2, nullptr, "0201"},
    {"prepare", 3, nullptr, "0203"},
    {"reset has no bytes", 4, nullptr, ""},
    {"start index 7", 5, [](TProtocolParser& p) { p.SetSamplingIndex(7); }, "02040007"},
    {"start index 19", 5, [](TProtocolParser& p) { p.SetSamplingIndex(19); }, "02040013"},
    {"start index 0", 5, [](TProtocolParser& p) { p.SetSamplingIndex(0); }, "02040000"},
    {"stop", 10, nullptr, "0205"},
    {"after connect", 12, nullptr, "0202"},
    {"library 13", 13, nullptr, "0206"},
    {"channel setting zero", 17,
     [](TProtocolParser& p) {
         // 0 + 32768 = 0x8000, so channel 2 goes out as 02 and then 0080.
         p.ChannelSettingChannel = 2;
         p.ChannelSettingValue = 0;
     },
     "0208020080"},
    {"channel setting low byte first", 17,
     [](TProtocolParser& p) {
         p.ChannelSettingChannel = 4;
         p.ChannelSettingValue = 0x1234 - 32768;
     },
     "0208043412"},
    {"channel setting negative wraps", 17,
     [](TProtocolParser& p) {
         // -32769 + 32768 = -1, which keeps only its low 16 bits: 0xFFFF.
         p.ChannelSettingChannel = 1;
         p.ChannelSettingValue = -32769;
     },
     "020801FFFF"},
    {"preset output off", 20, [](TProtocolParser& p) { p.SetPresetCommand("270229"); }, "270229"},
    {"preset output on", 20, [](TProtocolParser& p) { p.SetPresetCommand("28022A"); }, "28022A"},
    {"unknown 0", 0, nullptr, ""},
    {"unknown 1", 1, nullptr, ""},
    {"unknown 6", 6, nullptr, ""},
    {"unknown 255", 255, nullptr, ""},
};

TEST_F(ProtocolParserTest, CommandTexts)
{
    for (const CommandCase& c : kCommandCases) {
        // A new parser for each case keeps the sampling index or preset of one case out of the
        // next; the fixture parser is not used here.
        TQLX_Ver35ProtocolParser fresh;
        if (c.prepare)
            c.prepare(fresh);
        EXPECT_EQ(fresh.BuildCommand(c.number), QString::fromLatin1(c.expected)) << c.name;
    }
}

struct DefinitionCase {
    const char* name;
    std::function<void(TSensorInfo&)> change;
    QString expected;
};

// Command 18 encodes PendingSensorInfo as 0209, channel, ID, seven words and sixteen name bytes.
// The cases expect NameHex, when set, to go out instead of Name, upper-cased and padded or cut on
// the right to 32 digits. A multiplier of 10^k gives nibble k + 5, and a multiplier of 0 sends
// MultiplierExponent instead.
TEST_F(ProtocolParserTest, SensorDefinitionCommand)
{
    // Temp fills 4 of the 16 name bytes; the 12 bytes left are 24 zero digits.
    const QString zeros24(24, u'0');
    const DefinitionCase cases[] = {
        {"plain name, multiplier 10 gives nibble 6", nullptr, kDefinitionHead + "6460" + "54656D70" + zeros24},
        {"calibration points set bit 15 of word 5", [](TSensorInfo& p) { p.TransPointCount = 2; },
         kDefinitionHeadWithPoints + "6460" + "54656D70" + zeros24},
        {"multiplier 1 gives nibble 5", [](TSensorInfo& p) { p.Multiplier = 1; },
         kDefinitionHead + "6450" + "54656D70" + zeros24},
        {"multiplier 10^10 gives nibble 15", [](TSensorInfo& p) { p.Multiplier = 10000000000LL; },
         kDefinitionHead + "64F0" + "54656D70" + zeros24},
        {"multiplier 0 sends the decoded exponent",
         [](TSensorInfo& p) {
             p.Multiplier = 0;
             p.MultiplierExponent = 3;
         },
         kDefinitionHead + "6430" + "54656D70" + zeros24},
        {"hex name is padded with 0 digits", [](TSensorInfo& p) { p.NameHex = "abc"; },
         kDefinitionHead + "6460" + "ABC" + QString(29, u'0')},
        {"hex name is cut to 32 digits", [](TSensorInfo& p) { p.NameHex = QString(40, u'1'); },
         kDefinitionHead + "6460" + QString(32, u'1')},
        {"Cyrillic letters go out in KOI8-R", [](TSensorInfo& p) { p.Name = QString::fromUtf8("Ток"); },
         kDefinitionHead + "6460" + "F4CFCB" + QString(26, u'0')},
        {"long name is cut to 16 bytes", [](TSensorInfo& p) { p.Name = "ABCDEFGHIJKLMNOPQRS"; },
         kDefinitionHead + "6460" + "4142434445464748494A4B4C4D4E4F50"},
    };
    for (const DefinitionCase& c : cases) {
        // Each case starts from a new copy of the baseline, so changes do not pile up. The fixture
        // parser can be reused because each case overwrites PendingSensorInfo.
        TSensorInfo p = definition();
        if (c.change)
            c.change(p);
        parser.PendingSensorInfo = p;
        const QString text = parser.BuildCommand(18);
        EXPECT_EQ(text, c.expected) << c.name;
        // 2 bytes of 0209, 1 of channel, 1 of ID, 14 of words and 16 of name make 34 bytes.
        EXPECT_EQ(text.size(), 68) << c.name; // 34 bytes
    }
}

// Command 19 sends 0207, the channel and a byte count of 0x38 = 56, which is 14 pairs of two
// words, then the pairs. AD values are scaled by 4096 / 3; values are scaled by Multiplier / 1000,
// then 32768 is added.
TEST_F(ProtocolParserTest, CalibrationCommand)
{
    TSensorInfo p;
    p.Channel = 2;
    p.Multiplier = 10;
    parser.PendingSensorInfo = p;
    EXPECT_EQ(parser.BuildCommand(19), "02070238") << "no points: ends after the byte count";

    p.TransPointCount = 2;
    p.TransPointAD[1] = 3.0;      // 4096 -> "0010"
    p.TransPointValue[1] = 500.0; // 10 * 500 / 1000 + 32768 = 0x8005 -> "0580"
    p.TransPointAD[2] = 1.5;      // 2048 -> "0008"
    p.TransPointValue[2] = -1000; // 32758 = 0x7FF6 -> "F67F"
    parser.PendingSensorInfo = p;
    QString expected = "02070238"
                       "00100580";
    for (int i = 2; i <= 14; ++i)
        expected += "0008F67F"; // the last pair repeats up to 14 pairs
    EXPECT_EQ(parser.BuildCommand(19), expected);
    EXPECT_EQ(expected.size(), 120); // 60 bytes

    // A count beyond the table never reads past it.
    p.TransPointCount = 14;
    // Fills each slot of the table. The checks below expect pair 12 to be the last one read and
    // pairs 13 and 14 to repeat it, so a count of 14 does not carry the command past the table.
    for (int i = 1; i <= kMaxTransPoints; ++i)
        p.TransPointAD[i] = 0.75 * i; // 1024 * i
    parser.PendingSensorInfo = p;
    const QString cut = parser.BuildCommand(19);
    ASSERT_EQ(cut.size(), 120);
    // The head takes 8 digits and each pair 8 more, so pair 12 starts at 8 + 11 * 8 = 96. Its AD
    // is 0.75 * 12 * 4096 / 3 = 12288.
    EXPECT_EQ(cut.mid(8 + 11 * 8, 4), "0030"); // pair 12: 12288 = 0x3000
    EXPECT_EQ(cut.mid(8 + 13 * 8, 8), cut.mid(8 + 11 * 8, 8)) << "pairs 13 and 14 repeat pair 12";
}

TEST_F(ProtocolParserTest, WordHelpers)
{
    using namespace qlx::protocol;
    // Word masks to 16 bits and writes the low byte first, so 0x12345 keeps 0x2345 and reads 4523.
    EXPECT_EQ(Word(0x1234), "3412");
    EXPECT_EQ(Word(-1), "FFFF");
    EXPECT_EQ(Word(0x12345), "4523");
    EXPECT_EQ(Hex2(5), "05");
    EXPECT_EQ(Hex2(0xAB), "AB");

    // WordOfTruncated drops the fraction toward zero and then masks: -1.5 gives -1 (FFFF), and
    // 65537.9 gives 0x10001, kept as 0x0001 (0100). Values too large to convert, NaN and the
    // infinities give zero.
    const std::pair<double, const char*> truncated[] = {
        {4096.9, "0010"},
        {-1.5, "FFFF"},
        {65537.9, "0100"},
        {1e20, "0000"},
        {std::numeric_limits<double>::quiet_NaN(), "0000"},
        {std::numeric_limits<double>::infinity(), "0000"},
        {-std::numeric_limits<double>::infinity(), "0000"},
    };
    for (const auto& [value, text] : truncated)
        EXPECT_EQ(WordOfTruncated(value), text) << value;

    // Exponent nibbles 0 to 4 mean multiplier 0. From 5 on the multiplier is 10^(n - 5), so 15
    // gives 10^10.
    const std::pair<int, std::int64_t> multipliers[] = {
        {0, 0}, {4, 0}, {5, 1}, {6, 10}, {7, 100}, {15, 10000000000LL},
    };
    for (const auto& [n, m] : multipliers) {
        EXPECT_EQ(MultiplierOfExponent(n), m) << n;
        // The inverse is checked only for non-zero multipliers, since 0 comes from several
        // nibbles.
        if (m > 0) {
            EXPECT_EQ(ExponentOfMultiplier(m) + 5, n) << n;
        }
    }
}

// ---------------------------------------------------------------- 0x83

TEST_F(ProtocolParserTest, SensorInfoDecodesTheWords)
{
    int fired = 0;
    parser.SetOnSensorInfo([&](TProtocolParser* sender, TSensorInfoList& list) {
        EXPECT_EQ(sender, &parser);
        EXPECT_EQ(&list, &parser.SensorInfoList());
        ++fired;
    });
    // Each record is a channel, an ID and seven raw words. Words 1 to 4 and word 6 are read back
    // minus 32768 (0x9000 gives 4096, 0 gives -32768). Word 5 loses bit 15 (0x8ABC gives 0xABC).
    // Word 7 keeps 12 bits, and its top nibble becomes the multiplier (0x6064 gives 0x064 and 10).
    ReportBuilder r(0x83);
    r.sensorRecord(1, 5, {0x8001, 0x9000, 0x7000, 0x8000, 0x8ABC, 0x0000, 0x6064});
    r.sensorRecord(3, 9, {0, 0xFFFF, 0x8000, 0x8005, 0x0FFF, 0xFFFF, 0x3000});
    r.sensorRecord(4, 255, {0x8000, 0x8000, 0x8000, 0x8000, 0, 0x8000, 0xF123});
    parser.FeedPacket(r.report());

    ASSERT_EQ(fired, 1);
    const TSensorInfoList& list = parser.SensorInfoList();
    // Index 0 is unused and holds no sensor, 1 to 4 are the channels, and 5 and 6 are expected to
    // have Channel 0.
    ASSERT_EQ(list.size(), 7u);
    const TSensorInfo& e1 = list[1];
    EXPECT_EQ(e1.Channel, 1);
    EXPECT_EQ(e1.SensorID, 5);
    EXPECT_EQ(e1.Word1, 1);
    EXPECT_EQ(e1.RangeMax, 4096);
    EXPECT_EQ(e1.RangeMin, -4096);
    EXPECT_EQ(e1.Word4, 0);
    EXPECT_EQ(e1.Word5, 0xABC);
    EXPECT_EQ(e1.Word6, -32768);
    EXPECT_EQ(e1.Word7, 0x064);
    EXPECT_EQ(e1.Multiplier, 10);

    const TSensorInfo& e3 = list[3];
    EXPECT_EQ(e3.Word1, -32768);
    EXPECT_EQ(e3.RangeMax, 32767);
    EXPECT_EQ(e3.RangeMin, 0);
    EXPECT_EQ(e3.Word4, 5);
    EXPECT_EQ(e3.Word5, 0xFFF);
    EXPECT_EQ(e3.Word6, 32767);
    // Nibble 3 is below 5, so the multiplier is 0 and the nibble is kept in MultiplierExponent
    // instead.
    EXPECT_EQ(e3.Multiplier, 0) << "word 7 = 0x3000";
    EXPECT_EQ(e3.MultiplierExponent, 3);

    EXPECT_EQ(list[4].SensorID, 255);
    EXPECT_EQ(list[4].Word7, 0x123);
    EXPECT_EQ(list[4].Multiplier, 10000000000LL) << "n = 15 must not overflow";

    // Channel 2 is missing from the report, yet it still gets its channel number and ID 0.
    EXPECT_EQ(list[2].Channel, 2);
    EXPECT_EQ(list[2].SensorID, 0);
    EXPECT_EQ(list[5].Channel, 0);
    EXPECT_EQ(list[6].Channel, 0);
    EXPECT_FALSE(list[0].IsPresent());
}

TEST_F(ProtocolParserTest, SensorInfoTellsTheLibraryEveryChannel)
{
    bool fired = false;
    parser.SetOnSensorInfo([&](TProtocolParser*, TSensorInfoList&) { fired = true; });
    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 5).sensor(3, 7).report());
    using Call = std::pair<std::int32_t, std::int32_t>;
    // Channels 1 to 4 are all passed on in order for each sensor report, empty ones with ID 0, not
    // only those that changed.
    EXPECT_EQ(channels.calls, (std::vector<Call>{{1, 5}, {2, 0}, {3, 7}, {4, 0}}));
    EXPECT_TRUE(fired) << "an empty channel 2 still fires the event";

    channels.calls.clear();
    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 5).sensor(3, 7).report());
    EXPECT_EQ(channels.calls.size(), 4u) << "unchanged sensors are told again";
}

// Points are expected to come from the [Sensor<ID>] section of Sensors.ini when a channel's ID
// changes to a new sensor, and to be kept otherwise.
TEST_F(ProtocolParserTest, CalibrationPointsFollowTheSensorId)
{
    writeSensorsIni("[Sensor5]\ntransPointNumber=2\ntransPointAD1=0.5\ntransPointValue1=10\n"
                    "transPointAD2=1.5\ntransPointValue2=30.25\n");
    // The reference is held across several reports, so the test relies on the list keeping its
    // elements in place.
    const TSensorInfo& e1 = parser.SensorInfoList()[1];

    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 5).report());
    ASSERT_EQ(e1.TransPointCount, 2);
    EXPECT_DOUBLE_EQ(e1.TransPointAD[1], 0.5);
    EXPECT_DOUBLE_EQ(e1.TransPointValue[1], 10.0);
    EXPECT_DOUBLE_EQ(e1.TransPointAD[2], 1.5);
    EXPECT_DOUBLE_EQ(e1.TransPointValue[2], 30.25);

    // The same ID again does not read the file again.
    writeSensorsIni("[Sensor5]\ntransPointNumber=1\ntransPointAD1=99\ntransPointValue1=99\n"
                    "[Sensor6]\ntransPointNumber=1\ntransPointAD1=2\ntransPointValue1=-4\n");
    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 5).report());
    EXPECT_EQ(e1.TransPointCount, 2);
    EXPECT_DOUBLE_EQ(e1.TransPointAD[1], 0.5);

    // Pulled out: the points stay until another sensor arrives.
    parser.FeedPacket(ReportBuilder(0x83).report());
    EXPECT_EQ(e1.SensorID, 0);
    EXPECT_EQ(e1.TransPointCount, 2);

    // Another sensor brings its own points.
    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 6).report());
    EXPECT_EQ(e1.TransPointCount, 1);
    EXPECT_DOUBLE_EQ(e1.TransPointValue[1], -4.0);

    // The first sensor plugged in again reads its points afresh.
    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 5).report());
    // The file was rewritten while sensor 5 was out, so its points now come from the second text:
    // one point, with AD 99.
    EXPECT_EQ(e1.TransPointCount, 1);
    EXPECT_DOUBLE_EQ(e1.TransPointAD[1], 99.0);
    EXPECT_DOUBLE_EQ(e1.TransPointAD[2], 0.0) << "points past the new count are cleared";
}

TEST_F(ProtocolParserTest, CalibrationTableLimits)
{
    // Sensor 7 asks for 20 points, sensor 8 for a negative count, and sensor 9 has no section at
    // all.
    QByteArray ini = "[Sensor7]\ntransPointNumber=20\n";
    for (int i = 1; i <= 20; ++i)
        ini += "transPointAD" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\ntransPointValue" +
               QByteArray::number(i) + "=" + QByteArray::number(i * 10) + "\n";
    ini += "[Sensor8]\ntransPointNumber=-3\n";
    writeSensorsIni(ini);
    const TSensorInfoList& list = parser.SensorInfoList();

    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 7).sensor(2, 8).sensor(3, 9).report());
    EXPECT_EQ(list[1].TransPointCount, 12) << "more than 12 points are cut to 12";
    EXPECT_DOUBLE_EQ(list[1].TransPointAD[12], 12.0);
    EXPECT_DOUBLE_EQ(list[1].TransPointValue[12], 120.0);
    EXPECT_EQ(list[2].TransPointCount, 0) << "a negative count gives no points";
    EXPECT_EQ(list[3].TransPointCount, 0) << "no section gives no points";

    QFile::remove(dir.filePath("Sensors.ini"));
    // ID 10 is new on channel 1, so the parser looks again and finds no file.
    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 10).report());
    EXPECT_EQ(list[1].TransPointCount, 0) << "no file gives no points";
}

TEST_F(ProtocolParserTest, SensorInfoIgnoredWhileStoredDataOpen)
{
    // With stored data open, a sensor report changes nothing: no event fires, the library gets no
    // calls, and the list keeps ID 0.
    scope.globals().StoredDataOpen = true;
    bool fired = false;
    parser.SetOnSensorInfo([&](TProtocolParser*, TSensorInfoList&) { fired = true; });
    parser.FeedPacket(ReportBuilder(0x83).sensor(1, 5).report());
    EXPECT_FALSE(fired);
    EXPECT_TRUE(channels.calls.empty());
    EXPECT_EQ(parser.SensorInfoList()[1].SensorID, 0);
}

// ---------------------------------------------------------------- 0x84

struct Frame {
    // Holds a copy of the items, because the array handed to the handler is the parser's and a
    // handler may clear it.
    std::vector<TCBDataItem> items;
};

// The expectations below list items as SensorID, Channel, Counter, Value, Flag; an empty brace
// list is a default item.
bool sameItem(const TCBDataItem& a, const TCBDataItem& b)
{
    return a.SensorID == b.SensorID && a.Channel == b.Channel && a.Counter == b.Counter && a.Value == b.Value &&
           a.Flag == b.Flag;
}

class DataReportTest : public ProtocolParserTest {
protected:
    void SetUp() override
    {
        ProtocolParserTest::SetUp();
        // Each OnData call is copied into frames in the order it fires.
        parser.SetOnData([this](TProtocolParser* sender, TCBDataItemArray& items) {
            EXPECT_EQ(sender, &parser);
            frames.push_back({items});
        });
    }
    std::vector<Frame> frames;
};

// Builds a 0x84 report with sensor IDs at offsets 1 to 4 and the sub-set flag at 5. One 32-bit
// value per channel sits at 6, 10, 14 and 18. Three 12-byte sub-sets run from 22 to 57, with
// 16-bit values for channels 1 and 2 and 32-bit values for 3 and 4. The counter is at 59.
ReportBuilder dataReport(std::uint32_t counter, bool subSets)
{
    ReportBuilder r(0x84);
    r.u8(1, 5).u8(2, 0).u8(3, 7).u8(4, 9); // channel 2 has no sensor
    r.i32(6, -5).i32(10, 1234).i32(14, 2000000000).i32(18, 42);
    r.u8(5, subSets ? 1 : 0);
    for (int k = 0; k < 3; ++k) {
        const int at = 22 + 12 * k;
        // Sub-set k holds 0xFFFF - k for channel 1, 100 + k for channel 2, -100 - k for channel 3
        // and 1000 + k for channel 4.
        r.u16(at, 0xFFFF - k).u16(at + 2, 100 + k).i32(at + 4, -100 - k).i32(at + 8, 1000 + k);
    }
    r.u8(58, 0xEE); // not read
    r.u32(59, counter);
    return r;
}

TEST_F(DataReportTest, WithoutSubSetsFiresOnce)
{
    parser.FeedPacket(dataReport(77, false).report());
    ASSERT_EQ(frames.size(), 1u);
    const auto& items = frames[0].items;
    ASSERT_EQ(items.size(), 4u);
    // Channel 1 has sensor 5 and the main value -5 from offset 6, stamped with the report counter
    // 77.
    EXPECT_TRUE(sameItem(items[0], {5, 1, 77, -5, 0}));
    EXPECT_TRUE(sameItem(items[1], {})) << "a channel without a sensor gives an empty item";
    EXPECT_TRUE(sameItem(items[2], {7, 3, 77, 2000000000, 0}));
    EXPECT_TRUE(sameItem(items[3], {9, 4, 77, 42, 0}));
}

TEST_F(DataReportTest, SubSetsFireFourTimesWithRisingCounters)
{
    // The main frame gets counter 0xFFFFFFFE and the sub-sets get +1, +2 and +3, wrapping past
    // 0xFFFFFFFF to 0 and 1.
    parser.FeedPacket(dataReport(0xFFFFFFFEu, true).report());
    ASSERT_EQ(frames.size(), 4u);
    const std::uint32_t counters[] = {0xFFFFFFFEu, 0xFFFFFFFFu, 0u, 1u};
    for (int f = 0; f < 4; ++f) {
        for (const TCBDataItem& item : frames[f].items) {
            if (item.SensorID != 0) {
                EXPECT_EQ(item.Counter, counters[f]) << "frame " << f;
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        // Frame k + 1 carries sub-set k.
        const auto& items = frames[k + 1].items;
        EXPECT_EQ(items[0].Value, 0xFFFF - k) << "channel 1 is unsigned 16-bit";
        EXPECT_TRUE(sameItem(items[1], {})) << "channel 2 stays empty";
        EXPECT_EQ(items[2].Value, -100 - k) << "channel 3 is signed 32-bit";
        EXPECT_EQ(items[3].Value, 1000 + k);
        EXPECT_EQ(items[2].SensorID, 7);
        EXPECT_EQ(items[2].Channel, 3);
    }
}

TEST_F(DataReportTest, SubSetFlagOtherThanOneIsNoFlag)
{
    ReportBuilder r = dataReport(1, false);
    // A flag of 2 at offset 5 is treated like 0, so only one frame fires.
    r.u8(5, 2);
    parser.FeedPacket(r.report());
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(DataReportTest, HandlerMayShrinkTheArray)
{
    // Clears the parser's array after each frame. The fourth frame still has four items, so the
    // parser is expected to refill the array for each frame.
    parser.SetOnData([this](TProtocolParser*, TCBDataItemArray& items) {
        frames.push_back({items});
        items.clear();
    });
    parser.FeedPacket(dataReport(3, true).report());
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3].items.size(), 4u);
    // Sub-set 2, channel 4: 1000 + 2.
    EXPECT_EQ(frames[3].items[3].Value, 1002);
}

// ---------------------------------------------------------------- 0x86

ReportBuilder valuesReport(std::array<std::int32_t, 4> v)
{
    // Values for channels 1 to 4 go at offsets 6, 10, 14 and 18, the same places as the main
    // values of a 0x84 report.
    ReportBuilder r(0x86);
    for (int ch = 1; ch <= 4; ++ch)
        r.i32(4 * ch + 2, v[ch - 1]);
    return r;
}

TEST_F(ProtocolParserTest, ValuesAreSmoothedWithInterfaceZero)
{
    struct Step {
        std::array<std::int32_t, 4> in;
        std::array<std::int64_t, 4> out;
    };
    // Channel 1: 100 starts the average, 200 -> 110. Channel 2: halves go to the even
    // neighbour (100.5 -> 100, 101.5 -> 102). Channel 3 is negative, channel 4 constant.
    const Step steps[] = {
        {{100, 100, -100, 7}, {100, 100, -100, 7}},
        {{200, 105, -105, 7}, {110, 100, -100, 7}},
        {{110, 115, -115, 7}, {110, 102, -102, 7}},
    };
    // Interface type 0 turns smoothing on. Channel 1's steps fit a weight of one tenth for the new
    // value: 100 + (200 - 100) / 10 = 110.
    scope.globals().InterfaceType = 0;
    std::vector<TCBDataItem> seen;
    parser.SetOnValue([&](TProtocolParser*, const TCBDataItem& item) { seen.push_back(item); });
    for (const Step& s : steps) {
        seen.clear();
        parser.FeedPacket(valuesReport(s.in).report());
        ASSERT_EQ(seen.size(), 4u);
        for (int ch = 1; ch <= 4; ++ch) {
            EXPECT_EQ(seen[ch - 1].Channel, ch);
            EXPECT_EQ(seen[ch - 1].Value, s.out[ch - 1]) << "channel " << ch << " input " << s.in[ch - 1];
            // Value reports carry channel numbers but no sensor ID or counter.
            EXPECT_EQ(seen[ch - 1].SensorID, 0);
            EXPECT_EQ(seen[ch - 1].Counter, 0u);
        }
    }
}

TEST_F(ProtocolParserTest, ValuesPassUnchangedWithOtherInterfaces)
{
    // Interface type 1 leaves values as received, even the 32-bit minimum. Two reports give eight
    // values in channel order.
    scope.globals().InterfaceType = 1;
    std::vector<std::int64_t> seen;
    parser.SetOnValue([&](TProtocolParser*, const TCBDataItem& item) { seen.push_back(item.Value); });
    parser.FeedPacket(valuesReport({100, 1, 2, 3}).report());
    parser.FeedPacket(valuesReport({200, 1, 2, std::numeric_limits<std::int32_t>::min()}).report());
    EXPECT_EQ(seen, (std::vector<std::int64_t>{100, 1, 2, 3, 200, 1, 2, std::numeric_limits<std::int32_t>::min()}));
}

// ---------------------------------------------------------------- other reports

TEST_F(ProtocolParserTest, AcknowledgeAndFirmware)
{
    std::vector<bool> connected;
    parser.SetOnConnected([&](TProtocolParser*, bool c) { connected.push_back(c); });
    // A 0x81 report fires OnConnected once, with true.
    parser.FeedPacket(ReportBuilder(0x81).report());
    EXPECT_EQ(connected, std::vector<bool>{true});

    EXPECT_TRUE(parser.FirmwareVersion().isEmpty());
    ReportBuilder fw(0x82);
    const char text[] = "V3.5 2012";
    // The firmware text is taken from offsets 1 to 62 with every byte kept, so here the version
    // has 62 characters and its zeros stay in place.
    for (int i = 0; text[i]; ++i)
        fw.u8(1 + i, static_cast<std::uint8_t>(text[i]));
    fw.u8(62, 'Z'); // the last of the 62 bytes
    parser.FeedPacket(fw.report());
    const QString version = parser.FirmwareVersion();
    ASSERT_EQ(version.size(), 62);
    EXPECT_TRUE(version.startsWith("V3.5 2012"));
    EXPECT_EQ(version[9], QChar(0)) << "zero bytes are kept";
    EXPECT_EQ(version[61], QChar('Z'));
    // Clearing empties the version again.
    parser.ClearFirmwareVersion();
    EXPECT_TRUE(parser.FirmwareVersion().isEmpty());
}

TEST_F(ProtocolParserTest, OtherTypesAreIgnored)
{
    int events = 0;
    parser.SetOnConnected([&](TProtocolParser*, bool) { ++events; });
    parser.SetOnData([&](TProtocolParser*, TCBDataItemArray&) { ++events; });
    parser.SetOnSensorInfo([&](TProtocolParser*, TSensorInfoList&) { ++events; });
    parser.SetOnValue([&](TProtocolParser*, const TCBDataItem&) { ++events; });
    // The parser handles types 0x81 to 0x84 and 0x86. These other types must fire no event, even
    // when every other byte is 0xFF.
    for (const std::uint8_t type : {0x00, 0x01, 0x80, 0x85, 0x87, 0xFF}) {
        ReportBuilder r(type);
        r.bytes.fill(0xFF);
        // The fill also overwrote the type byte, so it is put back.
        r.bytes[1] = type;
        parser.FeedPacket(r.report());
    }
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(parser.FirmwareVersion().isEmpty());
    EXPECT_TRUE(channels.calls.empty());
}

TEST_F(ProtocolParserTest, ByteZeroIsNotPartOfThePacket)
{
    bool connected = false;
    parser.SetOnConnected([&](TProtocolParser*, bool) { connected = true; });
    std::array<std::uint8_t, 64> report{};
    // Byte 0 is not read, so 0x81 there with a zero type byte fires nothing.
    report[0] = 0x81;
    parser.FeedPacket(TReport(report));
    EXPECT_FALSE(connected);
}

TEST_F(ProtocolParserTest, EventsFireOnTheFeedingThread)
{
    std::vector<std::thread::id> threads;
    auto record = [&] { threads.push_back(std::this_thread::get_id()); };
    parser.SetOnConnected([&](TProtocolParser*, bool) { record(); });
    parser.SetOnData([&](TProtocolParser*, TCBDataItemArray&) { record(); });
    parser.SetOnSensorInfo([&](TProtocolParser*, TSensorInfoList&) { record(); });
    parser.SetOnValue([&](TProtocolParser*, const TCBDataItem&) { record(); });

    std::thread::id feeder;
    std::thread worker([&] {
        feeder = std::this_thread::get_id();
        parser.FeedPacket(ReportBuilder(0x81).report());
        parser.FeedPacket(dataReport(1, false).report());
        parser.FeedPacket(ReportBuilder(0x83).sensor(1, 5).report());
        parser.FeedPacket(valuesReport({1, 2, 3, 4}).report());
    });
    worker.join();
    // One connect, one data frame without sub-sets, one sensor report and four values, one per
    // channel.
    ASSERT_EQ(threads.size(), 1u + 1u + 1u + 4u);
    for (const auto& id : threads)
        EXPECT_EQ(id, feeder);
    EXPECT_NE(feeder, std::this_thread::get_id());
}

TEST_F(ProtocolParserTest, HandlerExceptionsReachTheCaller)
{
    // The handler throws on its first call, and FeedPacket lets the exception out to the caller.
    parser.SetOnData([](TProtocolParser*, TCBDataItemArray&) { throw std::runtime_error("handler"); });
    EXPECT_THROW(parser.FeedPacket(dataReport(1, true).report()), std::runtime_error);
}

} // namespace
