// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "portlink/SerialFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qlx;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a payload where byte i is seed*31 + i*7, keeping only the low 8 bits. For example, seed 2
// and i 40 give 62 + 280 = 342, which becomes 86. Different seeds give different bytes, so a frame
// decoded in place of another fails the comparison. The default size of 64 is the largest payload
// EncodeFrame accepts: 65 bytes give an empty frame.
Bytes Payload(std::uint8_t seed, std::size_t size = 64)
{
    Bytes p(size);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return p;
}

// Returns an empty vector when the payload is empty or longer than 64 bytes, as the encoding test
// checks.
Bytes Frame(const Bytes& payload)
{
    return EncodeFrame(payload.data(), payload.size());
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Outcome of one decode: the payloads in the order the callback gave them, the bytes the decoder
// threw away, and the bytes it still holds.
struct TDecoded {
    std::vector<Bytes> payloads;
    std::uint64_t dropped = 0;
    std::size_t pending = 0;
};

// Feeds the stream in pieces that end at the given cut positions.
TDecoded Decode(const Bytes& stream, const std::vector<std::size_t>& cuts)
{
    // Each call gets a fresh decoder, so one split's leftover state cannot reach another split.
    TSerialFrameDecoder decoder;
    TDecoded out;
    std::size_t at = 0;
    // Feeds stream[at, end) and moves at forward. Cuts must rise and stay within the stream. A
    // last cut equal to the size makes the final feed zero bytes long.
    auto feedTo = [&](std::size_t end) {
        decoder.Feed(stream.data() + at, end - at,
                     [&](const std::uint8_t* p, std::size_t n) { out.payloads.emplace_back(p, p + n); });
        at = end;
    };
    for (std::size_t cut : cuts)
        feedTo(cut);
    // Delivers the tail after the last cut. With no cuts, this is one Feed of the whole stream.
    feedTo(stream.size());
    out.dropped = decoder.DroppedBytes();
    out.pending = decoder.Pending();
    return out;
}

struct TStreamCase {
    std::string name;
    Bytes stream;
    std::vector<Bytes> expected;
    std::uint64_t dropped;
};

std::vector<TStreamCase> StreamCases()
{
    const Bytes a = Payload(1);
    const Bytes b = Payload(2);
    const Bytes command = {0x02, 0x04, 0x00, 0x07};
    const Bytes fa = Frame(a);
    const Bytes fb = Frame(b);

    // Flipping a bit in byte 10 hits the payload, since bytes 0 to 2 are the two sync bytes and
    // the length. The checksum fails, so all 69 bytes of the frame count as dropped, and fb must
    // still come through.
    Bytes corrupted = fa;
    corrupted[10] ^= 0x01;
    // Removes byte 30, leaving 68 bytes whose length byte still says 64. The broken frame would
    // then take fb's first byte. The expected drop of fa.size() - 1 = 68 shows fb is still found
    // whole.
    Bytes lostByte(fa.begin(), fa.begin() + 30);
    lostByte.insert(lostByte.end(), fa.begin() + 31, fa.end());
    Bytes corruptedLength = fa;
    // A length of 63 moves where the checksum is read from. The frame fails and is dropped whole.
    corruptedLength[2] = 63;
    Bytes corruptedCrc = fa;
    // The last byte is the CRC's high byte, so this flips its top bit.
    corruptedCrc.back() ^= 0x80;

    // "garbage before" ends with 0x5A, a frame's second byte, which is dropped when it stands
    // alone. In "a false start", the sync pair, 64 and 0 claim 64 bytes that run into fa. The
    // checksum fails, and the decoder slides forward byte by byte instead of skipping the claimed
    // length. That is why only those 4 bytes are lost and fa still decodes.
    return {
        {"two whole frames", Join({fa, fb}), {a, b}, 0},
        {"a command", Frame(command), {command}, 0},
        {"garbage before", Join({{'x', 'y', 'z', 0x5A}, fa}), {a}, 4},
        {"a corrupted byte", Join({corrupted, fb}), {b}, fa.size()},
        {"a corrupted length", Join({corruptedLength, fb}), {b}, fa.size()},
        {"a corrupted checksum", Join({corruptedCrc, fb}), {b}, fa.size()},
        {"a lost byte", Join({lostByte, fb}), {b}, fa.size() - 1},
        {"null bytes between", Join({fa, {0, 0, 0}, fb}), {a, b}, 3},
        {"an oversized length", Join({{kFrameSync0, kFrameSync1, 65}, fa}), {a}, 3},
        {"a zero length", Join({{kFrameSync0, kFrameSync1, 0}, fa}), {a}, 3},
        {"a false start reaching into the next frame", Join({{kFrameSync0, kFrameSync1, 64, 0}, fa}), {a}, 4},
        {"a lone sync byte", Join({{kFrameSync0}, fa}), {a}, 1},
    };
}

class SerialFrameStreams : public ::testing::TestWithParam<TStreamCase> { };

TEST_P(SerialFrameStreams, DecodesTheSameWhicheverWayTheBytesArrive)
{
    const TStreamCase& c = GetParam();
    // Every case ends on a complete frame, so nothing may remain pending after the whole stream.
    const TDecoded whole = Decode(c.stream, {});
    EXPECT_EQ(whole.payloads, c.expected);
    EXPECT_EQ(whole.dropped, c.dropped);
    EXPECT_EQ(whole.pending, 0u);

    // Cuts at 1..size-1 plus the final feed make every Feed exactly one byte long.
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < c.stream.size(); ++i)
        everyByte.push_back(i);
    const TDecoded single = Decode(c.stream, everyByte);
    EXPECT_EQ(single.payloads, c.expected);
    EXPECT_EQ(single.dropped, c.dropped);

    // Tries each single split point. ASSERT stops at the first bad cut and names it instead of
    // repeating the failure for every later cut.
    for (std::size_t cut = 1; cut < c.stream.size(); ++cut) {
        const TDecoded split = Decode(c.stream, {cut});
        ASSERT_EQ(split.payloads, c.expected) << "split at " << cut;
        ASSERT_EQ(split.dropped, c.dropped) << "split at " << cut;
    }
}

