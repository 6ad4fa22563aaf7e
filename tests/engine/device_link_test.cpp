// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProtocolTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/device/TUSBComm.h"
#include "tests/support/EventPump.h"

#include <QByteArray>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <thread>

using namespace qlx;
using qlxtest::ReportBuilder;

namespace {

// ---------------------------------------------------------------- fake transport

// The collector behind the five entry points: a queue of reports, and a log of
// every call the link makes.
struct FakeDevice {
    std::int32_t openHandle = 7;
    std::deque<std::array<std::uint8_t, 64>> queue;
    std::optional<std::int32_t> waitingOverride; // a device that keeps claiming data
    bool readsFail = false;
    std::int32_t writeResult = 1;
    bool lineLost = false;

    std::vector<std::int32_t> opens;
    std::vector<std::int32_t> closes;
    std::vector<std::int32_t> readLengths;
    std::vector<QByteArray> writes;
    // The collector's reaction to a command it was written.
    std::function<void(const QByteArray&)> onWrite;
    // Called each time the link asks how many reports wait: a collector that
    // answers late.
    std::function<void()> onQuery;

    void queueReports(int count, std::uint8_t type = 0x00)
    {
        for (int i = 0; i < count; ++i) {
            std::array<std::uint8_t, 64> r{};
            r[1] = type;
            r[2] = static_cast<std::uint8_t>(queue.size()); // tells the reports apart
            queue.push_back(r);
        }
    }
};

FakeDevice* g_device = nullptr;

std::int32_t fakeOpen(std::int32_t index)
{
    g_device->opens.push_back(index);
    return g_device->openHandle;
}

void fakeClose(std::int32_t index)
{
    g_device->closes.push_back(index);
}

bool fakeRead(std::int32_t, void* buffer, std::int32_t* length)
{
    g_device->readLengths.push_back(*length);
    const int reports = *length / 64;
    if (g_device->readsFail)
        return false;
    if (static_cast<int>(g_device->queue.size()) < reports && !g_device->waitingOverride)
        return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (int i = 0; i < reports; ++i) {
        std::array<std::uint8_t, 64> r{};
        if (!g_device->queue.empty()) {
            r = g_device->queue.front();
            g_device->queue.pop_front();
        }
        std::copy(r.begin(), r.end(), out + 64 * i);
    }
    return true;
}

std::int32_t fakeWrite(std::int32_t, const void* bytes, std::int32_t* length)
{
    g_device->writes.push_back(QByteArray(static_cast<const char*>(bytes), *length));
    if (g_device->onWrite)
        g_device->onWrite(g_device->writes.back());
    return g_device->writeResult;
}

std::int32_t fakeQuery(std::int32_t)
{
    if (g_device->onQuery)
        g_device->onQuery();
    return g_device->waitingOverride ? *g_device->waitingOverride : static_cast<std::int32_t>(g_device->queue.size());
}

std::int32_t fakeLineLost(std::int32_t)
{
    return g_device->lineLost ? 1 : 0;
}

std::unique_ptr<TCallDll> fakeTransport()
{
    return std::make_unique<TCallDll>(
        TPortlinkEntryPoints{fakeOpen, fakeClose, fakeRead, fakeWrite, fakeQuery, fakeLineLost});
}

// A parser that records the reports it is fed and builds the real command texts.
class RecordingParser : public TProtocolParser {
public:
    RecordingParser()
    {
        real.SetOnConnected([this](TProtocolParser*, bool connected) { RaiseConnected(connected); });
    }
    QString BuildCommand(std::uint8_t number) override { return real.BuildCommand(number); }
    void FeedPacket(TReport report) override
    {
        fed.emplace_back(report.begin(), report.end());
        const std::uint64_t sensorReports = real.SensorReports();
        real.FeedPacket(report);
        // What the link sees of the answer: the firmware text and the sensor reports
        // the real parser read.
        SetFirmwareVersion(real.FirmwareVersion());
        if (real.SensorReports() != sensorReports)
            CountSensorReport();
    }
    void SetSamplingIndex(int index) override
    {
        TProtocolParser::SetSamplingIndex(index);
        real.SetSamplingIndex(index);
    }
    TQLX_Ver35ProtocolParser real;
    std::vector<std::vector<std::uint8_t>> fed;
};

class FakeWatcher : public IDeviceWatcher {
public:
    QList<TUsbDeviceInfo> PresentDevices() const override { return present; }
    void arrive(const TUsbDeviceInfo& d) { ReportArrival(d); }
    void remove(const TUsbDeviceInfo& d) { ReportRemoval(d); }
    QList<TUsbDeviceInfo> present;
};

const TUsbDeviceInfo kCollector{kCollectorVendorID, kCollectorProductID, "/sys/devices/usb1/1-2"};
const TUsbDeviceInfo kMouse{0x046D, 0xC077, "/sys/devices/usb1/1-3"};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

class DeviceLinkTest : public ::testing::Test {
protected:
    void SetUp() override { g_device = &device; }
    void TearDown() override
    {
        link.reset();
        g_device = nullptr;
    }

