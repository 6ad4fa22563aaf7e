// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TWorkbookReport.h"

#include "uBareFileName.h"

namespace qlx {

void TWorkbookReport::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    xml.WriteString(element, QStringLiteral("Type"), Type);
    xml.WriteString(element, QStringLiteral("FileName"), FileName);
}

// FileName goes through BareFileNameOrEmpty, so a stored name with a folder part, a drive, ".",
// ".." or control characters loads as empty.
void TWorkbookReport::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    Type = xml.ReadString(element, QStringLiteral("Type"), QString());
    FileName = BareFileNameOrEmpty(xml.ReadString(element, QStringLiteral("FileName"), QString()));
}

void THelp::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    xml.WriteString(element, QStringLiteral("FileName"), FileName);
}

// The guide's file name is filtered the same way as the report's.
void THelp::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    FileName = BareFileNameOrEmpty(xml.ReadString(element, QStringLiteral("FileName"), QString()));
}

} // namespace qlx
