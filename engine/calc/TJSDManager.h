// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ICalcSensorSource.h"

#include <QString>
#include <QVector>

namespace qlx {

// A variable template of the acceleration sensor, or a derived variable handed out
// (Number then holds the slot).
struct TJSDVarNameEx {
    int Number = 0;
    QString VarName;
    QString Caption;
    QString UnitName;
};
using TJSDVarNameLists = QVector<TJSDVarNameEx>;

// The four derived variables (total, X, Y, Z acceleration) of every acceleration
// sensor on the collector, for the sensor-slot table's slots 55..78. Nothing to store.
class TJSDManager {
public:
    explicit TJSDManager(const ICalcSensorSource* sensors = nullptr);

    void SetSensorSource(const ICalcSensorSource* sensors) { m_channels.SetSource(sensors); }

    // The flags of channels 1..6 from the collector's sensors.
    void RefreshSensors();
    // Channels 1..i holding the acceleration sensor.
    int SensorOrdinal(int i) const;
    bool ChannelHasSensor(int i) const;
    void SetChannelHasSensor(int i, bool hasSensor);
    // Four entries per flagged channel: slot = number + 4 x ordinal + 50, name + ordinal.
    TJSDVarNameLists GetVarNames() const;

    const TJSDVarNameLists& Templates() const { return m_templates; }
    int NeedSensorID() const { return m_needSensorID; }

private:
    TCalcChannels m_channels;
    TJSDVarNameLists m_templates;
    int m_needSensorID;
};

} // namespace qlx
