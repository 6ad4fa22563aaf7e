// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Version 3.5 of the collector protocol.
//
// Commands are upper-case hexadecimal texts, two digits a byte, 16-bit numbers low
// byte first. Reports are 64 bytes; byte 0 is not part of the packet, packet byte 0
// is its type and packet offsets below are report offsets minus 1:
//   0x81 acknowledge, 0x82 firmware text, 0x83 sensor information (four 15-byte
//   channel records), 0x84 data (four values, optionally three more sample sets),
//   0x86 values; every other type is ignored.

#include "TProtocolParser.h"

#include <array>

namespace qlx {

class TQLX_Ver35ProtocolParser : public TProtocolParser {
public:
    TQLX_Ver35ProtocolParser();

    QString BuildCommand(std::uint8_t number) override;
    void FeedPacket(TReport report) override;

    // Sensor information file: LanguageDir + "Sensors.ini".
    static QString SensorsIniPath();

private:
    void decodeSensorInfo(const std::uint8_t* packet);
    void decodeData(const std::uint8_t* packet);
    void decodeValues(const std::uint8_t* packet);
    QString sensorDefinitionCommand() const;
    QString calibrationCommand() const;

    TCBDataItemArray m_items; // reused by every data report
    // Smoothing state of the values report, index 1..6.
    std::array<double, 7> m_average{};
    std::array<bool, 7> m_started{};
};

// Building blocks of the command texts, exposed for the tests.
namespace protocol {
// Low 8 bits as two digits.
QString Hex2(std::int64_t value);
// Low 16 bits, low byte first ("W(x)": 0x1234 -> "3412", negative values wrap).
QString Word(std::int64_t value);
// W of the value truncated toward zero; NaN and infinities give 0, huge values wrap.
QString WordOfTruncated(double value);
// Trunc(10^(n - 5)) for the high nibble n of record word 7 (0 for n < 5).
std::int64_t MultiplierOfExponent(int n);
// Trunc(log10(multiplier)) for a positive multiplier.
int ExponentOfMultiplier(std::int64_t multiplier);
// The 16 name bytes of the sensor-definition command: Cyrillic letters go out in
// KOI8-R, other characters in code page 936; cut or padded with zero bytes.
QByteArray SensorNameBytes(const QString& name);
} // namespace protocol

} // namespace qlx