    // Builds the link; the watcher stays reachable through `watcher` while the link
    // owns it.
    void makeLink(bool withWatcher = true)
    {
        std::unique_ptr<FakeWatcher> w;
        if (withWatcher) {
            w = std::make_unique<FakeWatcher>();
            w->present = present;
            watcher = w.get();
        }
        link = std::make_unique<TUSBComm>(fakeTransport(), std::move(w));
        link->SetParser(&parser);
        link->SetOnLinkState([this](TQLXComm* sender, bool up) {
            EXPECT_EQ(sender, link.get());
            states.push_back(up);
        });
        device.writes.clear();
        device.readLengths.clear();
    }

    TGlobalsScope scope;
    FakeDevice device;
    RecordingParser parser;
    QList<TUsbDeviceInfo> present;
    FakeWatcher* watcher = nullptr;
    std::unique_ptr<TUSBComm> link;
    std::vector<bool> states;
};

// ---------------------------------------------------------------- reading

struct PollCase {
    int index;
    int waiting;
    std::vector<std::int32_t> reads;
    std::size_t fed;
};

TEST_F(DeviceLinkTest, PollReadsBlocksSizedByTheSamplingIndex)
{
    const PollCase cases[] = {
        {3, 20, {1024}, 16}, // 4 remain until 16 wait again
        {0, 63, {}, 0},      // fewer than 64 reports: nothing is read
        {0, 64, {4096}, 64}, {1, 130, {4096, 4096}, 128}, {2, 16, {1024}, 16},
        {4, 15, {}, 0},      {7, 3, {64, 64, 64}, 3},     {19, 1, {64}, 1},
        {20, 5, {}, 0}, // beyond the table nothing is read
        {-1, 5, {}, 0},
    };
    for (const PollCase& c : cases) {
        makeLink(false);
        device.queue.clear();
        device.queueReports(c.waiting);
        parser.fed.clear();
        parser.SetSamplingIndex(c.index);
        EXPECT_TRUE(link->Poll()) << "index " << c.index;
        EXPECT_EQ(device.readLengths, c.reads) << "index " << c.index;
        EXPECT_EQ(parser.fed.size(), c.fed) << "index " << c.index;
        // Reports arrive whole, byte 0 included, in the collector's order.
        for (std::size_t i = 0; i < parser.fed.size(); ++i) {
            ASSERT_EQ(parser.fed[i].size(), 64u);
            EXPECT_EQ(parser.fed[i][2], i) << "index " << c.index;
        }
    }
}

TEST_F(DeviceLinkTest, PollWithNothingWaitingReadsNothing)
{
    makeLink(false);
    device.waitingOverride = -1;
    EXPECT_TRUE(link->Poll());
    EXPECT_TRUE(device.readLengths.empty());
}

TEST_F(DeviceLinkTest, ReadLoopsEndWhenReadsKeepFailing)
{
    makeLink(false);
    link->SetReadLoopBounds(5, std::chrono::hours(1));
    device.waitingOverride = 100;
    device.readsFail = true;

    parser.SetSamplingIndex(0);
    EXPECT_FALSE(link->Poll()) << "the last read failed";
    EXPECT_EQ(device.readLengths.size(), 5u);
    device.readLengths.clear();
    EXPECT_FALSE(link->Drain());
    EXPECT_EQ(device.readLengths.size(), 5u);
    device.readLengths.clear();
    link->Flush();
    EXPECT_EQ(device.readLengths.size(), 5u);
    EXPECT_TRUE(parser.fed.empty());
}

TEST_F(DeviceLinkTest, ReadLoopsEndWhenTheDeviceNeverRunsDry)
{
    // Every read succeeds but the device keeps claiming more: the time budget ends
    // each loop.
    makeLink(false);
    link->SetReadLoopBounds(5, std::chrono::milliseconds(20));
    device.waitingOverride = 100;
    parser.SetSamplingIndex(9);
    EXPECT_TRUE(link->Poll());
    EXPECT_TRUE(link->Drain());
    link->Flush();
    EXPECT_FALSE(device.readLengths.empty());
}

TEST_F(DeviceLinkTest, FailedReadSkipsItsBlockAndTheLoopGoesOn)
{
    makeLink(false);
    device.queueReports(3);
    parser.SetSamplingIndex(7);
    device.readsFail = true;
    // Fails while the count stays above the threshold, up to the failure bound.
    link->SetReadLoopBounds(2, std::chrono::hours(1));
    EXPECT_FALSE(link->Poll());
    EXPECT_EQ(device.readLengths.size(), 2u);
    EXPECT_TRUE(parser.fed.empty());
    device.readsFail = false;
    EXPECT_TRUE(link->Poll());
    EXPECT_EQ(parser.fed.size(), 3u);
}

TEST_F(DeviceLinkTest, DrainFeedsEveryReportOneByOne)
{
    makeLink(false);
    device.queueReports(5);
    EXPECT_TRUE(link->Drain());
    EXPECT_EQ(device.readLengths, std::vector<std::int32_t>(5, 64));
    EXPECT_EQ(parser.fed.size(), 5u);
    EXPECT_TRUE(device.queue.empty());
}

TEST_F(DeviceLinkTest, AcknowledgeSetsConnected)
{
    makeLink(false);
    ASSERT_TRUE(link->Disconnect());
    EXPECT_FALSE(link->Connected());
    device.queue.push_back(ReportBuilder(0x81).bytes);
    link->Drain();
    EXPECT_TRUE(link->Connected());
}

TEST_F(DeviceLinkTest, AHandlerSetBeforeTheLinkKeepsTheAcknowledge)
{
    TQLX_Ver35ProtocolParser own;
    int acknowledged = 0;
    own.SetOnConnected([&](TProtocolParser*, bool connected) { acknowledged += connected ? 1 : 0; });
    makeLink(false);
    link->SetParser(&own);
    ASSERT_TRUE(link->Disconnect());
    ASSERT_TRUE(link->Open());
    link->SetParser(&own); // attached twice: still one listener each
    device.queue.push_back(ReportBuilder(0x81).bytes);
    link->Drain();
    EXPECT_EQ(acknowledged, 1) << "the handler set before the link still fires";
    EXPECT_TRUE(link->Connected());
    link.reset(); // before the parser it uses
}

// A lost line: what arrived before it is read (a last partial block included), the
// device is closed and the link goes down, whichever call notices it.
TEST_F(DeviceLinkTest, ALostLineIsReadToTheEndAndTakesTheLinkDown)
{
    using Notice = bool (*)(TUSBComm&);
    const std::pair<const char*, Notice> calls[] = {
        {"Poll", [](TUSBComm& l) { return l.Poll(); }},
        {"Drain", [](TUSBComm& l) { return l.Drain(); }},
        {"SendCommand", [](TUSBComm& l) { return l.SendCommand(5); }},
    };
    for (const auto& [name, notice] : calls) {
        makeLink(false);
        states.clear();
        device.closes.clear();
        device.queue.clear();
        parser.fed.clear();
        device.queueReports(7);
        device.lineLost = true;
        device.writeResult = 0;
        parser.SetSamplingIndex(3); // blocks of 16: seven would wait for ever
        EXPECT_FALSE(notice(*link)) << name;
        EXPECT_EQ(parser.fed.size(), 7u) << name;
        EXPECT_FALSE(link->Connected()) << name;
        EXPECT_FALSE(link->Opened()) << name;
        EXPECT_EQ(device.closes, std::vector<std::int32_t>{0}) << name;
        EXPECT_EQ(states, std::vector<bool>{false}) << name;
        EXPECT_TRUE(link->Poll()) << name << ": a closed link has nothing more to say";
        EXPECT_EQ(states.size(), 1u) << name;
        device.lineLost = false;
        device.writeResult = 1;
    }
}

// A busy computer can hold the run's last reports back past any quiet spell: the end
// of a run is the collector's answer to the question asked after the stop, which the
// line brings after them.
TEST_F(DeviceLinkTest, EndRunReadsUpToTheAnswerThatFollowsTheStop)
{
    makeLink(false);
    parser.SetSamplingIndex(3);
    constexpr std::uint8_t kData = 0x81;
    constexpr std::uint8_t kSensorInfo = 0x83;
    device.queueReports(2, kData);
    device.onWrite = [this](const QByteArray& command) {
        if (command == bytes({0x02, 0x02})) {
            device.queueReports(3, kData);
            device.queueReports(1, kSensorInfo);
        }
    };
    const auto fedOf = [this](std::uint8_t type) {
        return static_cast<std::uint64_t>(
            std::count_if(parser.fed.begin(), parser.fed.end(), [type](const auto& r) { return r[1] == type; }));
    };
    // No quiet spell at all: only the answer can end the reading.
    EXPECT_TRUE(
        link->EndRun(std::chrono::milliseconds(0), std::chrono::seconds(20), [&] { return fedOf(kSensorInfo); }));
    EXPECT_EQ(device.writes, (std::vector<QByteArray>{bytes({0x02, 0x05}), bytes({0x02, 0x02})}));
    EXPECT_EQ(fedOf(kData), 5u) << "every report the collector sent before it stopped";
    EXPECT_EQ(fedOf(kSensorInfo), 1u);
    EXPECT_TRUE(device.queue.empty());
}

// ---------------------------------------------------------------- commands

TEST_F(DeviceLinkTest, CommandsWriteTheirBytes)
{
    makeLink(false);
    parser.SetSamplingIndex(7);
    EXPECT_TRUE(link->SendCommand(2));
    EXPECT_TRUE(link->SendCommand(5));
    EXPECT_TRUE(link->SendConnect());
    EXPECT_TRUE(link->SendCommand(4)) << "zero bytes, still the transport's answer";
    EXPECT_EQ(device.writes, (std::vector<QByteArray>{bytes({0x02, 0x01}), bytes({0x02, 0x04, 0x00, 0x07}),
                                                      bytes({0x02, 0x01}), QByteArray()}));
    device.writeResult = 0;
    EXPECT_FALSE(link->SendCommand(4));
    EXPECT_FALSE(link->SendCommand(2));
}

TEST_F(DeviceLinkTest, StopCommandFlushesWhatWaits)
{
    makeLink(false);
    device.queueReports(3, 0x81);
    EXPECT_TRUE(link->SendCommand(10));
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x05})});
    EXPECT_TRUE(device.queue.empty());
    EXPECT_TRUE(parser.fed.empty()) << "flushed reports are discarded";
}

