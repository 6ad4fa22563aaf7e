// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "T1DSerie.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/uPubFunction.h"

namespace qlx {

// Holds the manager by reference, so every series must not outlive the column manager it was made
// with.
T1DSerie::T1DSerie(TColumnManager& columns)
    : TBaseSerie(columns)
{ }

// Makes a new reader on each call, replacing any earlier one. When the column cannot be bound, Max
// and Min keep the values they had before.
bool T1DSerie::Bind()
{
    m_reader = std::make_unique<TViewXData>(m_columns);
    if (!m_reader->Bind(DataColumn))
        return false;
    // The range is taken once, at bind time; rows added later do not change Max or Min until the
    // next Bind or Reset.
    Max = m_reader->Max();
    Min = m_reader->Min();
    return true;
}

void T1DSerie::Unbind()
{
    // With no reader, FetchData and Rewind do nothing until the next Bind.
    m_reader.reset();
}

void T1DSerie::FetchData(TViewForm* window)
{
    // The meter window reads its column on its own timer; the newest value is read
    // here only to keep the reader's contract.
    if (!m_reader || !window)
        return;
    TMDReal latest;
    m_reader->ReadLatest(latest);
}

void T1DSerie::Rewind()
{
    if (m_reader)
        m_reader->Rewind();
}

bool T1DSerie::KeepInTemplate() const
{
    // The key is read as stored (not lower-cased) to find its column; an unknown column counts as
    // kept.
    return !IsTempKey(DataColumn);
}

void T1DSerie::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    // These element names are the ones LoadFromXml reads back; renaming one on either side stops
    // saved files from loading that field.
    xml.WriteInt(element, QStringLiteral("Index"), Index);
    xml.WriteString(element, QStringLiteral("Name"), Name);
    xml.WriteString(element, QStringLiteral("Description"), Description);
    xml.WriteString(element, QStringLiteral("data-column"), DataColumn);
    xml.WriteString(element, QStringLiteral("Data_Unit"), DataUnit);
}

void T1DSerie::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    Index = xml.ReadInt(element, QStringLiteral("Index"), 0);
    Name = xml.ReadString(element, QStringLiteral("Name"), QString());
    Description = xml.ReadString(element, QStringLiteral("Description"), QString());
    DataColumn = xml.ReadString(element, QStringLiteral("data-column"), QString());
    // The unit is put into canonical form on load only, so a file keeps whatever text the series
    // holds when it is saved.
    DataUnit = CanonicalUnitText(xml.ReadString(element, QStringLiteral("Data_Unit"), QString()));
}

} // namespace qlx
