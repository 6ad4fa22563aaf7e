// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSensorList.h"

#include "engine/core/uPubFunction.h"

namespace qlx {

void TSensorList::Add(const TBaseSensor& sensor)
{
    // Stores a copy of the sensor; entries stay in the order they were added.
    m_sensors.push_back(sensor);
}

const TBaseSensor* TSensorList::GetSensor(int position) const
{
    if (position < 0 || position >= Count())
        return nullptr;
    return &m_sensors[static_cast<std::size_t>(position)];
}

QString TSensorList::KeyOf(int position) const
{
    const TBaseSensor* sensor = GetSensor(position);
    // ID 42 gives "42"; out of range gives empty. Duplicate IDs are not checked, so two entries
    // can share a key.
    return sensor ? QString::number(sensor->ID) : QString();
}

// withData is ignored, so templates keep the sensors too.
void TSensorList::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    for (const TBaseSensor& sensor : m_sensors) {
        // Each sensor becomes one "Sensor" child.
        TXmlElement* e = xml.AddChild(element, QStringLiteral("Sensor"));
        xml.WriteInt(e, QStringLiteral("ID"), sensor.ID);
        xml.WriteFloat(e, QStringLiteral("Param1"), sensor.Param1);
        xml.WriteFloat(e, QStringLiteral("Param2"), sensor.Param2);
        xml.WriteString(e, QStringLiteral("VarName"), sensor.VarName);
        xml.WriteString(e, QStringLiteral("UnitName"), sensor.UnitName);
        xml.WriteString(e, QStringLiteral("Name"), sensor.Name);
        xml.WriteInt(e, QStringLiteral("Index"), sensor.Index);
    }
}

void TSensorList::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    // m_sensors is not cleared, so a load appends to the entries already held; a null element adds
    // nothing.
    for (int i = 0; element && i < element->ChildCount(); ++i) {
        // Every child is read as a sensor, whatever its tag.
        const TXmlElement* e = element->Child(i);
        TBaseSensor sensor;
        sensor.ID = xml.ReadInt(e, QStringLiteral("ID"), 0);
        sensor.Param1 = xml.ReadFloat(e, QStringLiteral("Param1"), 0.0);
        sensor.Param2 = xml.ReadFloat(e, QStringLiteral("Param2"), 0.0);
        sensor.VarName = xml.ReadString(e, QStringLiteral("VarName"), QString());
        // The unit text is normalized through CanonicalUnitText on load only; save writes it as
        // held.
        sensor.UnitName = CanonicalUnitText(xml.ReadString(e, QStringLiteral("UnitName"), QString()));
        sensor.Name = xml.ReadString(e, QStringLiteral("Name"), QString());
        // Defaults to 1, the same as a new TBaseSensor.
        sensor.Index = xml.ReadInt(e, QStringLiteral("Index"), 1);
        m_sensors.push_back(sensor);
    }
}

} // namespace qlx