TEST_F(DeviceLinkTest, CommandTextThatIsNotHexIsNotSent)
{
    makeLink(false);
    parser.real.SetPresetCommand("27ZZ29");
    EXPECT_FALSE(link->SendCommand(20));
    EXPECT_TRUE(device.writes.empty());
    parser.real.SetPresetCommand("2702291"); // a trailing odd digit is not sent
    EXPECT_TRUE(link->SendCommand(20));
    EXPECT_EQ(device.writes.back(), bytes({0x27, 0x02, 0x29}));
}

TEST_F(DeviceLinkTest, ConnectAtStartupBringsTheFirmwareText)
{
    makeLink(false);
    ReportBuilder fw(0x82);
    fw.u8(1, 'V').u8(2, '3');
    device.queue.push_back(fw.bytes);
    ConnectAtStartup(*link);
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x01})});
    EXPECT_TRUE(parser.real.FirmwareVersion().startsWith("V3"));
}

// The answer to the connect command is awaited, not taken from a fixed number of
// reads: however many times the link looks before it comes, the firmware text and
// the sensors behind it reach the parser.
class ConnectAtStartupLate : public DeviceLinkTest, public ::testing::WithParamInterface<int> { };

TEST_P(ConnectAtStartupLate, ReadsTheAnswerWhenItComes)
{
    makeLink(false);
    device.onQuery = [this, queries = 0]() mutable {
        if (device.writes.empty() || ++queries != GetParam())
            return;
        ReportBuilder fw(0x82);
        fw.u8(1, 'V').u8(2, '3');
        device.queue.push_back(fw.bytes);
        device.queueReports(1, 0x83);
    };
    ConnectAtStartup(*link);
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x01})});
    EXPECT_TRUE(parser.real.FirmwareVersion().startsWith("V3"));
    EXPECT_TRUE(device.queue.empty()) << "the sensors sent behind the firmware text are read too";
}

