// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TQLX_Ver35ProtocolParser.h"

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uPubFunction.h"

#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qlx {

namespace {

// A packet is report bytes 1..63; every read below stays inside it.
constexpr int kPacketSize = kProtocolReportSize - 1;

// FeedPacket switches on packet byte 0 (report byte 1) against these codes; any other value is
// ignored.
constexpr std::uint8_t kTypeAcknowledge = 0x81;
constexpr std::uint8_t kTypeFirmware = 0x82;
constexpr std::uint8_t kTypeSensorInfo = 0x83;
constexpr std::uint8_t kTypeData = 0x84;
constexpr std::uint8_t kTypeValues = 0x86;

// All offsets are packet offsets. The firmware text fills bytes 1..62. The records of channels
// 1..4 start at 15c-14, that is 1, 16, 31 and 46, so the last one ends at 60. The three sub sets
// start at 22, 34 and 46, and the last ends at 57. The counter occupies bytes 59..62, the packet's
// last four.
constexpr int kFirmwareLength = 62;
constexpr int kSensorRecordSize = 15;
constexpr int kSubSetFlagOffset = 5;
constexpr int kFirstSubSetOffset = 22;
constexpr int kSubSetSize = 12;
constexpr int kCounterOffset = 59;

// Little-endian: bytes 0x34, 0x12 give 0x1234.
std::uint16_t readU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The unsigned bits are reinterpreted, so bytes FF FF FF FF give -1.
std::int32_t readI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(readU32(p));
}

// Value of channel 1..4 in the data and values reports.
std::int32_t channelValue(const std::uint8_t* packet, int channel)
{
    return readI32(packet + 4 * channel + 2);
}

// Nearest integer with halves to even, whatever the floating-point rounding mode.
double roundHalfEven(double x)
{
    const double down = std::floor(x);
    const double fraction = x - down;
    if (fraction > 0.5)
        return down + 1.0;
    if (fraction < 0.5)
        return down;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// The table inverts Koi8rToCp1251 over 0xC0..0xFF and is built once, on first use; bytes below
// 0xC0 pass through unchanged.
std::uint8_t cp1251ToKoi8r(std::uint8_t b)
{
    static const std::array<std::uint8_t, 64> table = [] {
        std::array<std::uint8_t, 64> t{};
        for (int koi = 0xC0; koi <= 0xFF; ++koi)
            t[Koi8rToCp1251(static_cast<unsigned char>(koi)) - 0xC0] = static_cast<std::uint8_t>(koi);
        return t;
    }();
    return b >= 0xC0 ? table[b - 0xC0] : b;
}

// Reads section "Sensor<id>". Both arrays are zeroed first, so points past the new count do not
// survive from the channel's previous sensor. Index 0 stays unused.
void readCalibrationPoints(const TIniFile& ini, std::int32_t sensorId, TSensorInfo& entry)
{
    const QString section = QStringLiteral("Sensor") + QString::number(sensorId);
    // The table has room for 12 points; a longer list in the file is cut.
    const int count = std::clamp(ini.ReadInteger(section, QStringLiteral("transPointNumber"), 0), 0, kMaxTransPoints);
    entry.TransPointAD.fill(0.0);
    entry.TransPointValue.fill(0.0);
    entry.TransPointCount = count;
    for (int i = 1; i <= count; ++i) {
        entry.TransPointAD[i] = ini.ReadFloat(section, QStringLiteral("transPointAD") + QString::number(i), 0.0);
        entry.TransPointValue[i] = ini.ReadFloat(section, QStringLiteral("transPointValue") + QString::number(i), 0.0);
    }
}

} // namespace

