// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "portlink/SerialFrame.h"
#include "portlink/TSerialPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace qlx;
using namespace std::chrono_literals;

namespace {

// A pseudo-terminal pair: the test plays the collector on the master side.
class SerialPortOnPty : public ::testing::Test {
protected:
    // The pty slave is set raw so bytes pass through unchanged, with no echo and no translation of
    // control bytes.
    void SetUp() override
    {
        char name[128];
        ASSERT_EQ(::openpty(&m_master, &m_slave, name, nullptr, nullptr), 0);
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
        // The slave's name is the path TSerialPort opens. The test writes and reads on the master.
        m_path = name;
    }
    void TearDown() override
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }

    void SendToProgram(const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Fills each of the report's bytes with tag, so the first byte of a popped report tells which
    // frame it came from.
    static std::vector<std::uint8_t> ReportFrame(std::uint8_t tag)
    {
        TReport r{};
        r.fill(tag);
        return EncodeFrame(r.data(), r.size());
    }

    // Waits (bounded) for the reader thread to queue count reports.
    static bool WaitFor(TPortDevice& port, std::size_t count)
    {
        // Polls at 1 ms steps for at most 5000 steps, about five seconds, before giving up.
        for (int i = 0; i < 5000 && port.Queue().Size() < count; ++i)
            std::this_thread::sleep_for(1ms);
        return port.Queue().Size() >= count;
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

TEST_F(SerialPortOnPty, QueuesWholeReportsAndSkipsWhatIsDamaged)
{
    std::string error;
    auto port = TSerialPort::Open(m_path, 921600, &error);
    ASSERT_TRUE(port) << error;

    // 0x00 and 0x13 cannot start a frame. 0xA5 is followed by another 0xA5, not a second sync
    // byte, so it slides too. These 3 bytes are dropped before frame 1.
    std::vector<std::uint8_t> stream = {0x00, 0x13, 0xA5};
    auto append = [&](const std::vector<std::uint8_t>& b) { stream.insert(stream.end(), b.begin(), b.end()); };
    append(ReportFrame(1));
    auto damaged = ReportFrame(2);
    // Damaging a payload byte makes the whole frame fail its checksum. This is why droppedBytes is
    // 3 plus the frame's full size.
    damaged[40] ^= 0xFF;
    append(damaged);
    const std::uint8_t command[] = {0x02, 0x01};
    // The command frame decodes, but its 2-byte payload is not a report. It adds to wrongLength
    // and not to droppedBytes.
    append(EncodeFrame(command, 2)); // whole, but no report: counted, not queued
    append(ReportFrame(3));
    SendToProgram(stream);

    ASSERT_TRUE(WaitFor(*port, 2));
    std::uint8_t out[2 * 64];
    // Pops two 64-byte reports without waiting. out[0] holds report 1 and out[64] holds report 3,
    // because report 2 was damaged.
    ASSERT_TRUE(port->Queue().Pop(out, 2, 0ms));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[64], 3);
    const TSerialStats stats = port->Stats();
    EXPECT_EQ(stats.wrongLength, 1u);
    EXPECT_EQ(stats.droppedBytes, 3u + damaged.size());
}

TEST_F(SerialPortOnPty, WritesCommandsAsFrames)
{
    std::string error;
    auto port = TSerialPort::Open(m_path, 921600, &error);
    ASSERT_TRUE(port) << error;
    const std::uint8_t command[] = {0x02, 0x04, 0x00, 0x07};
    // Zero-length and 61-byte writes are refused.
    ASSERT_TRUE(port->Write(command, sizeof command));
    EXPECT_FALSE(port->Write(command, 0));
    std::vector<std::uint8_t> big(61, 1);
    EXPECT_FALSE(port->Write(big.data(), big.size()));

    const auto expected = EncodeFrame(command, sizeof command);
    std::vector<std::uint8_t> got(expected.size());
    std::size_t have = 0;
    // A pty read may return fewer bytes than asked, so the loop collects exactly one frame's
    // length.
    while (have < got.size()) {
        const ssize_t n = ::read(m_master, got.data() + have, got.size() - have);
        ASSERT_GT(n, 0);
        have += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(got, expected);
}

TEST_F(SerialPortOnPty, APeerThatGoesAwayLeavesTheQueuedReportsReadable)
{
    std::string error;
    auto port = TSerialPort::Open(m_path, 921600, &error);
    ASSERT_TRUE(port) << error;
    SendToProgram(ReportFrame(9));
    ASSERT_TRUE(WaitFor(*port, 1));

    ::close(m_master);
    m_master = -1;
    for (int i = 0; i < 5000 && !port->Lost(); ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(port->Lost());
    const std::uint8_t command[] = {0x02, 0x01};
    EXPECT_FALSE(port->Write(command, 2));
    std::uint8_t out[64];
    // Reports queued before the loss can still be popped.
    ASSERT_TRUE(port->Queue().Pop(out, 1, 0ms));
    EXPECT_EQ(out[0], 9);
}

TEST_F(SerialPortOnPty, OneProgramAtATime)
{
    std::string error;
    auto first = TSerialPort::Open(m_path, 921600, &error);
    ASSERT_TRUE(first) << error;
    // A second Open of a line already held fails with an "in use" message. After Close, the line
    // can be opened again.
    EXPECT_FALSE(TSerialPort::Open(m_path, 921600, &error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    first->Close();
    EXPECT_TRUE(TSerialPort::Open(m_path, 921600, &error)) << error;
}

TEST(SerialPort, RefusesWhatIsNoSerialPort)
{
    std::string error;
    // A missing path, a device that is no terminal, and an empty path are all refused.
    EXPECT_FALSE(TSerialPort::Open("/nonexistent/tty", 921600, &error));
    EXPECT_FALSE(TSerialPort::Open("/dev/null", 921600, &error));
    EXPECT_FALSE(TSerialPort::Open("", 921600, &error));
}

} // namespace