INSTANTIATE_TEST_SUITE_P(Reads, ConnectAtStartupLate, ::testing::Values(1, 2, 3, 8, 30));

// The exchange is over once the firmware text and the sensors behind it are in: the
// start goes on rather than reading on for a set time. A collector that sends no sensors is read a little
// longer, until the reports that follow its firmware text are in.
TEST_F(DeviceLinkTest, ConnectAtStartupEndsOnceTheSensorsAreIn)
{
    for (const bool sensors : {true, false}) {
        SCOPED_TRACE(sensors ? "with sensors" : "firmware text alone");
        makeLink(false);
        device.writes.clear();
        device.queue.clear();
        int queries = 0;
        int answeredAt = -1;
        device.onQuery = [&] {
            ++queries;
            if (device.writes.empty() || answeredAt >= 0)
                return;
            answeredAt = queries;
            ReportBuilder fw(0x82);
            fw.u8(1, 'V').u8(2, '3');
            device.queue.push_back(fw.bytes);
            if (sensors)
                device.queueReports(1, 0x83);
        };
        const std::uint64_t sensorReports = parser.real.SensorReports();
        ConnectAtStartup(*link);
        ASSERT_GE(answeredAt, 1);
        EXPECT_TRUE(parser.real.FirmwareVersion().startsWith("V3"));
        EXPECT_EQ(parser.real.SensorReports() - sensorReports, sensors ? 1U : 0U);
        // One drain reads what came and looks again; one more drain ends the exchange.
        if (sensors)
            EXPECT_LE(queries - answeredAt, 3) << "reads no longer once the sensors came";
        else
            EXPECT_GT(queries - answeredAt, 3) << "reads on for the sensors";
        // The link asks again when it goes (the next round's link, TearDown): not of
        // counters that no longer exist.
        device.onQuery = nullptr;
    }
}

