// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uZqvCodec.h"

#include "base/TextCodec.h"
#include "engine/core/uPubFunction.h"

#include <algorithm>

namespace qlx {

namespace {

// The low byte comes first: bytes 0x34 0x12 give 0x1234.
std::uint16_t le16(const unsigned char* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// Inverse of le16. at and at + 1 must lie inside bytes.
void putLe16(QByteArray& bytes, int at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Windows-1251 Cyrillic letters back to KOI8-R, the inverse of Koi8rToCp1251.
unsigned char Cp1251ToKoi8r(unsigned char b)
{
    if (b < 0xC0)
        return b;
    for (int k = 0xC0; k <= 0xFF; ++k)
        if (Koi8rToCp1251(static_cast<unsigned char>(k)) == b)
            return static_cast<unsigned char>(k);
    return b;
}

// Writes 11 bytes: the sensor ID at at, then the five words at at + 1 .. at + 10.
void putChannelRecord(QByteArray& frame, int at, const TZqvChannelRecord& record)
{
    frame[at] = static_cast<char>(record.SensorID);
    for (int w = 0; w < 5; ++w)
        putLe16(frame, at + 1 + 2 * w, record.Words[w]);
}

// The frame must already be length + 1 bytes long. Byte 1 is L, the last byte index. For the mode
// byte, RecordMode 2 with IndexField 5 gives (2 << 5) | 5 = 0x45; wider values are masked.
void putCommonHeader(QByteArray& frame, const TZqvHeader& header, int length)
{
    frame[0] = static_cast<char>(zqv::kHeaderFrame);
    frame[1] = static_cast<char>(length);
    putLe16(frame, zqv::kHeaderWordOffset, header.HeaderWord);
    frame[zqv::kModeOffset] = static_cast<char>(((header.RecordMode & 0x07) << 5) | (header.IndexField & 0x1F));
    // Stored last character first, Cyrillic in KOI8-R.
    QByteArray name = header.Name.left(zqv::kNameLength);
    name.append(QByteArray(zqv::kNameLength - name.size(), ' '));
    for (int i = 0; i < zqv::kNameLength; ++i)
        frame[zqv::kNameOffset + i] =
            static_cast<char>(Cp1251ToKoi8r(static_cast<unsigned char>(name[zqv::kNameLength - 1 - i])));
    for (int i = 0; i < zqv::kDateLength; ++i)
        frame[zqv::kDateOffset + i] = static_cast<char>(header.DateTime[i]);
}

} // namespace

QByteArray ZqvFrameText(const unsigned char* frame, int size)
{
    if (size < 2)
        return {};
    // Read as unsigned, so L is 0..255. The text covers L + 1 bytes, two characters each: L = 63
    // gives 128 characters (kHeaderChars).
    const int length = frame[1];
    if (length + 1 > size)
        return {};
    return QByteArray(reinterpret_cast<const char*>(frame), length + 1).toHex().toUpper();
}

// Takes the 8 stored bytes at offsets 5..12. Reordering and letter mapping happen in
// ReverseBytesRemap.
QByteArray ZqvNameBytes(const unsigned char* header)
{
    const QByteArray stored(reinterpret_cast<const char*>(header + zqv::kNameOffset), zqv::kNameLength);
    QByteArray name;
    ReverseBytesRemap(name, stored);
    return name;
}

QString ZqvNameText(const QByteArray& nameBytes)
{
    return DecodeCodePage(nameBytes, QStringLiteral("1251"));
}

// Trace: run/1:a gives run_1_a, and ..x gives __x. Replacements keep the length, so the stem can
// be empty only when the trimmed name was.
QString ZqvFileStem(const QString& runName)
{
    // The collector pads names with blanks and zero bytes.
    QString stem = TrimText(runName).left(zqv::kMaxStemLength);
    for (QChar& c : stem) {
        const char16_t u = c.unicode();
        // Separators leave the folder; the others are refused by the file systems of
        // the sticks and shares the files are carried on.
        if (u < 0x20 || u == 0x7F || u == u'/' || u == u'\\' || u == u':' || u == u'*' || u == u'?' || u == u'"' ||
            u == u'<' || u == u'>' || u == u'|')
            c = u'_';
    }
    // A leading dot hides the file ("." and ".." among them).
    for (qsizetype i = 0; i < stem.size() && stem[i] == u'.'; ++i)
        stem[i] = u'_';
    if (stem.isEmpty())
        return QStringLiteral("_");
    // A device name, with or without an extension, opens the device on Windows.
    static const QStringList devices = {
        QStringLiteral("CON"),    QStringLiteral("PRN"),     QStringLiteral("AUX"),    QStringLiteral("NUL"),
        QStringLiteral("CONIN$"), QStringLiteral("CONOUT$"), QStringLiteral("CLOCK$"),
    };
    // The base is the part before the first dot, trimmed and upper-cased: nul.txt gives NUL and
    // becomes _nul.txt. com3 is numbered and becomes _com3; COM10 is five characters and is left
    // alone.
    const QString base = TrimText(stem.section(u'.', 0, 0)).toUpper();
    const bool numbered = base.size() == 4 &&
                          (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
                          base[3].isDigit();
    if (devices.contains(base) || numbered)
        stem.prepend(u'_');
    return stem;
}

QString ZqvFilePath(const QString& folder, const QString& stem)
{
    QString path = folder;
    // An empty folder gives a bare relative stem.zqv.
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path + stem + QStringLiteral(".zqv");
}

TZqvChannelRecord DecodeZqvChannelRecord(const unsigned char* at)
{
    TZqvChannelRecord record;
    record.SensorID = at[0];
    for (int w = 0; w < 5; ++w)
        record.Words[w] = le16(at + 1 + 2 * w);
    return record;
}

TZqvHeader DecodeZqvHeader(const unsigned char* frame)
{
    TZqvHeader header;
    header.HeaderWord = le16(frame + zqv::kHeaderWordOffset);
    // Unsigned bytes make the shift yield 0..7.
    header.RecordMode = static_cast<std::uint8_t>(frame[zqv::kModeOffset] >> 5);
    header.IndexField = static_cast<std::uint8_t>(frame[zqv::kModeOffset] & 0x1F);
    for (int i = 0; i < zqv::kDateLength; ++i)
        header.DateTime[i] = frame[zqv::kDateOffset + i];
    header.Name = ZqvNameBytes(frame);
    // Channels 1..4 start at offsets 19, 30, 41 and 52, ending at byte 62 of the 64-byte frame.
    for (int c = 0; c < 4; ++c)
        header.Channels[c] = DecodeZqvChannelRecord(frame + zqv::kChannelRecordOffset + c * zqv::kChannelRecordBytes);
    return header;
}

void DecodeZqvSecondHeader(const unsigned char* frame, TZqvHeader& header)
{
    // Channels 5 and 6 start at offsets 19 and 30, ending at byte 40 of the 42-byte frame.
    for (int c = 0; c < 2; ++c)
        header.Channels[4 + c] =
            DecodeZqvChannelRecord(frame + zqv::kChannelRecordOffset + c * zqv::kChannelRecordBytes);
}

QByteArray EncodeZqvHeaderFrame(const TZqvHeader& header)
{
    // 64 bytes, L = 63. Byte 63 stays zero.
    QByteArray frame(zqv::kHeaderLength + 1, '\0');
    putCommonHeader(frame, header, zqv::kHeaderLength);
    for (int c = 0; c < 4; ++c)
        putChannelRecord(frame, zqv::kChannelRecordOffset + c * zqv::kChannelRecordBytes, header.Channels[c]);
    return frame;
}

QByteArray EncodeZqvSecondHeaderFrame(const TZqvHeader& header)
{
    // The second frame repeats the common part (mode, name, date), then channels 5 and 6; byte 41
    // stays zero.
    QByteArray frame(zqv::kSecondHeaderLength + 1, '\0');
    putCommonHeader(frame, header, zqv::kSecondHeaderLength);
    for (int c = 0; c < 2; ++c)
        putChannelRecord(frame, zqv::kChannelRecordOffset + c * zqv::kChannelRecordBytes, header.Channels[4 + c]);
    return frame;
}

QByteArray EncodeZqvRowFrame(std::uint8_t type, const QByteArray& rowBytes)
{
    // Bytes 2..5 stay zero. A full four-channel slot of 56 bytes gives L = 62; a six-channel slot
    // of 48 gives L = 54.
    const int length = zqv::kRowOffset + static_cast<int>(rowBytes.size());
    QByteArray frame(length + 1, '\0');
    frame[0] = static_cast<char>(type);
    frame[1] = static_cast<char>(length);
    frame.replace(zqv::kRowOffset, rowBytes.size(), rowBytes);
    return frame;
}

QByteArray EncodeZqvName(const QString& name)
{
    // Reuses header encoding for the reversed order, blank padding and KOI8-R letters, then cuts
    // out bytes 5..12.
    TZqvHeader header;
    header.Name = EncodeCodePage(name, QStringLiteral("1251")).left(zqv::kNameLength);
    const QByteArray frame = EncodeZqvHeaderFrame(header);
    return frame.mid(zqv::kNameOffset, zqv::kNameLength);
}

void AppendZqvRow(QByteArray& rows, std::initializer_list<std::uint16_t> values)
{
    // Values {1, 0x0203} append 01 00 03 02.
    for (const std::uint16_t v : values) {
        rows.append(static_cast<char>(v & 0xFF));
        rows.append(static_cast<char>(v >> 8));
    }
}

void AppendZqvSingleRow(QByteArray& rows, TZqvVariant variant,
                        const std::array<std::uint8_t, zqv::kDateLength>& dateTime,
                        std::initializer_list<std::uint16_t> values)
{
    // Zeros fill the bytes before the date-time. The readings are padded or cut to RowBytes, so a
    // row is 2 + 6 + 8 = 16 or 6 + 6 + 12 = 24 bytes.
    rows.append(QByteArray(zqv::SingleDateOffset(variant), '\0'));
    for (const std::uint8_t b : dateTime)
        rows.append(static_cast<char>(b));
    QByteArray readings;
    AppendZqvRow(readings, values);
    readings.resize(zqv::RowBytes(variant), '\0');
    rows.append(readings);
}

QList<QByteArray> BuildZqvFrames(const TZqvHeader& header, TZqvVariant variant, const QByteArray& rowBytes)
{
    QList<QByteArray> frames;
    frames.append(EncodeZqvHeaderFrame(header));
    if (variant == TZqvVariant::SixChannel)
        frames.append(EncodeZqvSecondHeaderFrame(header));
    const int slot = zqv::SlotBytes(variant);
    qsizetype at = 0;
    // Every data frame is full; the end frame carries the rest (possibly nothing).
    while (rowBytes.size() - at > slot) {
        frames.append(EncodeZqvRowFrame(zqv::kDataFrame, rowBytes.mid(at, slot)));
        at += slot;
    }
    frames.append(EncodeZqvRowFrame(zqv::kEndFrame, rowBytes.mid(at)));
    return frames;
}

QByteArray BuildZqvFile(const TZqvHeader& header, TZqvVariant variant, const QByteArray& rowBytes)
{
    QByteArray text;
    // Frames are joined with no separator, as the file format requires.
    for (const QByteArray& frame : BuildZqvFrames(header, variant, rowBytes))
        text += ZqvFrameText(reinterpret_cast<const unsigned char*>(frame.constData()), static_cast<int>(frame.size()));
    return text;
}

} // namespace qlx
