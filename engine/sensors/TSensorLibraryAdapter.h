// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/calc/ICalcSensorSource.h"
#include "engine/device/ISensorChannels.h"

namespace qlx {

class TSensorDLLDeclare;

// Lets the protocol parser and the calculator managers reach the sensor library
// without knowing the bridge: the parser reports channel sensors, the managers ask
// which sensor a channel holds and the current sensor-ID constants.
class TSensorLibraryAdapter : public ISensorChannels, public ICalcSensorSource {
public:
    explicit TSensorLibraryAdapter(TSensorDLLDeclare& dll);

    void SetChannelSensorID(std::int32_t channel, std::int32_t sensorId) override;
    int GetChannelSensorID(int channel) const override;
    TCalcSensorIDs SensorIDs() const override;

private:
    TSensorDLLDeclare& m_dll;
};

} // namespace qlx
