// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A USB-serial adapter that comes back under another name is found again by its USB
// identity: the device directory is a stand-in (the lowest layer, libudev's view), the
// lines are real pseudo-terminals opened as the library opens the collector's line.

#include "portlink/SerialLineFinder.h"
#include "portlink/SerialFrame.h"
#include "portlink/TSerialPort.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace qlx;
using namespace std::chrono_literals;

namespace {

class FakeTtys : public ITtyDirectory {
public:
    std::vector<TTtyEntry> Ttys() const override { return entries; }
    std::vector<TTtyEntry> entries;
};

const TTtyIdentity kCollector{"1a86", "7523", "A9X"};
const TTtyIdentity kOther{"0403", "6001", "FT1"};

struct CandidatesCase {
    const char* name;
    std::vector<TTtyEntry> ttys;
    bool remember; // the collector's adapter was opened at /dev/ttyUSB0 before
    std::vector<std::string> expected;
    friend void PrintTo(const CandidatesCase& c, std::ostream* os) { *os << c.name; }
};

class LineCandidates : public ::testing::TestWithParam<CandidatesCase> { };

TEST_P(LineCandidates, FollowTheAdapter)
{
    FakeTtys ttys;
    TSerialLineFinder finder(ttys);
    if (GetParam().remember) {
        ttys.entries = {{"/dev/ttyUSB0", kCollector}};
        finder.Opened("/dev/ttyUSB0");
        ASSERT_EQ(finder.Remembered(), kCollector);
    }
    ttys.entries = GetParam().ttys;
    EXPECT_EQ(finder.Candidates("/dev/ttyUSB0"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineCandidates,
    ::testing::Values(CandidatesCase{"nothing_known", {{"/dev/ttyUSB1", kCollector}}, false, {"/dev/ttyUSB0"}},
                      CandidatesCase{"same_name", {{"/dev/ttyUSB0", kCollector}}, true, {"/dev/ttyUSB0"}},
                      CandidatesCase{"renamed", {{"/dev/ttyUSB1", kCollector}}, true, {"/dev/ttyUSB1", "/dev/ttyUSB0"}},
                      CandidatesCase{"renamed_and_old_name_taken",
                                     {{"/dev/ttyUSB0", kOther}, {"/dev/ttyUSB1", kCollector}},
                                     true,
                                     {"/dev/ttyUSB1"}},
                      CandidatesCase{"unplugged", {{"/dev/ttyS0", {}}}, true, {"/dev/ttyUSB0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory that can name one line without listing them all, as libudev's can.
class DirectLookupTtys : public FakeTtys {
public:
    std::vector<TTtyEntry> Ttys() const override
    {
        ++listings;
        return entries;
    }
    TTtyIdentity IdentityOf(const std::string& devnode) const override
    {
        for (const TTtyEntry& tty : entries)
            if (tty.devnode == devnode)
                return tty.identity;
        return {};
    }
    mutable int listings = 0;
};

// Opening the line (every start with the collector) looks up that line alone: listing
// every tty of the machine walks sysfs for each of them.
TEST(SerialLineFinder, OpeningALineLooksUpThatLineAlone)
{
    DirectLookupTtys ttys;
    ttys.entries = {{"/dev/ttyS0", {}}, {"/dev/ttyUSB0", kCollector}, {"/dev/ttyUSB1", kOther}};
    TSerialLineFinder finder(ttys);
    EXPECT_EQ(finder.Candidates("/dev/ttyUSB0"), std::vector<std::string>{"/dev/ttyUSB0"});
    finder.Opened("/dev/ttyUSB0");
    EXPECT_EQ(finder.Remembered(), kCollector);
    EXPECT_EQ(ttys.listings, 0);
    // A line that is no USB adapter leaves the remembered one.
    finder.Opened("/dev/ttyS0");
    EXPECT_EQ(finder.Remembered(), kCollector);
}

// libudev's answer for one line is the one its listing gives for that line.
TEST(SerialLineFinder, UdevNamesOneLineAsItsListingDoes)
{
    const std::unique_ptr<ITtyDirectory> udev = MakeUdevTtyDirectory();
    for (const TTtyEntry& tty : udev->Ttys())
        EXPECT_EQ(udev->IdentityOf(tty.devnode), tty.identity) << tty.devnode;
    for (const char* node : {"/dev/null", "/dev/tty", "/nonexistent/ttyUSB9", ""})
        EXPECT_TRUE(udev->IdentityOf(node).Empty()) << node;
}

// A pseudo-terminal standing for the adapter's line; the test plays the collector.
struct Line {
    Line()
    {
        char name[128];
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        path = name;
    }
    ~Line() { Unplug(); }
    void Unplug()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
        master = slave = -1;
    }
    int master = -1;
    int slave = -1;
    std::string path;
};

TEST(SerialLineFinder, TheCollectorIsReadAgainUnderItsNewName)
{
    FakeTtys ttys;
    TSerialLineFinder finder(ttys);
    auto first = std::make_unique<Line>();
    const std::string configured = first->path;
    ttys.entries = {{first->path, kCollector}};
    std::string error;
    std::shared_ptr<TSerialPort> port = TSerialPort::Open(finder.Candidates(configured).front(), 921600, &error);
    ASSERT_TRUE(port) << error;
    finder.Opened(configured);
    port->Close();
    port.reset();

    // Pulled while its name was held: it comes back as another line.
    Line second;
    first->Unplug();
    first.reset();
    ttys.entries = {{second.path, kCollector}};
    const std::vector<std::string> paths = finder.Candidates(configured);
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), second.path);
    for (const std::string& path : paths)
        if ((port = TSerialPort::Open(path, 921600, &error)))
            break;
    ASSERT_TRUE(port) << error;

    TReport report{};
    report.fill(0x5A);
    const std::vector<std::uint8_t> frame = EncodeFrame(report.data(), report.size());
    ASSERT_EQ(::write(second.master, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    for (int i = 0; i < 5000 && port->Queue().Size() < 1; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(port->Queue().Size(), 1u) << "the collector's reports arrive on the new line";
    port->Close();
}

} // namespace
