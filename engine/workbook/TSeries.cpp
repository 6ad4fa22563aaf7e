// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSeries.h"

#include "T1DSerie.h"
#include "T2DSerie.h"
#include "TGridSerie.h"
#include "TViewKinds.h"

#include <algorithm>

namespace qlx {

TBaseSerie* TSeries::At(int i) const
{
    // An index out of range gives null.
    if (i < 0 || i >= Count())
        return nullptr;
    return m_items[static_cast<std::size_t>(i)].get();
}

TBaseSerie* TSeries::Append(std::unique_ptr<TBaseSerie> serie)
{
    // A null argument leaves the list unchanged and returns null.
    if (!serie)
        return nullptr;
    m_items.push_back(std::move(serie));
    return m_items.back().get();
}

void TSeries::MoveTo(TBaseSerie* serie, int position)
{
    // The series is matched by pointer identity, not by name or Index.
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [serie](const auto& item) { return item.get() == serie; });
    if (it == m_items.end())
        return;
    std::unique_ptr<TBaseSerie> moved = std::move(*it);
    m_items.erase(it);
    // The position counts in the list without the moved series: moving A in [A,B,C] to 2 gives
    // [B,C,A]; a position past the end appends it, and a negative one puts it first.
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(position, 0, static_cast<int>(m_items.size())));
    m_items.insert(m_items.begin() + at, std::move(moved));
}

void TSeries::Remove(TBaseSerie* serie)
{
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [serie](const auto& item) { return item.get() == serie; });
    // Erasing the unique_ptr destroys the series, so the caller's pointer dangles afterwards; an
    // unknown pointer is ignored.
    if (it != m_items.end())
        m_items.erase(it);
}

TBaseSerie* TSeries::FindByIndex(std::int32_t index) const
{
    // Returns the first match; Index uniqueness is not checked here.
    for (const auto& serie : m_items)
        if (serie->Index == index)
            return serie.get();
    return nullptr;
}

TBaseSerie* TSeries::FindByName(const QString& name) const
{
    // Exact, case-sensitive comparison.
    for (const auto& serie : m_items)
        if (serie->Name == name)
            return serie.get();
    return nullptr;
}

std::unique_ptr<TBaseSerie> TSeries::CreateForViewType(const QString& viewType, TColumnManager& columns)
{
    // The comparisons are exact; Save and Load upper-case ViewType before this is called.
    if (viewType == kViewType2D)
        return std::make_unique<T2DSerie>(columns);
    if (IsMeterViewType(viewType))
        return std::make_unique<T1DSerie>(columns);
    if (viewType == kViewTypeGrid || viewType == kViewTypeDll)
        return std::make_unique<TGridSerie>(columns);
    return nullptr;
}

void TSeries::SaveToXml(TXML& xml, TXmlElement* element, bool withData)
{
    // Upper-casing the field here changes it as a side effect of saving.
    ViewType = ViewType.toUpper();
    for (const auto& serie : m_items) {
        // A template save writes only the series that say they belong in a template.
        if (!withData && !serie->KeepInTemplate())
            continue;
        serie->SaveToXml(xml, xml.AddChild(element, TBaseSerie::ElementName()), withData);
    }
}

void TSeries::LoadFromXml(TXML& xml, TXmlElement* element, bool withData)
{
    ViewType = ViewType.toUpper();
    // Existing items are not cleared, so loaded series are appended; each child, whatever its tag,
    // gives one series, and view kinds without series skip them all.
    for (int i = 0; element && i < element->ChildCount(); ++i) {
        std::unique_ptr<TBaseSerie> serie = CreateForViewType(ViewType, m_columns);
        if (!serie)
            continue;
        serie->LoadFromXml(xml, element->Child(i), withData);
        // Bind runs after loading, so it sees the loaded fields.
        Append(std::move(serie))->Bind();
    }
}

} // namespace qlx
