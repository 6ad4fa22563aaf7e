// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/PortlinkHarness.h"
#include "tests/support/Prerequisite.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <set>
#include <thread>

using namespace qlxtest;
using namespace std::chrono_literals;

namespace {

// These are the five calls of each of the CH375 and Serial families plus one LineLost for each,
// twelve names in all.
const char* const kEntryPoints[] = {
    "CH375OpenDevice",     "CH375CloseDevice",     "CH375ReadData",     "CH375WriteData",
    "CH375QueryBufUpload", "SerialOpenDevice",     "SerialCloseDevice", "SerialReadData",
    "SerialWriteData",     "SerialQueryBufUpload", "CH375LineLost",     "SerialLineLost",
};

std::uint32_t Le32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Packet offsets are report offsets minus 1: byte 0 of a report is no part of it.
const std::uint8_t* Packet(const Report& r)
{
    return r.data() + 1;
}

std::uint32_t Counter(const Report& r)
{
    // The sample counter sits in the packet's last four bytes, offsets 59 to 62, stored
    // little-endian.
    return Le32(Packet(r) + 59);
}

TEST(PortlinkExports, AllEntryPointsAreExportedByName)
{
    QLibrary library(binDir() + QStringLiteral("/libPortlink.so"));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    for (const char* name : kEntryPoints)
        EXPECT_NE(library.resolve(name), nullptr) << name;

    // Resolving by name cannot show that nothing else is exported, so nm also lists the whole
    // dynamic symbol table.
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), binDir() + QStringLiteral("/libPortlink.so")});
    if (!nm.waitForFinished(20000) || nm.exitCode() != 0)
        QLX_PREREQUISITE_MISSING() << "nm is not available";
    std::set<std::string> exported;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A defined symbol's line has three fields: address, type and name. Only type T, code in
        // the text section, is kept.
        if (fields.size() == 3 && fields[1] == "T")
            exported.insert(fields[2].toStdString());
    }
    // The entry points and nothing of the library's insides.
    EXPECT_EQ(exported, std::set<std::string>(std::begin(kEntryPoints), std::end(kEntryPoints)));
}

// Every test starts and ends with both families closed.
class PortlinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(serial.Bound()) << serial.LoadError().toStdString();
        ASSERT_TRUE(usb.Bound()) << usb.LoadError().toStdString();
    }
    void TearDown() override
    {
        // Closing both families and clearing the port override keeps a test from inheriting the
        // previous test's open device or port.
        serial.Close(0);
        usb.Close(0);
        qunsetenv("PORTLINK_SERIAL_PORT");
    }

    // Starts the emulator, points the library at it and opens the serial family.
    void Connect(const QStringList& arguments)
    {
        ASSERT_TRUE(emulator.Start(arguments)) << "the emulator did not start (its reason is on standard error)";
        qputenv("PORTLINK_SERIAL_PORT", emulator.Path().toLocal8Bit());
        // The override must be set before Open so that Open uses the emulator's port. A handle
        // above zero means success.
        ASSERT_GT(serial.Open(0), 0);
    }

    // Waits (bounded) until count reports are queued, reading none.
    bool WaitQueued(std::int32_t count)
    {
        // The loop allows up to 20000 one-millisecond sleeps, about 20 s, before giving up.
        for (int i = 0; i < 20000 && serial.Query(0) < count; ++i)
            std::this_thread::sleep_for(1ms);
        return serial.Query(0) >= count;
    }

    QString Scenario(const QByteArray& json) { return WriteFile(dir.filePath(QStringLiteral("scenario.json")), json); }

    PortlinkFamily serial{QStringLiteral("Serial")};
    PortlinkFamily usb{QStringLiteral("CH375")};
    Emulator emulator;
    QTemporaryDir dir;
};

