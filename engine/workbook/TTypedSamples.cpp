// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TTypedSamples.h"

namespace qlx {

void TTypedSamples::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    // Written regardless of withData, so templates keep the mode.
    xml.WriteBool(element, QStringLiteral("Active"), m_active);
    xml.WriteString(element, QStringLiteral("Column"), m_varName);
}

void TTypedSamples::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    m_active = false;
    m_varName.clear();
    if (!element)
        return;
    // The column name is trimmed; the mode is on only with a non-empty column, so "Active" without
    // a column loads as off.
    m_varName = xml.ReadString(element, QStringLiteral("Column"), QString()).trimmed();
    m_active = !m_varName.isEmpty() && xml.ReadBool(element, QStringLiteral("Active"), false);
}

} // namespace qlx