namespace protocol {

QString Hex2(std::int64_t value)
{
    return QString::asprintf("%02X", static_cast<unsigned>(value & 0xFF));
}

// Only the low 16 bits count: 70000 becomes 4464 = 0x1170, giving "7011".
QString Word(std::int64_t value)
{
    const auto w = static_cast<std::uint16_t>(value);
    return QString::asprintf("%02X%02X", w & 0xFFu, (w >> 8) & 0xFFu);
}

// Traced: -1.7 truncates to -1, which wraps to 65535 and gives "FFFF"; 65536.9 truncates to 65536,
// which wraps to 0.
QString WordOfTruncated(double value)
{
    if (!std::isfinite(value))
        return Word(0);
    double wrapped = std::fmod(std::trunc(value), 65536.0);
    if (wrapped < 0)
        wrapped += 65536.0;
    return Word(static_cast<std::int64_t>(wrapped));
}

// n = 5 gives 1 and n = 7 gives 100; the largest nibble, 15, gives 10^10. The cap of 18 keeps the
// product inside 64 bits.
std::int64_t MultiplierOfExponent(int n)
{
    if (n < 5)
        return 0;
    std::int64_t result = 1;
    for (int i = 0; i < std::min(n - 5, 18); ++i)
        result *= 10;
    return result;
}

// Counts how many times the value can be divided by 10: 100 gives 2, and anything below 10 gives
// 0. Adding 5 inverts MultiplierOfExponent, since 100 gives 7, and MultiplierOfExponent(7) is 100.
int ExponentOfMultiplier(std::int64_t multiplier)
{
    int e = 0;
    while (multiplier >= 10) {
        multiplier /= 10;
        ++e;
    }
    return e;
}

// Without a GBK encoder, other characters go out as Latin-1. The loop stops once 16 bytes are
// reached, and truncate cuts a multi-byte last character. "Temp" gives its 4 bytes followed by 12
// zero bytes.
QByteArray SensorNameBytes(const QString& name)
{
    constexpr int kNameBytes = 16;
    QByteArray bytes;
    QStringEncoder gbk("GBK");
    for (const char32_t c : name.toUcs4()) {
        QByteArray piece;
        if (c < 0x80) {
            piece.append(static_cast<char>(c));
        } else if (c >= 0x0410 && c <= 0x044F) {
            // А..я are Windows-1251 0xC0..0xFF, which the collector reads as KOI8-R.
            piece.append(static_cast<char>(cp1251ToKoi8r(static_cast<std::uint8_t>(c - 0x0410 + 0xC0))));
        } else {
            const QString one = QString::fromUcs4(&c, 1);
            piece = gbk.isValid() ? QByteArray(gbk.encode(one)) : one.toLatin1();
        }
        bytes += piece;
        if (bytes.size() >= kNameBytes)
            break;
    }
    bytes.truncate(kNameBytes);
    bytes.append(kNameBytes - bytes.size(), '\0');
    return bytes;
}

} // namespace protocol

using namespace protocol;

// Four empty items, one per collector channel.
TQLX_Ver35ProtocolParser::TQLX_Ver35ProtocolParser()
    : m_items(4)
{ }

QString TQLX_Ver35ProtocolParser::SensorsIniPath()
{
    return Globals().LanguageDir + QStringLiteral("Sensors.ini");
}

// The number 4 and any unlisted number give an empty text. Case 5 writes the index high digit
// first, so index 3 gives "02040003". Case 17 offsets the value by 32768, so -1 goes out as
// Word(32767), which is "FF7F".
QString TQLX_Ver35ProtocolParser::BuildCommand(std::uint8_t number)
{
    switch (number) {
    case 2:
        return QStringLiteral("0201");
    case 3:
        return QStringLiteral("0203");
    case 4:
        return QString();
    case 5:
        return QStringLiteral("0204") + QString::asprintf("%04X", static_cast<unsigned>(RunSamplingIndex() & 0xFFFF));
    case 10:
        return QStringLiteral("0205");
    case 12:
        return QStringLiteral("0202");
    case 13:
        return QStringLiteral("0206");
    case 17:
        return QStringLiteral("0208") + Hex2(ChannelSettingChannel) +
               Word(static_cast<std::int64_t>(ChannelSettingValue) + 32768);
    case 18:
        return sensorDefinitionCommand();
    case 19:
        return calibrationCommand();
    case 20:
        return PresetCommand;
    default:
        return QString();
    }
}