TEST_F(PortlinkTest, ConnectIsAnsweredWithAcknowledgeFirmwareAndSensors)
{
    Connect({QStringLiteral("--sensor"), QStringLiteral("1:1"), QStringLiteral("--sensor"),
             QStringLiteral("3:65:photogate"), QStringLiteral("--firmware"), QStringLiteral("3.50 test")});
    // 0201 is answered by three reports in this order: acknowledge (0x81), firmware (0x82) and
    // sensor info (0x83).
    ASSERT_TRUE(serial.Send("0201"));
    const std::vector<Report> reports = serial.ReadReports(3);
    ASSERT_EQ(reports.size(), 3u);

    const std::uint8_t* ack = Packet(reports[0]);
    EXPECT_EQ(ack[0], 0x81);
    for (int i = 1; i < 63; ++i)
        EXPECT_EQ(ack[i], 0) << i;

    const std::uint8_t* firmware = Packet(reports[1]);
    EXPECT_EQ(firmware[0], 0x82);
    // The firmware text follows the type byte without padding, so "3.50 test" fills bytes 1 to 9
    // and zeros follow.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(firmware + 1), 9), "3.50 test");
    for (int i = 10; i <= 62; ++i)
        EXPECT_EQ(firmware[i], 0) << i;

    // Records at 1, 16, 31, 46: ID, then seven words (range 0..4095 by default).
    const std::uint8_t* info = Packet(reports[2]);
    EXPECT_EQ(info[0], 0x83);
    EXPECT_EQ(info[1], 1);
    // Words carry a bias of 32768. The range maximum 4095 therefore reads back as 36863, and the
    // minimum 0 as 32768.
    EXPECT_EQ(Le16(info + 2), 32768);        // word 1
    EXPECT_EQ(Le16(info + 4), 4095 + 32768); // word 2: range maximum
    EXPECT_EQ(Le16(info + 6), 0 + 32768);    // word 3: range minimum
    EXPECT_EQ(Le16(info + 14), 0x5000);      // word 7: multiplier 1
    // Channel 2 was given no sensor, so its ID byte is 0. Channel 3 holds the sensor with ID 65.
    EXPECT_EQ(info[16], 0);
    EXPECT_EQ(info[31], 65);
    EXPECT_EQ(info[46], 0);
    EXPECT_EQ(serial.Query(0), 0);
}

