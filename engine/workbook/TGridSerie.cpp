// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGridSerie.h"

#include "engine/columns/TColumnManager.h"
#include "engine/views/TViewForm.h"

namespace qlx {

// The base class gets the column manager; the merger is built only when Bind runs.
TGridSerie::TGridSerie(TColumnManager& columns)
    : TBaseSerie(columns)
{ }

bool TGridSerie::Bind()
{
    // Each Bind builds a new merger over the current GridColumns, and the assignment frees any
    // earlier one; the result is the merger's own Bind answer for those keys.
    m_reader = std::make_unique<TViewData>(m_columns);
    return m_reader->Bind(GridColumns);
}

void TGridSerie::Unbind()
{
    // The merger goes first, so no reader is left pointing at keys that are about to be cleared.
    m_reader.reset();
    GridColumns.clear();
}

void TGridSerie::Reset()
{
    m_reader.reset();
    // Bind's result is ignored here: with no keys the series just stays unbound.
    Bind();
}

void TGridSerie::FetchData(TViewForm* window)
{
    if (!m_reader || !window)
        return;
    TMDRealArray rows;
    // Rows read for a window that is not a grid window are not appended anywhere.
    m_reader->GetTimedRows(rows);
    if (!rows.empty() && window->IsGridWindow())
        window->AppendRows(std::move(rows));
}

void TGridSerie::Rewind()
{
    if (m_reader)
        m_reader->Rewind();
}

void TGridSerie::SaveToXml(TXML& xml, TXmlElement* element, bool withData)
{
    TXmlElement* list = xml.AddChild(element, QStringLiteral("GridColumns"));
    for (const QString& key : GridColumns) {
        // A template holds no copies of data.
        if (!withData && IsTempKey(key, true))
            continue;
        xml.WriteString(list, QStringLiteral("column"), key);
    }
}

void TGridSerie::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    const TXmlElement* list = xml.FindChild(element, QStringLiteral("GridColumns"));
    // Every child's text is appended, whatever the child is named, and earlier keys are kept
    // rather than cleared.
    for (int i = 0; list && i < list->ChildCount(); ++i)
        GridColumns << list->Child(i)->Text();
}

} // namespace qlx
