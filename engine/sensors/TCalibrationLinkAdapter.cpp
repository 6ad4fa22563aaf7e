// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCalibrationLinkAdapter.h"

#include <algorithm>

#include "engine/device/TProtocolParser.h"
#include "engine/device/TQLXComm.h"

namespace qlx {

// Connects the sensor library's calibration dialog to the device link and protocol parser. It
// copies channel records between the parser's sensor-info list and the library's calibration
// record, forwards byte-sized commands and drains to the link, and turns the parser's value
// callback into a plain channel-and-value handler. The parser's transition-point arrays start at
// index 1 and the record's at index 0, so every copy shifts by one. The link and parser must
// outlive the adapter.
TCalibrationLinkAdapter::TCalibrationLinkAdapter(TQLXComm& link, TProtocolParser& parser)
    : m_link(link)
    , m_parser(parser)
{ }

TCalibrationLinkAdapter::~TCalibrationLinkAdapter()
{
    // Leaves the parser with no value callback, so no handler installed through this adapter
    // outlives it.
    m_parser.SetOnValue({});
}

bool TCalibrationLinkAdapter::Connected() const
{
    return m_link.Connected();
}

bool TCalibrationLinkAdapter::ReadSensorInfo(std::int32_t channel, TCalibrationSensorInfo& info) const
{
    const TSensorInfoList& list = m_parser.SensorInfoList();
    // The list is indexed by channel and slot 0 is never read. A list of 7 entries, for example,
    // accepts channels 1 to 6.
    if (channel < 1 || channel >= static_cast<std::int32_t>(list.size()) || !list[channel].IsPresent())
        return false;
    const TSensorInfo& s = list[channel];
    // Any field not assigned below keeps its default instead of a previous channel's value.
    info = TCalibrationSensorInfo{};
    info.Channel = s.Channel;
    info.SensorID = s.SensorID;
    info.Word1 = s.Word1;
    info.Word4 = s.Word4;
    info.Word5 = s.Word5;
    info.Word6 = s.Word6;
    info.Word7 = s.Word7;
    info.RangeMax = s.RangeMax;
    info.RangeMin = s.RangeMin;
    // A multiplier above INT32_MAX is capped there; for example, 3000000000 becomes 2147483647.
    info.Multiplier = static_cast<std::int32_t>(std::min<std::int64_t>(s.Multiplier, INT32_MAX));
    info.Name = s.Name.toUtf8();
    info.NameHex = s.NameHex;
    // The clamp keeps the loop inside the record's arrays. Parser point 1 goes to record index 0,
    // point 2 to index 1, and so on.
    info.TransPointCount = std::clamp(s.TransPointCount, 0, kMaxTransPoints);
    for (int i = 0; i < info.TransPointCount; ++i) {
        info.TransPointAD[i] = s.TransPointAD[i + 1];
        info.TransPointValue[i] = s.TransPointValue[i + 1];
    }
    return true;
}

void TCalibrationLinkAdapter::SetPendingSensorInfo(const TCalibrationSensorInfo& info)
{
    TSensorInfo& p = m_parser.PendingSensorInfo;
    p.Channel = info.Channel;
    p.SensorID = info.SensorID;
    p.Word1 = info.Word1;
    p.Word4 = info.Word4;
    p.Word5 = info.Word5;
    p.Word6 = info.Word6;
    p.Word7 = info.Word7;
    p.RangeMax = info.RangeMax;
    p.RangeMin = info.RangeMin;
    p.Multiplier = info.Multiplier;
    // The exponent is not part of the library's record; a multiplier of 0 sends the
    // one the collector reported for the channel.
    const TSensorInfoList& list = m_parser.SensorInfoList();
    // For an out-of-range channel the exponent is 0.
    p.MultiplierExponent = info.Channel >= 1 && info.Channel < static_cast<std::int32_t>(list.size())
                               ? list[info.Channel].MultiplierExponent
                               : 0;
    p.Name = QString::fromUtf8(info.Name);
    p.NameHex = info.NameHex;
    // Record index 0 goes back to parser index 1. Parser entries beyond the new count are left as
    // they were.
    p.TransPointCount = std::clamp(info.TransPointCount, 0, kMaxTransPoints);
    for (int i = 0; i < p.TransPointCount; ++i) {
        p.TransPointAD[i + 1] = info.TransPointAD[i];
        p.TransPointValue[i + 1] = info.TransPointValue[i];
    }
}

void TCalibrationLinkAdapter::SetChannelSetting(std::int32_t channel, std::int32_t value)
{
    // The values are only stored in the parser; nothing is sent to the link here.
    m_parser.ChannelSettingChannel = channel;
    m_parser.ChannelSettingValue = value;
}

bool TCalibrationLinkAdapter::SendCommand(std::int32_t number)
{
    // Commands are one byte wide, so 256 is refused with false instead of wrapping to 0.
    if (number < 0 || number > 255)
        return false;
    return m_link.SendCommand(static_cast<std::uint8_t>(number));
}

void TCalibrationLinkAdapter::Drain()
{
    m_link.Drain();
}

void TCalibrationLinkAdapter::SetValueHandler(std::function<void(std::int32_t channel, std::int64_t value)> handler)
{
    // An empty handler clears the callback instead of wrapping an empty function, which would
    // throw when called.
    if (!handler) {
        m_parser.SetOnValue({});
        return;
    }
    // The handler is moved into the wrapper and lives as long as the parser keeps this callback.
    // The parser pointer is dropped.
    m_parser.SetOnValue([handler = std::move(handler)](TProtocolParser*, const TCBDataItem& item) {
        handler(item.Channel, item.Value);
    });
}

} // namespace qlx
