// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uAppXML.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace qlx {

// The experiment's description ("Property" section).
class TWorkbookProperty : public IXmlStorable {
public:
    QString Version;
    QString Name;
    QString Author;
    QString Description;
    std::int32_t Frequency = -1; // sampling-interval index
    std::int32_t GatherType = 0; // 0 by time, 1 by count
    std::int32_t GatherIndex = 3;
    QString CreateTime;
    QStringList Guide; // the experiment-guide list

    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;
};

} // namespace qlx
