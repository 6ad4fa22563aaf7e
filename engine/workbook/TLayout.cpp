// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLayout.h"

#include <algorithm>

namespace qlx {

TLayoutPanelInfo* TLayout::AppendPanel(std::unique_ptr<TLayoutPanelInfo> panel)
{
    // A null record is refused and the list stays unchanged.
    if (!panel)
        return nullptr;
    m_panels.push_back(std::move(panel));
    // The record lives on the heap, so this pointer stays valid while the vector grows, until
    // RemovePanel or the layout's destruction.
    return m_panels.back().get();
}

TLayoutPanelInfo* TLayout::FindPanel(std::int32_t index) const
{
    // A linear scan; with repeated Index values only the first record is ever found.
    for (const auto& panel : m_panels)
        if (panel->Index == index)
            return panel.get();
    return nullptr;
}

std::unique_ptr<TLayoutPanelInfo> TLayout::RemovePanel(std::int32_t index)
{
    const auto it =
        std::find_if(m_panels.begin(), m_panels.end(), [index](const auto& panel) { return panel->Index == index; });
    if (it == m_panels.end())
        return nullptr;
    // Ownership leaves the list before erase, so the record outlives its slot and goes to the
    // caller.
    std::unique_ptr<TLayoutPanelInfo> removed = std::move(*it);
    m_panels.erase(it);
    return removed;
}

void TLayout::Save(TXML& xml, TXmlElement* element) const
{
    xml.WriteString(element, QStringLiteral("Name"), Name);
    xml.WriteInt(element, QStringLiteral("Index"), Index);
    xml.WriteString(element, QStringLiteral("Type"), Type);
    xml.WriteInt(element, QStringLiteral("Position"), Position);
    // Pages other than "NORMAL" write no panel list, even when records are held.
    if (!IsNormal())
        return;
    TXmlElement* list = xml.AddChild(element, QStringLiteral("LayoutPanels"));
    for (const auto& panel : m_panels)
        panel->Save(xml, xml.AddChild(list, QStringLiteral("item")));
}

void TLayout::Load(const TXML& xml, const TXmlElement* element)
{
    Name = xml.ReadString(element, QStringLiteral("Name"), QString());
    Index = xml.ReadInt(element, QStringLiteral("Index"), -1);
    // Upper-casing lets a lower-case "normal" in a file still pass IsNormal.
    Type = xml.ReadString(element, QStringLiteral("Type"), QString()).toUpper();
    Position = xml.ReadInt(element, QStringLiteral("Position"), 0);
    // Only the counter is reset; loaded panels are appended after any records already present.
    m_nextPanelIndex = 0;
    const TXmlElement* list = xml.FindChild(element, QStringLiteral("LayoutPanels"));
    for (int i = 0; list && i < list->ChildCount(); ++i) {
        auto panel = std::make_unique<TLayoutPanelInfo>();
        panel->Load(xml, list->Child(i));
        // New panels are numbered after every number in use. The number is the part
        // of the Index below the layout's 10000s, so later panels stay on this page.
        const std::int32_t number = panel->PanelNumber();
        // Each panel raises the counter by at least one. For example, panel Indexes 20003 then
        // 20001 give numbers 3 and 1, so the counter goes to 4 and then max(1, 4) + 1 = 5.
        m_nextPanelIndex = std::max(number, m_nextPanelIndex) + 1;
        m_panels.push_back(std::move(panel));
    }
}

} // namespace qlx