TEST_F(DeviceLinkTest, ConnectAtStartupWithoutAnAnswerLeavesNoFirmwareText)
{
    makeLink(false);
    ConnectAtStartup(*link);
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x01})});
    EXPECT_TRUE(parser.real.FirmwareVersion().isEmpty());
}

// The start does not wait for the collector: the reader sends the connect command
// and returns with the answer unread; the event loop reads it as it comes, however
// many looks it takes, sensors included.
class ConnectAnswerReaderLate : public DeviceLinkTest, public ::testing::WithParamInterface<int> { };

TEST_P(ConnectAnswerReaderLate, ReadsTheAnswerFromTheEventLoop)
{
    makeLink(false);
    const std::uint64_t sensorReports = parser.real.SensorReports();
    device.onQuery = [this, queries = 0]() mutable {
        if (device.writes.empty() || ++queries != GetParam())
            return;
        ReportBuilder fw(0x82);
        fw.u8(1, 'V').u8(2, '3');
        device.queue.push_back(fw.bytes);
        device.queueReports(1, 0x83);
    };
    TConnectAnswerReader reader(*link);
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x01})});
    EXPECT_FALSE(reader.Over());
    EXPECT_TRUE(parser.real.FirmwareVersion().isEmpty()) << "nothing read before the event loop runs";
    ASSERT_TRUE(qlxtest::pumpUntil([&] { return reader.Over(); }, 5000));
    EXPECT_TRUE(parser.real.FirmwareVersion().startsWith("V3"));
    EXPECT_EQ(parser.real.SensorReports() - sensorReports, 1U);
    EXPECT_TRUE(device.queue.empty());
    EXPECT_EQ(device.writes.size(), 1U) << "the command goes once";
    device.onQuery = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Reads, ConnectAnswerReaderLate, ::testing::Values(1, 2, 8, 30));

// No answer: the reading ends by itself once the collector's time is up; a link
// whose command cannot be written has nothing to wait for.
TEST_F(DeviceLinkTest, ConnectAnswerReaderEndsWithoutAnAnswer)
{
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "unanswered" : "not written");
        makeLink(false);
        device.writeResult = written ? 1 : 0;
        TConnectAnswerReader reader(*link);
        EXPECT_EQ(reader.Over(), !written);
        EXPECT_TRUE(qlxtest::pumpUntil([&] { return reader.Over(); }, 5000));
        EXPECT_TRUE(parser.real.FirmwareVersion().isEmpty());
    }
}

