// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ISensorLibrary.h"

#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/uSensorIDs.h"

namespace qlx {

// Each forwarding method below checks this first, so a null pointer or an unloaded library gives
// 0, 0.0, false or an empty string instead of a call into it.
bool TDllSensorLibrary::loaded() const
{
    return m_dll && m_dll->IsLoaded();
}

std::int32_t TDllSensorLibrary::GetChannelSensorID(int channel) const
{
    return loaded() ? m_dll->GetChannelSensorID(channel) : 0;
}

double TDllSensorLibrary::GetChannelLastValue(int channel) const
{
    return loaded() ? m_dll->GetChannelLastValue(channel) : 0.0;
}

double TDllSensorLibrary::MapRealValue(int channel, std::int32_t raw)
{
    return loaded() ? m_dll->MapRealValue(channel, raw) : 0.0;
}

bool TDllSensorLibrary::HaveNewData(int channel)
{
    return loaded() && m_dll->HaveNewData(channel);
}

// The library fills text through its out parameter; when unloaded, the empty string is returned.
QString TDllSensorLibrary::SensorVarName(std::int32_t sensorId) const
{
    QString text;
    if (loaded())
        m_dll->SensorVarName(sensorId, text);
    return text;
}

QString TDllSensorLibrary::FormatString(std::int32_t sensorId) const
{
    QString text;
    if (loaded())
        m_dll->FormatString(sensorId, text);
    return text;
}

QString TDllSensorLibrary::SensorName(std::int32_t sensorId) const
{
    QString text;
    // The entry is also tested before the call, so a library that lacks SensorName or
    // SensorUnitName gives an empty text.
    if (loaded() && m_dll->SensorName)
        m_dll->SensorName(sensorId, text);
    return text;
}

QString TDllSensorLibrary::SensorUnitName(std::int32_t sensorId) const
{
    QString text;
    if (loaded() && m_dll->SensorUnitName)
        m_dll->SensorUnitName(sensorId, text);
    return text;
}

// Sensor ID 0 means no sensor, and then the catalogue is not asked.
QString ChannelSensorName(const ISensorLibrary& sensors, int channel)
{
    const std::int32_t id = sensors.GetChannelSensorID(channel);
    return id == 0 ? QString() : sensors.SensorName(id);
}

QString ChannelSensorUnit(const ISensorLibrary& sensors, int channel)
{
    const std::int32_t id = sensors.GetChannelSensorID(channel);
    return id == 0 ? QString() : sensors.SensorUnitName(id);
}

// When the library is unloaded, the link is not passed on.
void TDllSensorLibrary::SetQlxcomm(ISensorCalibrationLink* link)
{
    if (loaded())
        m_dll->SetQlxcomm(link);
}

// Looks at channels 1 to 6 in order and stops at the first special sensor.
bool AnySpecialSensor(const ISensorLibrary& sensors)
{
    for (int channel = 1; channel <= 6; ++channel)
        if (IsSpecialSensorID(sensors.GetChannelSensorID(channel)))
            return true;
    return false;
}

bool IsSpecialSensorChannel(const ISensorLibrary& sensors, int channel)
{
    return IsSpecialSensorID(sensors.GetChannelSensorID(channel));
}

// The IDs are looked up through SensorIDs() on each call rather than fixed here.
bool IsEventSensorID(std::int32_t id)
{
    const TSensorIDConstants& s = SensorIDs();
    return id == s.SensorID70 || id == s.SensorID71 || id == s.PhotogateSensorID || id == s.DropCounterSensorID ||
           id == s.SensorID67;
}

bool IsGateSensorID(std::int32_t id)
{
    const TSensorIDConstants& s = SensorIDs();
    return id == s.PhotogateSensorID || id == s.DropCounterSensorID;
}

// Any positive ID counts as connected, but only IDs 1..128 are checked for kind, so an ID above
// 128 connects without disqualifying. With no sensor at all, the result is false.
bool OnlyEventSensorsConnected(const ISensorLibrary& sensors)
{
    bool any = false;
    for (int channel = 1; channel <= 6; ++channel) {
        const std::int32_t id = sensors.GetChannelSensorID(channel);
        if (id > 0)
            any = true;
        if (id >= 1 && id <= 128 && !IsEventSensorID(id))
            return false;
    }
    return any;
}

} // namespace qlx