// Each signed word gets back the 32768 that decodeSensorInfo subtracted. Bit 15 of word 5 flags
// that calibration points exist, and the exponent fills word 7's high nibble: a Multiplier of 1000
// gives nibble 8. NameHex is cut or padded with '0' to 32 digits. Otherwise the 16 name bytes give
// 32 digits.
QString TQLX_Ver35ProtocolParser::sensorDefinitionCommand() const
{
    const TSensorInfo& p = PendingSensorInfo;
    // A multiplier of 0 (exponent below 5) has no logarithm: send the exponent the
    // collector gave us instead.
    const int exponentNibble = p.Multiplier > 0 ? ExponentOfMultiplier(p.Multiplier) + 5 : p.MultiplierExponent;
    QString text = QStringLiteral("0209") + Hex2(p.Channel) + Hex2(p.SensorID);
    text += Word(std::int64_t{p.Word1} + 32768);
    text += Word(std::int64_t{p.RangeMax} + 32768);
    text += Word(std::int64_t{p.RangeMin} + 32768);
    text += Word(std::int64_t{p.Word4} + 32768);
    text += Word(p.TransPointCount > 0 ? (p.Word5 | 0x8000) : p.Word5);
    text += Word(std::int64_t{p.Word6} + 32768);
    text += Word(((exponentNibble & 15) << 12) | p.Word7);
    if (!p.NameHex.isEmpty())
        text += p.NameHex.left(32).toUpper().leftJustified(32, u'0');
    else
        text += QString::fromLatin1(SensorNameBytes(p.Name).toHex().toUpper());
    return text;
}

// With no points only the header goes. Otherwise 14 pairs follow. For example, AD 1.5 becomes
// 2048, giving "0008". A value of 2.5 with Multiplier 1000 becomes 32770.5, which truncates to
// 0x8002 and gives "0280".
QString TQLX_Ver35ProtocolParser::calibrationCommand() const
{
    const TSensorInfo& p = PendingSensorInfo;
    constexpr int kPairs = 14; // 56 bytes, the "38" of the command
    QString text = QStringLiteral("0207") + Hex2(p.Channel) + QStringLiteral("38");
    const int count = std::min(p.TransPointCount, kMaxTransPoints);
    if (count <= 0)
        return text;
    for (int i = 1; i <= kPairs; ++i) {
        const int j = std::min(i, count); // past the count the last pair repeats
        text += WordOfTruncated(p.TransPointAD[j] * 4096.0 / 3.0);
        text += WordOfTruncated(static_cast<double>(p.Multiplier) * p.TransPointValue[j] / 1000.0 + 32768.0);
    }
    return text;
}

// Sensor reports are counted before decoding, so the count rises even when decodeSensorInfo skips
// the report; ConnectAtStartup and TUSBComm::EndRun watch that count to learn that an answer
// arrived. Each firmware byte becomes one QChar of the same code.
void TQLX_Ver35ProtocolParser::FeedPacket(TReport report)
{
    const std::uint8_t* packet = report.data() + 1;
    static_assert(kPacketSize == 63);
    switch (packet[0]) {
    case kTypeAcknowledge:
        RaiseConnected(true);
        break;
    case kTypeFirmware: {
        QString text(kFirmwareLength, QChar());
        for (int i = 0; i < kFirmwareLength; ++i)
            text[i] = QChar(static_cast<char16_t>(packet[1 + i]));
        SetFirmwareVersion(text);
        break;
    }
    case kTypeSensorInfo:
        CountSensorReport();
        decodeSensorInfo(packet);
        break;
    case kTypeData:
        decodeData(packet);
        break;
    case kTypeValues:
        decodeValues(packet);
        break;
    default:
        break; // 0x00, 0x85 and unknown types
    }
}

