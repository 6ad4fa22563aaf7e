// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TJSDManager.h"

#include "engine/core/TLanguageTexts.h"

namespace qlx {

// The acceleration ID is read once here from the sensor source, so a source set later through
// SetSensorSource leaves NeedSensorID unchanged.
TJSDManager::TJSDManager(const ICalcSensorSource* sensors)
    : m_channels(sensors)
    , m_needSensorID(m_channels.SensorIDs().Acceleration)
{
    // The captions take the language text current at construction.
    const QString caption = LangTexts().UAccelerate;
    const QString unit = QStringLiteral("g");
    // Numbers 1..4 are offsets. GetVarNames adds 4 × ordinal + 50 to them, so ordinal 1 gets slots
    // 55..58 and ordinal 6 gets slots 75..78.
    m_templates = {
        {1, QStringLiteral("aMix"), caption, unit},
        {2, QStringLiteral("aX"), caption + QStringLiteral(" X"), unit},
        {3, QStringLiteral("aY"), caption + QStringLiteral(" Y"), unit},
        {4, QStringLiteral("aZ"), caption + QStringLiteral(" Z"), unit},
    };
}

void TJSDManager::RefreshSensors()
{
    m_channels.FlagFromLibrary(m_needSensorID);
}

int TJSDManager::SensorOrdinal(int i) const
{
    return m_channels.CountFlagged(i);
}

bool TJSDManager::ChannelHasSensor(int i) const
{
    return m_channels.Flagged(i);
}

void TJSDManager::SetChannelHasSensor(int i, bool hasSensor)
{
    m_channels.SetFlag(i, hasSensor);
}

TJSDVarNameLists TJSDManager::GetVarNames() const
{
    TJSDVarNameLists list;
    for (int i = 1; i <= 6; ++i) {
        if (!ChannelHasSensor(i))
            continue;
        // n comes from SensorOrdinal(i). For a channel with n = 2 the four entries are slots
        // 59..62, named aMix2, aX2, aY2 and aZ2.
        const int n = SensorOrdinal(i);
        for (const TJSDVarNameEx& t : m_templates)
            list.append({t.Number + 4 * n + 50, t.VarName + QString::number(n), t.Caption, t.UnitName});
    }
    return list;
}

} // namespace qlx