// Whoever takes the link next (the experiment's acquisition) ends the reading: what
// the collector sent stays queued for it, in order.
TEST_F(DeviceLinkTest, ConnectAnswerLeftUnreadStaysForTheNextReader)
{
    makeLink(false);
    const std::uint64_t sensorReports = parser.real.SensorReports();
    std::optional<TConnectAnswerReader> reader(std::in_place, *link);
    reader.reset();
    ReportBuilder fw(0x82);
    fw.u8(1, 'V').u8(2, '3');
    device.queue.push_back(fw.bytes);
    device.queueReports(1, 0x83);
    qlxtest::pumpUntil([] { return false; }, 50);
    EXPECT_TRUE(parser.real.FirmwareVersion().isEmpty());
    EXPECT_EQ(device.queue.size(), 2U);
    EXPECT_TRUE(link->Drain());
    EXPECT_TRUE(parser.real.FirmwareVersion().startsWith("V3"));
    EXPECT_EQ(parser.real.SensorReports() - sensorReports, 1U);
}

// ---------------------------------------------------------------- open and close

TEST_F(DeviceLinkTest, OpenTreatsEveryHandleAtOrBelowZeroAsFailure)
{
    for (const std::int32_t handle : {0, -1, -5}) {
        device.openHandle = handle;
        makeLink();
        EXPECT_FALSE(link->Opened()) << handle;
        EXPECT_FALSE(link->Connected()) << handle;
        EXPECT_TRUE(states.empty()) << "nothing is reported while the link is built";
        // Closing a link whose open failed sends no stop command.
        EXPECT_FALSE(link->Close()) << handle;
        EXPECT_FALSE(link->Disconnect()) << handle;
        EXPECT_TRUE(device.writes.empty()) << handle;
    }
    device.openHandle = 3;
    makeLink();
    EXPECT_TRUE(link->Opened());
    EXPECT_TRUE(link->Connected());
    EXPECT_EQ(link->DeviceHandle(), 3);
    EXPECT_EQ(device.opens.back(), TUSBComm::DeviceIndex);
}

TEST_F(DeviceLinkTest, CloseStopsFlushesAndStopsWatching)
{
    makeLink();
    device.queueReports(2);
    EXPECT_TRUE(link->Close());
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x05})});
    EXPECT_TRUE(device.queue.empty());
    EXPECT_FALSE(link->Opened());
    EXPECT_FALSE(link->Watching());
    EXPECT_TRUE(device.closes.empty()) << "Close does not close the device";
}

TEST_F(DeviceLinkTest, CloseWhenNotConnectedSendsStopAndKeepsWatching)
{
    makeLink();
    ASSERT_TRUE(link->Disconnect());
    device.writes.clear();
    EXPECT_FALSE(link->Close());
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x05})});
    EXPECT_TRUE(link->Watching());
}

TEST_F(DeviceLinkTest, DisconnectStopsAndClosesTheDevice)
{
    makeLink();
    EXPECT_TRUE(link->Disconnect());
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x05})});
    EXPECT_EQ(device.closes, std::vector<std::int32_t>{TUSBComm::DeviceIndex});
    EXPECT_FALSE(link->Opened());
    EXPECT_FALSE(link->Connected());
}

TEST_F(DeviceLinkTest, DestructionStopsAndReleasesTheDevice)
{
    makeLink();
    link.reset();
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x05})});
    EXPECT_EQ(device.closes, std::vector<std::int32_t>{1});
}

TEST_F(DeviceLinkTest, ReleasePortOnlyForTheSerialLine)
{
    makeLink();
    scope.globals().InterfaceType = 1;
    EXPECT_TRUE(link->ReleasePort());
    EXPECT_TRUE(device.closes.empty());
    EXPECT_TRUE(link->Connected());
    scope.globals().InterfaceType = 2;
    EXPECT_TRUE(link->ReleasePort());
    EXPECT_EQ(device.closes, std::vector<std::int32_t>{1});
    // Until the port is taken back the link is down, so nothing pretends to run.
    EXPECT_FALSE(link->Connected());
    EXPECT_FALSE(link->Opened());
    EXPECT_EQ(states, std::vector<bool>{false});

    device.opens.clear();
    EXPECT_TRUE(link->ReopenPort());
    EXPECT_EQ(device.opens, std::vector<std::int32_t>{0});
    EXPECT_TRUE(link->Connected());
    EXPECT_EQ(states, (std::vector<bool>{false, true}));

    // The other program still holds the port: the failed reopen reports the link down.
    EXPECT_TRUE(link->ReleasePort());
    device.openHandle = kPortlinkOpenFailed;
    EXPECT_FALSE(link->ReopenPort());
    EXPECT_FALSE(link->Connected());
    EXPECT_EQ(states, (std::vector<bool>{false, true, false, false}));
}

