// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TWorkbookProperty.h"

namespace qlx {

// Writes each scalar field as a named value, then the whole guide list under one experiment-guide
// element holding a single Step, with one Value child per entry in list order; the trailing flag
// is ignored.
void TWorkbookProperty::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    xml.WriteString(element, QStringLiteral("Version"), Version);
    xml.WriteString(element, QStringLiteral("Name"), Name);
    xml.WriteString(element, QStringLiteral("Author"), Author);
    xml.WriteString(element, QStringLiteral("Description"), Description);
    xml.WriteInt(element, QStringLiteral("Frequency"), Frequency);
    xml.WriteInt(element, QStringLiteral("GatherType"), GatherType);
    xml.WriteInt(element, QStringLiteral("GatherIndex"), GatherIndex);
    xml.WriteString(element, QStringLiteral("CreateTime"), CreateTime);
    // An empty Guide still writes the experiment-guide element with an empty Step inside it.
    TXmlElement* guide = xml.AddChild(element, QStringLiteral("experiment-guide"));
    TXmlElement* step = xml.AddChild(guide, QStringLiteral("Step"));
    for (const QString& value : Guide)
        xml.WriteString(step, QStringLiteral("Value"), value);
}

void TWorkbookProperty::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    Version = xml.ReadString(element, QStringLiteral("Version"), QString());
    Name = xml.ReadString(element, QStringLiteral("Name"), QString());
    Author = xml.ReadString(element, QStringLiteral("Author"), QString());
    Description = xml.ReadString(element, QStringLiteral("Description"), QString());
    // The defaults for a missing entry (-1, 0, 3) match the header's member initialisers, so a
    // file without these entries loads like a fresh object.
    Frequency = xml.ReadInt(element, QStringLiteral("Frequency"), -1);
    GatherType = xml.ReadInt(element, QStringLiteral("GatherType"), 0);
    GatherIndex = xml.ReadInt(element, QStringLiteral("GatherIndex"), 3);
    CreateTime = xml.ReadString(element, QStringLiteral("CreateTime"), QString());
    // Every value of every step, in file order: a list saved as one step of n values
    // comes back whole.
    const TXmlElement* guide = xml.FindChild(element, QStringLiteral("experiment-guide"));
    // Entries are appended to whatever Guide already holds, so only a fresh object ends with
    // exactly the file's list; without an experiment-guide element Guide stays as it was.
    for (int i = 0; guide && i < guide->ChildCount(); ++i) {
        const TXmlElement* step = guide->Child(i);
        for (int j = 0; j < step->ChildCount(); ++j)
            if (step->Child(j)->Name() == QLatin1String("value"))
                Guide << step->Child(j)->Text();
    }
}

} // namespace qlx
