// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSensorLibraryAdapter.h"

#include "TSensorDLLDeclare.h"
#include "uSensorIDs.h"

namespace qlx {

// Forwards channel-sensor calls to the library only while it is loaded. With no library, a set is
// dropped and a get returns 0. SensorIDs copies the four role IDs from the process-wide constants
// at each call, so values the library rewrote at start-up are seen.
TSensorLibraryAdapter::TSensorLibraryAdapter(TSensorDLLDeclare& dll)
    : m_dll(dll)
{ }

void TSensorLibraryAdapter::SetChannelSensorID(std::int32_t channel, std::int32_t sensorId)
{
    if (m_dll.IsLoaded())
        m_dll.SetChannelSensorID(channel, sensorId);
}

int TSensorLibraryAdapter::GetChannelSensorID(int channel) const
{
    return m_dll.IsLoaded() ? m_dll.GetChannelSensorID(channel) : 0;
}

TCalcSensorIDs TSensorLibraryAdapter::SensorIDs() const
{
    const TSensorIDConstants& ids = qlx::SensorIDs();
    TCalcSensorIDs result;
    result.Photogate = ids.PhotogateSensorID;
    result.DropCounter = ids.DropCounterSensorID;
    result.Rotation = ids.RotationSensorID;
    result.Acceleration = ids.AccelerationSensorID;
    return result;
}

} // namespace qlx
