// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Collector reports are outside input: whatever their bytes, the parser must stay
// inside each 64-byte report, survive any "Sensors.ini" content its IDs lead to,
// and build well-formed commands from what it decoded.
//
// Input: one option byte (bit 0: interface 0 with smoothing, bit 1: a stored-data
// file is open), then the reports, 64 bytes each (the last one padded with zeros).

#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

using namespace qlx;

namespace {

struct Sandbox {
    QTemporaryDir dir;
    Sandbox()
    {
        QFile ini(dir.filePath("Sensors.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray text = "[Sensor1]\ntransPointNumber=3\ntransPointAD1=0.5\ntransPointValue1=10\n"
                          "[Sensor2]\ntransPointNumber=40\n"
                          "[Sensor3]\ntransPointNumber=-7\n"
                          "[Sensor4]\ntransPointNumber=abc\ntransPointAD1=nan\n"
                          "[Sensor255]\ntransPointNumber=12\n";
        for (int i = 1; i <= 14; ++i)
            text +=
                "transPointAD" + QByteArray::number(i) + "=1e308\ntransPointValue" + QByteArray::number(i) + "=-inf\n";
        ini.write(text);
        ini.close();
        Globals().LanguageDir = dir.path() + "/";
    }
};

volatile std::int64_t g_sink = 0;

void expectLength(const QString& text, std::initializer_list<int> allowed)
{
    for (int n : allowed)
        if (text.size() == n)
            return;
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Sandbox sandbox;
    if (size == 0)
        return 0;
    Globals().InterfaceType = (data[0] & 1) ? 0 : 1;
    Globals().StoredDataOpen = (data[0] & 2) != 0;
    ++data;
    --size;

    TQLX_Ver35ProtocolParser parser;
    parser.SetOnData([](TProtocolParser*, TCBDataItemArray& items) {
        for (const TCBDataItem& item : items)
            g_sink = g_sink + item.SensorID + item.Channel + item.Counter + item.Value;
    });
    parser.SetOnValue([](TProtocolParser*, const TCBDataItem& item) { g_sink = g_sink + item.Value; });
    parser.SetOnSensorInfo(
        [](TProtocolParser*, TSensorInfoList& list) { g_sink = g_sink + static_cast<std::int64_t>(list.size()); });
    parser.SetOnConnected([](TProtocolParser*, bool c) { g_sink = g_sink + c; });

    for (std::size_t at = 0; at < size; at += kProtocolReportSize) {
        std::array<std::uint8_t, kProtocolReportSize> report{};
        std::memcpy(report.data(), data + at, std::min<std::size_t>(kProtocolReportSize, size - at));
        parser.FeedPacket(TReport(report));
    }
    g_sink = g_sink + parser.FirmwareVersion().size();

    // Commands built from what was decoded, with calibration values taken from the
    // input bytes (any double, NaN and infinities included) and any point count.
    for (const TSensorInfo& entry : parser.SensorInfoList()) {
        parser.PendingSensorInfo = entry;
        TSensorInfo& p = parser.PendingSensorInfo;
        if (size > 0)
            p.TransPointCount = static_cast<std::int8_t>(data[0]);
        for (int i = 1; i <= kMaxTransPoints && size >= 8 * static_cast<std::size_t>(i); ++i) {
            std::memcpy(&p.TransPointAD[i], data + 8 * (i - 1), sizeof(double));
            std::memcpy(&p.TransPointValue[i], data + size - 8 * i, sizeof(double));
        }
        expectLength(parser.BuildCommand(18), {68});
        expectLength(parser.BuildCommand(19), {8, 120});
    }
    parser.ChannelSettingChannel = size > 1 ? data[1] : 0;
    parser.ChannelSettingValue = size > 5 ? static_cast<std::int32_t>(data[2] | data[3] << 8 | data[4] << 16 |
                                                                      static_cast<std::uint32_t>(data[5]) << 24)
                                          : 0;
    expectLength(parser.BuildCommand(17), {10});
    parser.SetSamplingIndex(size > 6 ? static_cast<std::int8_t>(data[6]) : 0);
    expectLength(parser.BuildCommand(5), {8});
    return 0;
}