// Spaces become underscores because gtest test names take only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SerialFrameStreams, ::testing::ValuesIn(StreamCases()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ')
            ch = '_';
    return n;
});

TEST(SerialFrame, AnUnfinishedFrameWaitsForTheRest)
{
    const Bytes a = Payload(1);
    const Bytes b = Payload(2);
    const Bytes fb = Frame(b);
    // The first 10 bytes of fb must be held as pending, not counted as dropped. They may still be
    // completed by later bytes.
    const Bytes stream = Join({Frame(a), Bytes(fb.begin(), fb.begin() + 10)});
    const TDecoded d = Decode(stream, {});
    EXPECT_EQ(d.payloads, std::vector<Bytes>{a});
    EXPECT_EQ(d.dropped, 0u);
    EXPECT_EQ(d.pending, 10u);
}

// DecodeFrame looks at a buffer's start and gives one of three answers: NeedMore while the bytes
// so far can still become a frame, Slide when the first byte cannot start one, and Frame when a
// whole frame with a matching checksum is there.
TEST(SerialFrame, DecodeFrameHasThreeOutcomes)
{
    // A 5-byte payload gives a 10-byte frame: 2 sync bytes, a length byte, 5 payload bytes and 2
    // CRC bytes. Without its last byte, it still waits for more.
    const Bytes a = Frame(Payload(3, 5));
    struct Row {
        Bytes bytes;
        FrameStatus status;
    } rows[] = {
        {{}, FrameStatus::NeedMore},
        {{kFrameSync0}, FrameStatus::NeedMore},
        {{0x00}, FrameStatus::Slide},
        {{kFrameSync0, 0x00}, FrameStatus::Slide},
        {{kFrameSync0, kFrameSync1}, FrameStatus::NeedMore},
        {{kFrameSync0, kFrameSync1, 0}, FrameStatus::Slide},
        {{kFrameSync0, kFrameSync1, 65}, FrameStatus::Slide},
        {Bytes(a.begin(), a.end() - 1), FrameStatus::NeedMore},
        {a, FrameStatus::Frame},
    };
    for (const Row& r : rows) {
        const FrameResult result = DecodeFrame(r.bytes.data(), r.bytes.size());
        EXPECT_EQ(result.status, r.status) << "for " << r.bytes.size() << " bytes";
    }
    EXPECT_EQ(DecodeFrame(a.data(), a.size()).payloadSize, 5u);
}

TEST(SerialFrame, EncodesSyncLengthPayloadAndCrcLowByteFirst)
{
    // CRC-16/CCITT-FALSE check value.
    const std::string check = "123456789";
    EXPECT_EQ(FrameCrc(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x29B1);

    // Layout: 2 sync bytes, a length byte, the payload, then the CRC low byte first. For 2 payload
    // bytes that makes 2 + 1 + 2 + 2 = 7.
    const Bytes payload = {0x02, 0x01};
    const Bytes frame = Frame(payload);
    ASSERT_EQ(frame.size(), 7u);
    EXPECT_EQ(frame[0], 0xA5);
    EXPECT_EQ(frame[1], 0x5A);
    EXPECT_EQ(frame[2], 2);
    EXPECT_EQ(frame[3], 0x02);
    EXPECT_EQ(frame[4], 0x01);
    // The CRC covers the length byte and the payload, 3 bytes from offset 2, but not the sync
    // bytes.
    const std::uint16_t crc = FrameCrc(frame.data() + 2, 3);
    EXPECT_EQ(frame[5], crc & 0xFF);
    EXPECT_EQ(frame[6], crc >> 8);

    EXPECT_TRUE(Frame(Bytes{}).empty());
    EXPECT_TRUE(Frame(Bytes(65, 1)).empty());
    // The largest payload of 64 bytes gives 64 + 5 = 69 bytes.
    EXPECT_EQ(Frame(Bytes(64, 1)).size(), 69u);
}

} // namespace
