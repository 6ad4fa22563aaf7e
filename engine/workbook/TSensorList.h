// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uAppXML.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qlx {

// A sensor the experiment was recorded with.
struct TBaseSensor {
    std::int32_t Index = 1;
    std::int32_t ID = 0;
    double Param1 = 0.0;
    double Param2 = 0.0;
    QString VarName;
    QString UnitName;
    QString Name;
};

// The "Sensorlist" section: entries in reading order, each under the text of its ID.
class TSensorList : public IXmlStorable {
public:
    void Add(const TBaseSensor& sensor);
    // Null for a position out of range.
    const TBaseSensor* GetSensor(int position) const;
    // The ID text an entry is kept under.
    QString KeyOf(int position) const;
    int Count() const { return static_cast<int>(m_sensors.size()); }

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    std::vector<TBaseSensor> m_sensors;
};

} // namespace qlx