TEST_F(PortlinkTest, TenSecondsAtTheFastestIntervalLoseNoReport)
{
    Connect({QStringLiteral("--sensor"), QStringLiteral("1:1:ramp"), QStringLiteral("--sensor"),
             QStringLiteral("4:2:noise")});
    ASSERT_TRUE(serial.Send("0201"));
    ASSERT_EQ(serial.ReadReports(3).size(), 3u);
    ASSERT_TRUE(serial.Send("0203"));
    ASSERT_EQ(serial.ReadReports(2).size(), 2u);

    // Command 4 writes nothing and still succeeds.
    std::int32_t none = 0;
    EXPECT_NE(serial.Write(0, "", &none), 0);
    ASSERT_TRUE(serial.Send("02040000"));
    ASSERT_FALSE(emulator.WaitForEvent(QStringLiteral("started")).isEmpty());

    // Read as the link does at index 0: 64 reports per call while 64 wait.
    std::vector<Report> got;
    std::vector<std::uint8_t> block(4096);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        std::int32_t waiting = serial.Query(0);
        // Only whole blocks of 64 reports, 4096 bytes, are read here. A remainder under 64 is left
        // for the reads after the stop.
        while (waiting >= 64) {
            std::int32_t length = 4096;
            const bool ok = serial.Read(0, block.data(), &length);
            // The queue length is refreshed before ok is checked, so a failed block read is
            // retried only while 64 reports are still waiting.
            waiting = serial.Query(0);
            if (!ok)
                continue;
            for (int i = 0; i < 64; ++i) {
                Report r;
                std::memcpy(r.data(), block.data() + 64 * i, 64);
                got.push_back(r);
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(serial.Send("0205"));
    const QString stopped = emulator.WaitForEvent(QStringLiteral("stopped"));
    const long long sent = EventValue(stopped, QStringLiteral("samples"));
    ASSERT_GT(sent, 0) << stopped.toStdString();
    // The remainder is read one report at a time. For example, 1000 sent and 960 taken in blocks
    // leaves 40.
    const std::vector<Report> rest = serial.ReadReports(static_cast<std::size_t>(sent) - got.size());
    got.insert(got.end(), rest.begin(), rest.end());

    ASSERT_EQ(static_cast<long long>(got.size()), sent);
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::uint8_t* p = Packet(got[i]);
        ASSERT_EQ(p[0], 0x84) << i;
        // Counters that equal their position from 0 show that no report was lost, doubled or
        // reordered.
        ASSERT_EQ(Counter(got[i]), i) << "counters must be consecutive";
        // Packet byte k carries the sensor ID of channel k: ID 1 on channel 1 and ID 2 on channel
        // 4.
        ASSERT_EQ(p[1], 1);
        ASSERT_EQ(p[4], 2);
    }
}

TEST_F(PortlinkTest, AFaultyLineCostsOnlyTheDamagedReports)
{
    Connect(
        {QStringLiteral("--scenario"),
         Scenario(
             R"({"sensors": [{"channel": 2, "id": 5, "wave": {"shape": "ramp", "from": 0, "to": 4000, "period": 1}}],
                          "faults": {"dropReportEvery": 50, "garbleReportEvery": 70, "dropByteEvery": 90, "junkEvery": 30}})")});
    ASSERT_TRUE(serial.Send("0204"
                            "0000"));
    ASSERT_FALSE(emulator.WaitForEvent(QStringLiteral("started")).isEmpty());
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(serial.Send("0205"));
    const QString stopped = emulator.WaitForEvent(QStringLiteral("stopped"));
    const long long sent = EventValue(stopped, QStringLiteral("samples"));
    // faulted counts the reports the emulator damaged. Only the rest, sent minus faulted, are
    // expected to come through the library.
    const long long faulted = EventValue(stopped, QStringLiteral("faulted"));
    ASSERT_GT(sent, 100) << stopped.toStdString();

    // Exactly the undamaged count arrives and nothing more is queued, so damaged reports are
    // neither passed on nor replaced.
    const std::vector<Report> got = serial.ReadReports(static_cast<std::size_t>(sent - faulted));
    ASSERT_EQ(static_cast<long long>(got.size()), sent - faulted);
    EXPECT_EQ(serial.Query(0), 0);

    // The n-th data report (n = counter + 1) is damaged when a fault pattern hits n;
    // a fault whose turn falls on a report already damaged takes the next one.
    std::set<std::uint32_t> expected;
    // Junk bytes cost no report in this model. Only drop, garble and shorten remove counters.
    bool drop = false, garble = false, shorten = false;
    for (std::uint32_t c = 0; c < sent; ++c) {
        const std::uint32_t n = c + 1;
        drop = drop || n % 50 == 0;
        garble = garble || n % 70 == 0;
        shorten = shorten || n % 90 == 0;
        // Each report absorbs at most one pending fault, with drop taken before garble and garble
        // before shorten. At n = 350, which 50 and 70 both divide, the drop takes report 350, and
        // the garble waits and takes report 351, whose counter is 350.
        if (drop)
            drop = false;
        else if (garble)
            garble = false;
        else if (shorten)
            shorten = false;
        else
            expected.insert(c);
    }
    std::set<std::uint32_t> counters;
    for (const Report& r : got) {
        ASSERT_EQ(Packet(r)[0], 0x84);
        ASSERT_EQ(Packet(r)[2], 5);
        counters.insert(Counter(r));
    }
    EXPECT_EQ(counters, expected);
}

TEST_F(PortlinkTest, ASensorPluggedAndPulledDuringASessionIsReported)
{
    Connect({QStringLiteral("--scenario"), Scenario(R"({"sensors": [{"channel": 1, "id": 1},
                                      {"channel": 2, "id": 55, "plugAt": 1.5, "unplugAt": 3, "wave": {"shape": "rotation", "rate": 50}}]})")});
    ASSERT_TRUE(serial.Send("0201"));
    std::vector<int> channel2;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The loop ends once the last two channel-2 IDs seen are 55 and then 0, the plug followed by
    // the pull, or after 30 s.
    while (std::chrono::steady_clock::now() < deadline &&
           !(channel2.size() >= 2 && channel2.back() == 0 && channel2.end()[-2] == 55)) {
        // Each pass waits at most 1 s for one report. Reports of other types are skipped, and only
        // sensor info (0x83) is recorded.
        for (const Report& r : serial.ReadReports(1, 1s)) {
            if (Packet(r)[0] == 0x83) {
                EXPECT_EQ(Packet(r)[1], 1);
                channel2.push_back(Packet(r)[16]);
            }
        }
    }
    ASSERT_GE(channel2.size(), 2u);
    EXPECT_EQ(channel2.end()[-2], 55);
    EXPECT_EQ(channel2.back(), 0);
}

TEST_F(PortlinkTest, PackedPacketsCarryFourSamples)
{
    Connect(
        {QStringLiteral("--scenario"),
         Scenario(
             R"({"packSamples": true, "sensors": [{"channel": 1, "id": 9, "wave": {"shape": "ramp", "from": 0, "to": 8000, "period": 10}},
                                                           {"channel": 3, "id": 10, "wave": {"shape": "constant", "value": -5}}]})")});
    ASSERT_TRUE(serial.Send("02040003"));
    const std::vector<Report> got = serial.ReadReports(3);
    ASSERT_EQ(got.size(), 3u);
    ASSERT_TRUE(serial.Send("0205"));
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::uint8_t* p = Packet(got[i]);
        EXPECT_EQ(p[5], 1);
        EXPECT_EQ(Counter(got[i]), 4 * i);
        // Ramp over 10 s at 10 ms: 8 counts a sample; sample sets 1..3 follow the main one.
        EXPECT_EQ(Le32(p + 6), 32 * i);
        for (int k = 0; k < 3; ++k) {
            // The three further sample sets start at packet offsets 22, 34 and 46, 12 bytes apart.
            // Set k+1 of packet i holds ramp value 32i + 8(k+1), so packet 1, k = 2 gives 56, and
            // channel 3's constant -5 sits four bytes later.
            EXPECT_EQ(Le16(p + 22 + 12 * k), 32 * i + 8 * (k + 1));
            EXPECT_EQ(static_cast<std::int32_t>(Le32(p + 22 + 12 * k + 4)), -5);
        }
    }
}

// A stored run in file form, built from rows (four or six channels of 16-bit values).
QByteArray StoredRunText(const char* name, int channels, int rows)
{
    QByteArray header(64, '\0');
    header[0] = char(0xAB);
    // Byte 1 holds the index of the last byte: 63 for this 64-byte header, 41 for the 42-byte
    // second header, and l for a frame of l + 1 bytes.
    header[1] = 63;
    header[4] = char((1 << 5) | 8); // simple record, index 7
    const QByteArray n = QByteArray(name).leftJustified(8, ' ');
    // The name is padded with spaces to eight characters and stored reversed in bytes 12 down to
    // 5. "ABC" puts A at 12, B at 11, C at 10 and spaces at 9 to 5.
    for (int i = 0; i < 8; ++i)
        header[12 - i] = n[i];
    const char when[6] = {1, 2, 3, 4, 5, 24};
    std::memcpy(header.data() + 13, when, 6);
    header[19] = 1;
    QByteArray text = header.toHex().toUpper();
    if (channels == 6) {
        QByteArray second(42, '\0');
        second[0] = char(0xAB);
        second[1] = 41;
        second[19] = 2;
        text += second.toHex().toUpper();
    }
    // The row counts keep each frame within one 63-byte packet: 4 channels × 2 bytes × 7 rows + 6
    // = 62, and 6 × 2 × 4 + 6 = 54.
    const int perFrame = channels == 6 ? 4 : 7;
    int row = 0;
    while (true) {
        const int here = std::min(perFrame, rows - row);
        // The first frame with fewer rows than perFrame is the end frame (0xAD). When rows is a
        // multiple of perFrame, that frame carries no rows and has l = 6.
        const bool last = here < perFrame;
        const int l = 6 + here * 2 * channels;
        QByteArray frame(l + 1, '\0');
        frame[0] = char(last ? 0xAD : 0xAC);
        frame[1] = char(l);
        for (int r = 0; r < here; ++r) {
            for (int c = 0; c < channels; ++c) {
                // Each cell is 1000 × channel + row number, written little-endian from byte 6.
                // Channel 2 in row 5 gives 2005.
                const int v = 1000 * c + row + r;
                frame[6 + (r * channels + c) * 2] = char(v & 0xFF);
                frame[7 + (r * channels + c) * 2] = char(v >> 8);
            }
        }
        text += frame.toHex().toUpper();
        row += here;
        if (last)
            break;
    }
    return text;
}

// What the read-out tool writes for one packet: bytes 0..L in hexadecimal, the
// packet's byte 63 being 0.
QByteArray FrameText(const Report& r)
{
    // A packet has only 63 bytes, so the appended zero supplies the byte 63 that a header's length
    // byte of 63 reaches.
    QByteArray packet(reinterpret_cast<const char*>(Packet(r)), 63);
    packet.append('\0');
    const int last = static_cast<std::uint8_t>(packet[1]);
    // For example, an end frame of 3 four-channel rows has byte 1 = 30, which gives 31 bytes or 62
    // hex characters.
    return packet.left(last + 1).toHex().toUpper();
}

TEST_F(PortlinkTest, TheStoredRunsAreReadOutAndCleared)
{
    const QByteArray four = StoredRunText("ABC", 4, 10);
    const QByteArray six = StoredRunText("SIX", 6, 9);
    WriteFile(dir.filePath(QStringLiteral("four.zqv")), four);
    WriteFile(dir.filePath(QStringLiteral("six.zqv")), six);
    Connect({QStringLiteral("--scenario"), Scenario(R"({"storedRuns": ["four.zqv", "six.zqv"]})")});

    ASSERT_TRUE(serial.Send("020A"));
    // The first answer to 020A is of type 0x29, and its packet byte 2 gives the number of stored
    // runs, here 2.
    const std::vector<Report> count = serial.ReadReports(1);
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(Packet(count[0])[0], 0x29);
    EXPECT_EQ(Packet(count[0])[2], 2);

    // Four-channel run of 10 rows: header, 7 rows, end frame of 3 rows. Six-channel
    // run of 9 rows: two headers, 4 + 4 rows, end frame of 1 row.
    const std::vector<Report> frames = serial.ReadReports(3 + 5);
    ASSERT_EQ(frames.size(), 8u);
    QByteArray first, second;
    for (std::size_t i = 0; i < 3; ++i)
        first += FrameText(frames[i]);
    for (std::size_t i = 3; i < 8; ++i)
        second += FrameText(frames[i]);
    EXPECT_EQ(first, four);
    EXPECT_EQ(second, six);
    // The four-channel run is 128 + 126 + 62 hex characters: the 64-byte header, a full 63-byte
    // frame of 7 rows and the 31-byte end frame.
    EXPECT_EQ(first.size(), 128 + 126 + 62);

    // Once 020B is acknowledged the stored runs are gone, so the next 020A reports a count of 0.
    ASSERT_TRUE(serial.Send("020B"));
    const std::vector<Report> ack = serial.ReadReports(1);
    ASSERT_EQ(ack.size(), 1u);
    EXPECT_EQ(Packet(ack[0])[0], 0x81);
    ASSERT_TRUE(serial.Send("020A"));
    const std::vector<Report> none = serial.ReadReports(1);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(Packet(none[0])[0], 0x29);
    EXPECT_EQ(Packet(none[0])[2], 0);
}

TEST_F(PortlinkTest, CalibrationCommandsAreAnswered)
{
    Connect({QStringLiteral("--sensor"), QStringLiteral("2:3")});
    // The calibration dialog asks for the channels' values as they read now.
    ASSERT_TRUE(serial.Send("0206"));
    const std::vector<Report> values = serial.ReadReports(1);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(Packet(values[0])[0], 0x86);
    // Each channel's value is a 32-bit little-endian word, with channel 1 at packet offset 6 and
    // channel 2 at 10.
    EXPECT_NE(Le32(Packet(values[0]) + 10), 0u) << "channel 2 holds a sensor";
    EXPECT_EQ(Le32(Packet(values[0]) + 6), 0u) << "channel 1 is empty";

    QByteArray points = "0207"
                        "02"
                        "38";
    // Fourteen four-byte points make 56 bytes, which is the 0x38 in the length byte before them.
    for (int i = 0; i < 14; ++i)
        points += "00080080";
    // Seven 16-bit words follow channel 2 and ID 7. The 32 hex zeros after them add 16 zero bytes.
    const QByteArray definition = "0209"
                                  "02"
                                  "07"
                                  "0080"
                                  "6480"
                                  "0080"
                                  "0080"
                                  "0000"
                                  "0080"
                                  "6460" +
                                  QByteArray(32, '0');
    const QByteArray commands[] = {"020801A086", points, definition};
    for (const QByteArray& c : commands) {
        ASSERT_TRUE(serial.Send(c.constData())) << c.constData();
        const std::vector<Report> answer = serial.ReadReports(1);
        ASSERT_EQ(answer.size(), 1u) << c.constData();
        EXPECT_EQ(Packet(answer[0])[0], 0x81) << c.constData();
    }
    // The collector keeps the sensor definition and reports it from then on.
    ASSERT_TRUE(serial.Send("0202"));
    const std::vector<Report> info = serial.ReadReports(1);
    ASSERT_EQ(info.size(), 1u);
    const std::uint8_t* p = Packet(info[0]);
    EXPECT_EQ(p[0], 0x83);
    EXPECT_EQ(p[16], 7);
    // The definition's second and seventh words, "6480" and "6460" read little-endian, come back
    // as 0x8064 and 0x6064 at record offsets 3 and 13, counted from the ID at 16.
    EXPECT_EQ(Le16(p + 16 + 3), 0x8064);
    EXPECT_EQ(Le16(p + 16 + 13), 0x6064);
}

TEST_F(PortlinkTest, CallsOnAClosedOrMissingDeviceFail)
{
    std::uint8_t buffer[64];
    std::int32_t length = 64;
    for (PortlinkFamily* family : {&serial, &usb}) {
        length = 64;
        // A failed read also sets the length to 0.
        EXPECT_FALSE(family->Read(0, buffer, &length));
        EXPECT_EQ(length, 0);
        length = 2;
        EXPECT_EQ(family->Write(0, "\x02\x01", &length), 0);
        length = 0;
        EXPECT_EQ(family->Write(0, "", &length), 0);
        EXPECT_LE(family->Query(0), 0);
        family->Close(0);
        family->Close(1);
    }

    qputenv("PORTLINK_SERIAL_PORT", "/nonexistent/tty");
    EXPECT_EQ(serial.Open(0), qlx::kPortlinkOpenFailed);
    qputenv("PORTLINK_SERIAL_PORT", "/dev/null");
    // A path that exists but answers nothing, /dev/null, fails just like a missing one, and so
    // does index -1.
    EXPECT_EQ(serial.Open(0), qlx::kPortlinkOpenFailed);
    EXPECT_EQ(serial.Open(-1), qlx::kPortlinkOpenFailed);
    // No collector on USB here.
    EXPECT_EQ(usb.Open(0), qlx::kPortlinkOpenFailed);
}

TEST_F(PortlinkTest, ArgumentsOutsideTheContractFailAndReleaseClosesThePort)
{
    Connect({QStringLiteral("--sensor"), QStringLiteral("1:1")});
    std::int32_t length = 0;
    // A zero length with a null buffer is accepted, while 61 bytes or a null length pointer are
    // refused.
    EXPECT_NE(serial.Write(0, nullptr, &length), 0) << "zero bytes succeed and send nothing";
    std::uint8_t big[61] = {0x02};
    length = 61;
    EXPECT_EQ(serial.Write(0, big, &length), 0);
    EXPECT_EQ(serial.Write(0, big, nullptr), 0);

    ASSERT_TRUE(serial.Send("0202"));
    ASSERT_TRUE(WaitQueued(1));
    std::uint8_t two[128];
    length = 128;
    // 128 bytes asks for two whole reports while only one is queued. The call fails without taking
    // it, and Query still shows 1.
    EXPECT_FALSE(serial.Read(0, two, &length)) << "only one report is there";
    EXPECT_EQ(serial.Query(0), 1);
    length = 100;
    // 100 bytes, between one and two reports, is refused as well.
    EXPECT_FALSE(serial.Read(0, two, &length));
    EXPECT_FALSE(serial.Read(0, two, nullptr));
    length = 64;
    EXPECT_TRUE(serial.Read(0, two, &length));
    EXPECT_EQ(length, 64);
    EXPECT_EQ(two[1], 0x83);

    // The experiment program releases the port for the read-out tool with index 1.
    serial.Close(1);
    // After Close(1) the port counts as closed: nothing is left to query and writes fail.
    EXPECT_LE(serial.Query(0), 0);
    EXPECT_FALSE(serial.Send("0201"));
    // Released means free for another opener.
    EXPECT_GT(serial.Open(0), 0);
    EXPECT_TRUE(serial.Send("0201"));
}

TEST_F(PortlinkTest, ThePortComesFromTheUserSetupWhenNoOverrideIsSet)
{
    ASSERT_TRUE(emulator.Start({QStringLiteral("--sensor"), QStringLiteral("1:1")}));
    // XDG_DATA_HOME is saved and restored right after Open, so only that call sees the temporary
    // setup directory.
    const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    // setup.ini lives under qlx in the data home and uses CRLF line ends. Its portlink section
    // names the emulator's path as the serial port.
    WriteFile(dir.filePath(QStringLiteral("qlx/setup.ini")),
              "[config]\r\nInterface=2\r\n[portlink]\r\nserialport=" + emulator.Path().toLocal8Bit() + "\r\n");
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    qunsetenv("PORTLINK_SERIAL_PORT");
    const std::int32_t handle = serial.Open(0);
    if (oldHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldHome);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(serial.Send("0201"));
    EXPECT_EQ(serial.ReadReports(3).size(), 3u);
}

TEST_F(PortlinkTest, APulledLineFailsWritesButKeepsWhatArrived)
{
    Connect({QStringLiteral("--scenario"),
             Scenario(R"({"sensors": [{"channel": 1, "id": 1}], "faults": {"disconnectAt": 1.0}})")});
    // Bound does not check LineLost, so its presence is asserted here.
    ASSERT_NE(serial.LineLost, nullptr);
    // LineLost returns 0 while the line is up, 1 once it is lost and -1 with no device open.
    EXPECT_EQ(serial.LineLost(0), 0);
    ASSERT_TRUE(serial.Send("0201"));
    ASSERT_TRUE(WaitQueued(3));
    ASSERT_FALSE(emulator.WaitForEvent(QStringLiteral("disconnected")).isEmpty());
    ASSERT_TRUE(emulator.WaitForExit());
    // The loss is told at once, while what arrived before it waits to be read.
    for (int i = 0; i < 1000 && serial.LineLost(0) != 1; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(serial.LineLost(0), 1);
    EXPECT_EQ(serial.Query(0), 3);

    bool writeFailed = false;
    // The failure may only show after some writes, so Send is retried up to 2000 times at 5 ms,
    // about 10 s.
    for (int i = 0; i < 2000 && !writeFailed; ++i) {
        writeFailed = !serial.Send("0202");
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(writeFailed);
    // The three reports queued before the loss can still be read out in full, and reads fail after
    // that.
    EXPECT_EQ(serial.Drain().size(), 3u);
    std::uint8_t buffer[64];
    std::int32_t length = 64;
    EXPECT_FALSE(serial.Read(0, buffer, &length));
    serial.Close(0);
    EXPECT_EQ(serial.LineLost(0), -1) << "no device open";
}

} // namespace
