// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The stored-data file ".zqv": the collector's packets of one stored run, each frame
// written from its byte 0 up to and including byte L (L = frame byte 1) as upper-case
// hexadecimal text without separators. Siphon writes it as the frames arrive; QLX's
// decoder (TExplain) reads it back. Both sides use the layout below.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace qlx {

enum class TZqvVariant {
    FourChannel, // one header frame, rows of channels 1..4
    SixChannel,  // a second header frame with channels 5 and 6, rows of channels 1..6
};

namespace zqv {

constexpr std::uint8_t kHeaderFrame = 0xAB;
constexpr std::uint8_t kDataFrame = 0xAC;
constexpr std::uint8_t kEndFrame = 0xAD;
// The collector's answer to "020A": byte 2 holds the number of stored runs.
constexpr std::uint8_t kRunCountPacket = 0x29;
constexpr std::uint8_t kSensorInfoPacket = 0x83;

// A frame is at most one packet: bytes 0..63 of the 64-byte packet buffer.
constexpr int kMaxFrameLength = 63;
constexpr int kHeaderLength = 63;       // first header frame: 128 characters
constexpr int kSecondHeaderLength = 41; // six-channel second header: 84 characters
constexpr int kHeaderChars = 2 * kHeaderLength + 2;
constexpr int kSecondHeaderChars = 2 * kSecondHeaderLength + 2;

// Header frame offsets.
constexpr int kHeaderWordOffset = 2;
constexpr int kModeOffset = 4;
constexpr int kNameOffset = 5;
constexpr int kNameLength = 8;
// A run name is 8 bytes from the collector; the file stem never grows past this.
constexpr int kMaxStemLength = 64;
constexpr int kDateOffset = 13;
constexpr int kDateLength = 6; // second, minute, hour, day, month, year - 2000
constexpr int kChannelRecordOffset = 19;
constexpr int kChannelRecordBytes = 11; // sensor ID, five 16-bit little-endian words

// Data and end frames: rows from byte 6 up to byte L - 1.
constexpr int kRowOffset = 6;
constexpr int kRowBytes4 = 8;   // four 16-bit readings
constexpr int kRowBytes6 = 12;  // six 16-bit readings
constexpr int kSlotBytes4 = 56; // 7 rows a data frame
constexpr int kSlotBytes6 = 48; // 4 rows a data frame

// Single-record runs (record mode 2) carry each row's own date-time. A row is the
// date-time at offset 2 (four-channel) or 6 (six-channel), followed by the readings,
// so a row is 16 or 24 bytes; the bytes before the date-time are not read.
constexpr int kSingleRowBytes4 = 16;
constexpr int kSingleRowBytes6 = 24;
constexpr int kSingleDateOffset4 = 2;
constexpr int kSingleDateOffset6 = 6;
constexpr int kSingleValueOffset4 = kSingleDateOffset4 + kDateLength;
constexpr int kSingleValueOffset6 = kSingleDateOffset6 + kDateLength;

constexpr int kRecordSimple = 1;
constexpr int kRecordSingle = 2;
constexpr int kRecordContinuous = 3;

inline int ChannelCount(TZqvVariant v)
{
    return v == TZqvVariant::SixChannel ? 6 : 4;
}
inline int RowBytes(TZqvVariant v)
{
    return v == TZqvVariant::SixChannel ? kRowBytes6 : kRowBytes4;
}
inline int SlotBytes(TZqvVariant v)
{
    return v == TZqvVariant::SixChannel ? kSlotBytes6 : kSlotBytes4;
}
inline int SingleRowBytes(TZqvVariant v)
{
    return v == TZqvVariant::SixChannel ? kSingleRowBytes6 : kSingleRowBytes4;
}
inline int SingleDateOffset(TZqvVariant v)
{
    return v == TZqvVariant::SixChannel ? kSingleDateOffset6 : kSingleDateOffset4;
}
inline int SingleValueOffset(TZqvVariant v)
{
    return v == TZqvVariant::SixChannel ? kSingleValueOffset6 : kSingleValueOffset4;
}

} // namespace zqv

// One channel's record of the header: the sensor ID and five words passed on to the
// import unchanged.
struct TZqvChannelRecord {
    std::uint8_t SensorID = 0;
    std::array<std::uint16_t, 5> Words{};
    bool operator==(const TZqvChannelRecord&) const = default;
};

// The decoded content of the header frame(s).
struct TZqvHeader {
    std::uint16_t HeaderWord = 0;
    std::uint8_t RecordMode = zqv::kRecordSimple; // bits 7..5 of the mode byte
    std::uint8_t IndexField = 1;                  // bits 4..0: sampling index + 1
    std::array<std::uint8_t, zqv::kDateLength> DateTime{};
    // The name in reading order, 8 bytes of Windows-1251 text (Cyrillic letters arrive
    // in KOI8-R and are converted).
    QByteArray Name = QByteArray(zqv::kNameLength, ' ');
    std::array<TZqvChannelRecord, 6> Channels{};
};

// Bytes 0..L of a frame (L = frame[1]) as upper-case hex; empty when the frame's
// length byte points past the size bytes given.
QByteArray ZqvFrameText(const unsigned char* frame, int size);

// The run's name from a header frame (at least 13 bytes): bytes 12 down to 5, KOI8-R
// letters turned into Windows-1251.
QByteArray ZqvNameBytes(const unsigned char* header);
QString ZqvNameText(const QByteArray& nameBytes);

// The file stem for a run name: blanks and control characters trimmed at both ends,
// at most kMaxStemLength characters, and every character that could leave the
// folder or that no file name may hold (path separators, control characters,
// : * ? " < > |) replaced by "_", as are leading dots; an empty name becomes "_" and
// a device name (CON, NUL, COM1, ...) gets a leading "_".
QString ZqvFileStem(const QString& runName);
// folder (with a trailing "/") + stem + ".zqv".
QString ZqvFilePath(const QString& folder, const QString& stem);

TZqvChannelRecord DecodeZqvChannelRecord(const unsigned char* at);
// Fills everything but channels 5 and 6 from a first header frame of 64 bytes.
TZqvHeader DecodeZqvHeader(const unsigned char* frame);
// Channels 5 and 6 from a second header frame of 42 bytes.
void DecodeZqvSecondHeader(const unsigned char* frame, TZqvHeader& header);

// Frame bytes 0..L, the way the collector sends them.
QByteArray EncodeZqvHeaderFrame(const TZqvHeader& header);
QByteArray EncodeZqvSecondHeaderFrame(const TZqvHeader& header);
QByteArray EncodeZqvRowFrame(std::uint8_t type, const QByteArray& rowBytes);
// A name text of up to 8 characters in the header's byte order (last character
// first), padded with blanks.
QByteArray EncodeZqvName(const QString& name);

// Readings as 16-bit little-endian, appended to a row store.
void AppendZqvRow(QByteArray& rows, std::initializer_list<std::uint16_t> values);
// A single-record row: the date-time bytes and the readings in the layout above.
void AppendZqvSingleRow(QByteArray& rows, TZqvVariant variant,
                        const std::array<std::uint8_t, zqv::kDateLength>& dateTime,
                        std::initializer_list<std::uint16_t> values);

// The frames of a whole run: header(s), full data frames and an end frame with the
// rest of the rows.
QList<QByteArray> BuildZqvFrames(const TZqvHeader& header, TZqvVariant variant, const QByteArray& rowBytes);
// The file text of those frames.
QByteArray BuildZqvFile(const TZqvHeader& header, TZqvVariant variant, const QByteArray& rowBytes);

} // namespace qlx