// Sensors.ini is opened at most once per report, and only when a channel shows a new nonzero ID.
// For example, word 7 = 0x7123 gives exponent 7, Multiplier 100 and Word7 0x123. Entries 5 and 6
// are marked absent on every report.
void TQLX_Ver35ProtocolParser::decodeSensorInfo(const std::uint8_t* packet)
{
    // While a stored-data file is open its sensors stand; live reports must not
    // replace them.
    if (Globals().StoredDataOpen.load())
        return;
    TSensorInfoList& list = SensorInfoList();
    if (list.size() < static_cast<std::size_t>(kSensorInfoListSize))
        list.resize(kSensorInfoListSize);

    std::optional<TIniFile> sensorsIni; // read only when a channel's sensor changed
    for (int channel = 1; channel <= 4; ++channel) {
        const std::uint8_t* record = packet + kSensorRecordSize * channel - 14;
        TSensorInfo& entry = list[channel];
        entry.Channel = channel;
        const std::int32_t id = record[0];
        entry.Word1 = readU16(record + 1) - 32768;
        entry.RangeMax = readU16(record + 3) - 32768;
        entry.RangeMin = readU16(record + 5) - 32768;
        entry.Word4 = readU16(record + 7) - 32768;
        entry.Word5 = readU16(record + 9) & 0x0FFF;
        entry.Word6 = readU16(record + 11) - 32768;
        const std::uint16_t word7 = readU16(record + 13);
        entry.Word7 = word7 & 0x0FFF;
        entry.MultiplierExponent = word7 >> 12;
        entry.Multiplier = MultiplierOfExponent(word7 >> 12);

        // A pulled-out sensor (ID 0) keeps its points until another one arrives.
        if (id > 0 && id != entry.SensorID) {
            if (!sensorsIni)
                sensorsIni.emplace(SensorsIniPath());
            readCalibrationPoints(*sensorsIni, id, entry);
        }
        entry.SensorID = id;
        if (ISensorChannels* channels = SensorChannels())
            channels->SetChannelSensorID(channel, id);
    }
    list[5].Channel = 0;
    list[6].Channel = 0;
    if (OnSensorInfo)
        OnSensorInfo(this, list);
}

// First the main sample at the counter is handed on: channels whose ID byte is 0 stay as empty
// items. If byte 5 is 1, three sub sets follow with counters counter+1..counter+3. In them,
// channels 1 and 2 are unsigned 16-bit and channels 3 and 4 are signed 32-bit values. The same
// item array is reused for every call to OnData.
void TQLX_Ver35ProtocolParser::decodeData(const std::uint8_t* packet)
{
    const std::uint32_t counter = readU32(packet + kCounterOffset);
    m_items.assign(4, TCBDataItem{});
    for (int channel = 1; channel <= 4; ++channel) {
        const std::int32_t id = packet[channel];
        if (id != 0)
            m_items[channel - 1] = TCBDataItem{id, channel, counter, channelValue(packet, channel), 0};
    }
    if (OnData)
        OnData(this, m_items);

    if (packet[kSubSetFlagOffset] != 1)
        return;
    for (int k = 0; k < 3; ++k) {
        const std::uint8_t* set = packet + kFirstSubSetOffset + kSubSetSize * k;
        const std::array<std::int64_t, 4> values = {readU16(set), readU16(set + 2), readI32(set + 4), readI32(set + 8)};
        // A handler may have resized the array it was handed.
        if (m_items.size() < 4)
            m_items.resize(4);
        for (int channel = 1; channel <= 4; ++channel) {
            const std::int32_t id = packet[channel];
            if (id > 0)
                m_items[channel - 1] =
                    TCBDataItem{id, channel, counter + static_cast<std::uint32_t>(k) + 1, values[channel - 1], 0};
        }
        if (OnData)
            OnData(this, m_items);
    }
}

// Smoothing applies only when InterfaceType is 0. A channel's first value seeds its average. Each
// later output is round-half-even of (9 × average + new) / 10, and that rounded output becomes the
// new average. With an average of 100, a new 105 gives 100.5, which rounds to 100; a new 115 gives
// 101.5, which rounds to 102.
void TQLX_Ver35ProtocolParser::decodeValues(const std::uint8_t* packet)
{
    const bool smooth = Globals().InterfaceType == 0;
    for (int channel = 1; channel <= 4; ++channel) {
        std::int64_t value = channelValue(packet, channel);
        if (smooth) {
            if (!m_started[channel]) {
                m_started[channel] = true;
                m_average[channel] = static_cast<double>(value);
            } else {
                value = static_cast<std::int64_t>(
                    roundHalfEven((m_average[channel] * 9.0 + static_cast<double>(value)) / 10.0));
                m_average[channel] = static_cast<double>(value);
            }
        }
        // Only Channel and Value are set; the other fields keep their defaults.
        TCBDataItem item;
        item.Channel = channel;
        item.Value = value;
        if (OnValue)
            OnValue(this, item);
    }
}

} // namespace qlx