// A serial line that went away is tried again until its device is back; a port
// handed to another program is not taken from it, nor is USB (the bus watcher
// brings that back).
// The acquisition thread sees the line go and posts the news; the line may be back,
// and taken up again on the main thread, before that news is read there.
TEST_F(DeviceLinkTest, ALossStillOnItsWayIsToldBeforeTheReturn)
{
    scope.globals().InterfaceType = 2;
    makeLink(false);
    device.lineLost = true;
    std::thread([this] { link->Poll(); }).join();
    device.lineLost = false;
    ASSERT_TRUE(states.empty()) << "the loss waits for the main thread";

    ASSERT_TRUE(link->ReconnectLine());
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
    QCoreApplication::processEvents();
    EXPECT_EQ(states, (std::vector<bool>{false, true})) << "the loss is told once";
    EXPECT_TRUE(link->Connected());

    // A loss read on the main thread before any return stays one piece of news.
    states.clear();
    device.lineLost = true;
    std::thread([this] { link->Poll(); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(states, std::vector<bool>{false});
    device.lineLost = false;
    ASSERT_TRUE(link->ReconnectLine());
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

TEST_F(DeviceLinkTest, LostSerialLineComesBackOnceItsDeviceDoes)
{
    scope.globals().InterfaceType = 2;
    makeLink(false);
    device.opens.clear();
    EXPECT_FALSE(link->ReconnectLine()) << "still up";
    EXPECT_TRUE(device.opens.empty()) << "an open link is not opened again";

    device.lineLost = true;
    EXPECT_FALSE(link->Drain());
    ASSERT_EQ(states, std::vector<bool>{false});
    device.lineLost = false;
    device.openHandle = kPortlinkOpenFailed;
    states.clear();
    EXPECT_FALSE(link->ReconnectLine());
    EXPECT_FALSE(link->ReconnectLine());
    EXPECT_EQ(device.opens.size(), 2u);
    EXPECT_TRUE(states.empty()) << "a failed try is not news";
    EXPECT_FALSE(link->Connected());

    device.openHandle = 7;
    scope.globals().CollectorModelFlag = true;
    EXPECT_TRUE(link->ReconnectLine());
    EXPECT_TRUE(link->Connected());
    EXPECT_TRUE(link->Opened());
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_FALSE(scope.globals().CollectorModelFlag.load()) << "the collector that came back is told anew";

    // Released for the read-out tool: the port stays the other program's.
    ASSERT_TRUE(link->ReleasePort());
    device.opens.clear();
    EXPECT_FALSE(link->ReconnectLine());
    EXPECT_TRUE(device.opens.empty());
    ASSERT_TRUE(link->ReopenPort());
    link->LineLost();
    EXPECT_TRUE(link->ReconnectLine()) << "a port taken back is the link's own again";

    scope.globals().InterfaceType = 1;
    link->LineLost();
    device.opens.clear();
    EXPECT_FALSE(link->ReconnectLine());
    EXPECT_TRUE(device.opens.empty());
}

// ---------------------------------------------------------------- arrival and removal

TEST_F(DeviceLinkTest, OtherDevicesAreIgnored)
{
    makeLink();
    const auto opens = device.opens.size();
    watcher->arrive(kMouse);
    watcher->remove(kMouse);
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(device.opens.size(), opens);
    EXPECT_TRUE(device.writes.empty());
}

TEST_F(DeviceLinkTest, RemovalDisconnectsAndArrivalReopens)
{
    makeLink();
    scope.globals().CollectorModelFlag = true;
    watcher->arrive(kCollector);
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_FALSE(scope.globals().CollectorModelFlag.load());

    watcher->remove(kMouse);
    EXPECT_EQ(states.size(), 1u) << "a removal of another device changes nothing";
    watcher->remove(kCollector);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(device.writes, std::vector<QByteArray>{bytes({0x02, 0x05})}) << "stop command on removal";
    EXPECT_EQ(device.closes, std::vector<std::int32_t>{TUSBComm::DeviceIndex});
    EXPECT_FALSE(link->Connected());

    watcher->remove(kCollector);
    EXPECT_EQ(states.size(), 2u) << "the forgotten collector is not removed twice";
}

TEST_F(DeviceLinkTest, ArrivalReportsAFailedReopenOnce)
{
    makeLink();
    watcher->remove(kCollector); // not remembered yet: nothing
    EXPECT_TRUE(states.empty());
    device.openHandle = 0;
    watcher->arrive(kCollector);
    EXPECT_EQ(states, std::vector<bool>{false});
    EXPECT_FALSE(link->Connected());
    EXPECT_FALSE(link->Opened());
}

TEST_F(DeviceLinkTest, CollectorPresentAtStartIsRemembered)
{
    present = {kMouse, kCollector};
    makeLink();
    watcher->remove(kCollector);
    EXPECT_EQ(states, std::vector<bool>{false});
}

TEST_F(DeviceLinkTest, HandlerMayStopTheWatcherThatCalledIt)
{
    makeLink();
    link->SetOnLinkState([this](TQLXComm*, bool up) {
        states.push_back(up);
        EXPECT_TRUE(link->Close());
    });
    watcher->arrive(kCollector);
    EXPECT_EQ(states, std::vector<bool>{true});
    EXPECT_FALSE(link->Watching());
    watcher->remove(kCollector); // the stopped watcher's events are not the link's any more
    EXPECT_EQ(states.size(), 1u);
}

// ---------------------------------------------------------------- no transport

TEST_F(DeviceLinkTest, MissingLibraryMakesEveryCallFail)
{
    for (const int interfaceType : {0, 1, 2, 9}) {
        auto transport = std::make_unique<TCallDll>("/nonexistent/libPortlink.so", interfaceType);
        EXPECT_FALSE(transport->IsLoaded());
        TUSBComm noLink(std::move(transport), nullptr);
        noLink.SetParser(&parser);
        EXPECT_FALSE(noLink.Opened());
        EXPECT_FALSE(noLink.Connected());
        EXPECT_FALSE(noLink.SendCommand(2));
        EXPECT_FALSE(noLink.SendCommand(4));
        EXPECT_TRUE(noLink.Poll()) << "nothing waits";
        EXPECT_TRUE(noLink.Drain());
        EXPECT_FALSE(noLink.Disconnect());
        EXPECT_TRUE(noLink.ReleasePort());
    }
    EXPECT_TRUE(parser.fed.empty());
}

TEST(TransportBinding, FamilyFollowsTheInterfaceType)
{
    const struct {
        int interfaceType;
        std::int32_t handle; // kPortlinkOpenFailed: nothing bound
        std::int32_t waiting;
    } cases[] = {
        {1, 375, 3750},
        {9, 375, 3750},
        {2, 232, 2320},
        {0, kPortlinkOpenFailed, 0},
        {6, kPortlinkOpenFailed, 0},
        {8, kPortlinkOpenFailed, 0},
    };
    for (const auto& c : cases) {
        TCallDll dll(FAKE_PORTLINK_PATH, c.interfaceType);
        EXPECT_EQ(dll.OpenDevice(0), c.handle) << c.interfaceType;
        EXPECT_EQ(dll.QueryBufUpload(0), c.waiting) << c.interfaceType;
        const bool bound = c.handle != kPortlinkOpenFailed;
        EXPECT_EQ(dll.EntryPoints().CloseDevice != nullptr, bound) << c.interfaceType;
        EXPECT_EQ(dll.EntryPoints().ReadData != nullptr, bound) << c.interfaceType;
        EXPECT_EQ(dll.EntryPoints().WriteData != nullptr, bound) << c.interfaceType;
    }
}

TEST(TransportBinding, ProgramLinkLooksInTheProgramFolder)
{
    TGlobalsScope scope;
    scope.globals().AppDir = "/nonexistent/";
    EXPECT_EQ(TCallDll::DefaultLibraryPath(), "/nonexistent/libPortlink.so");
    scope.globals().InterfaceType = 1;
    TUSBComm program; // no library there: built closed, never crashes
    EXPECT_FALSE(program.Opened());
    EXPECT_FALSE(program.Transport()->IsLoaded());
}

TEST_F(DeviceLinkTest, LinkWithoutParserSendsNothing)
{
    link = std::make_unique<TUSBComm>(fakeTransport(), nullptr);
    device.writes.clear();
    device.queueReports(2);
    EXPECT_FALSE(link->SendCommand(2));
    EXPECT_TRUE(device.writes.empty());
    EXPECT_TRUE(link->Drain());
    EXPECT_TRUE(device.queue.empty());
}

} // namespace
