/*
 * Builds the total, X, Y and Z acceleration variables for each collector channel flagged as
 * holding the acceleration sensor, keeping the flags in m_hasSensor. RefreshSensors fills the
 * flags from the sensor source's channel IDs, and SensorOrdinal numbers the flagged channels.
 * GetVarNames turns each flagged channel and each template into a slot and a numbered name,
 * reading only the flags, so they must be set first.
 */
#include "uAcceleration.h"

#include "uLanguageConst.h"

namespace qlx {

TJSDManager::TJSDManager(const ICalcSensorSource* sensors)
    : m_sensors(sensors), m_needSensorID((sensors ? sensors->SensorIDs() : TCalcSensorIDs{}).Acceleration)
{
    // The captions take the language text current at construction.
    const QString caption = LangTexts().UAccelerate;
    const QString unit = QStringLiteral("g");
    m_templates = {
        {1, QStringLiteral("aMix"), caption, unit},
        {2, QStringLiteral("aX"), caption + QStringLiteral(" X"), unit},
        {3, QStringLiteral("aY"), caption + QStringLiteral(" Y"), unit},
        {4, QStringLiteral("aZ"), caption + QStringLiteral(" Z"), unit},
    };
}

int TJSDManager::channelSensorID(int channel) const
{
    return m_sensors ? m_sensors->GetChannelSensorID(channel) : 0;
}

void TJSDManager::RefreshSensors()
{
    // ID 0 marks an empty channel, so matching it would flag every empty channel. The flags are
    // left as they were instead.
    if (m_needSensorID == 0)
        return;
    for (int i = 1; i <= 6; ++i)
        m_hasSensor[static_cast<size_t>(i)] = channelSensorID(i) == m_needSensorID;
}

int TJSDManager::SensorOrdinal(int i) const
{
    int ordinal = 0;
    // With flags on channels 2 and 5, channel 5 gets ordinal 2, and so slots 59..62.
    for (int channel = 1; channel <= i && channel <= 6; ++channel)
        if (ChannelHasSensor(channel))
            ++ordinal;
    return ordinal;
}

bool TJSDManager::ChannelHasSensor(int i) const
{
    return i >= 0 && i <= 6 && m_hasSensor[static_cast<size_t>(i)];
}

void TJSDManager::SetChannelHasSensor(int i, bool hasSensor)
{
    if (i >= 0 && i <= 6)
        m_hasSensor[static_cast<size_t>(i)] = hasSensor;
}

TJSDVarNameLists TJSDManager::GetVarNames() const
{
    TJSDVarNameLists list;
    for (int i = 1; i <= 6; ++i) {
        if (!ChannelHasSensor(i))
            continue;
        const int n = SensorOrdinal(i);
        for (const TJSDVarNameEx& t : m_templates)
            list.append({t.Number + 4 * n + 50, t.VarName + QString::number(n), t.Caption, t.UnitName});
    }
    return list;
}

} // namespace qlx
