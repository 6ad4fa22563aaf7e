// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLayouts.h"

#include "ILayoutForm.h"

#include <algorithm>

namespace qlx {

TLayouts::TLayouts(ILayoutForm* form)
    : m_form(form)
{ }

TLayout* TLayouts::Add(std::unique_ptr<TLayout> layout)
{
    // A null layout is refused before the form is told anything.
    if (!layout)
        return nullptr;
    m_layouts.push_back(std::move(layout));
    TLayout* added = m_layouts.back().get();
    // Without a form the layout is only kept in the list, with no page.
    if (m_form)
        m_form->AddLayoutPage(*added);
    return added;
}

TLayoutPanelInfo* TLayouts::AddPanel(TLayout& layout, std::unique_ptr<TLayoutPanelInfo> panel)
{
    if (!panel)
        return nullptr;
    // The form sees the record before it joins the layout. The reference stays valid after the
    // move because the record itself stays on the heap.
    if (m_form)
        m_form->AddPanel(layout, *panel);
    return layout.AppendPanel(std::move(panel));
}

void TLayouts::BuildPages()
{
    // LoadFromXml only fills the list, so pages and panels of a loaded file come from here.
    for (const auto& layout : m_layouts) {
        if (m_form)
            m_form->AddLayoutPage(*layout);
        if (!layout->IsNormal())
            continue;
        // Panels are rebuilt in their saved stacking order. Every panel is built:
        // those whose ComponentIndex is missing, repeated or out of range follow in
        // list order, so a hand-edited file loses no panel.
        std::vector<TLayoutPanelInfo*> order;
        for (const auto& panel : layout->Panels())
            order.push_back(panel.get());
        const int count = static_cast<int>(order.size());
        // Example with four panels whose ComponentIndex values are 2, 0, 0 and 5: count is 4, the
        // ranks are 2, 0, 0 and 4, and the build order is the second, the third, the first, then
        // the fourth.
        auto rank = [count](const TLayoutPanelInfo* panel) {
            return panel->ComponentIndex >= 0 && panel->ComponentIndex < count ? panel->ComponentIndex : count;
        };
        // stable_sort keeps list order among equal ranks, so repeated or out-of-range indexes
        // still come out in a fixed order.
        std::stable_sort(order.begin(), order.end(),
                         [&rank](const TLayoutPanelInfo* a, const TLayoutPanelInfo* b) { return rank(a) < rank(b); });
        // Without a form the order is worked out but nothing is built.
        if (m_form)
            for (TLayoutPanelInfo* panel : order)
                m_form->AddPanel(*layout, *panel);
    }
}

void TLayouts::Remove(TLayout* layout)
{
    const auto it =
        std::find_if(m_layouts.begin(), m_layouts.end(), [layout](const auto& item) { return item.get() == layout; });
    // An unknown pointer changes nothing. Erasing frees the layout and its panel records, so
    // pointers from Find calls for it are no longer valid.
    if (it != m_layouts.end())
        m_layouts.erase(it);
}

TLayout* TLayouts::FindByIndex(int index) const
{
    // On repeated Index values only the first layout in the list is found.
    for (const auto& layout : m_layouts)
        if (layout->Index == index)
            return layout.get();
    return nullptr;
}

TLayout* TLayouts::FindByName(const QString& name) const
{
    for (const auto& layout : m_layouts)
        if (layout->Name == name)
            return layout.get();
    return nullptr;
}

TLayout* TLayouts::FindLayoutOfPanel(int panelIndex) const
{
    // Integer division strips the panel number: 20003 / 10000 gives layout 2.
    return FindByIndex(panelIndex / 10000);
}

TLayoutPanelInfo* TLayouts::FindPanel(int panelIndex) const
{
    const TLayout* layout = FindLayoutOfPanel(panelIndex);
    // The full panel Index is matched inside that layout, so a record stored under another
    // layout's page is not found here.
    return layout ? layout->FindPanel(panelIndex) : nullptr;
}

bool TLayouts::HasCapturePanel() const
{
    // Every layout is searched, including ones that are not "NORMAL", whose panels are never
    // built.
    for (const auto& layout : m_layouts)
        for (const auto& panel : layout->Panels())
            if (panel->Style == TLayoutPanelInfo::kStyleCapture)
                return true;
    return false;
}

int TLayouts::NextIndex() const
{
    if (m_layouts.empty())
        return 0;
    // Seeding with the first Index rather than 0 keeps negative values right: with Indexes -3 and
    // -1, NextIndex is 0 and FirstIndex is -3.
    int largest = m_layouts.front()->Index;
    for (const auto& layout : m_layouts)
        largest = std::max(largest, layout->Index);
    return largest + 1;
}

int TLayouts::FirstIndex() const
{
    if (m_layouts.empty())
        return 0;
    int smallest = m_layouts.front()->Index;
    for (const auto& layout : m_layouts)
        smallest = std::min(smallest, layout->Index);
    return smallest;
}

QStringList TLayouts::PanelNames() const
{
    QStringList names;
    for (const auto& layout : m_layouts)
        for (const auto& panel : layout->Panels())
            names << panel->Name;
    return names;
}

void TLayouts::PlaceView(TViewForm& window, int layoutIndex, const QString& position)
{
    // Without a form the view is not placed.
    if (m_form)
        m_form->PlaceView(window, layoutIndex, position);
}

bool TLayouts::RemoveLayoutPage(const QString& name)
{
    // Without a form there is no page, so the answer is false.
    return m_form ? m_form->RemoveLayoutPage(name) : false;
}

void TLayouts::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    // One "Layout" child per layout, in list order, which is the order LoadFromXml reads them
    // back.
    for (const auto& layout : m_layouts)
        layout->Save(xml, xml.AddChild(element, QStringLiteral("Layout")));
}

void TLayouts::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    // Every child is read whatever its name, appended after the layouts already held, without
    // telling the form.
    for (int i = 0; element && i < element->ChildCount(); ++i) {
        auto layout = std::make_unique<TLayout>();
        layout->Load(xml, element->Child(i));
        m_layouts.push_back(std::move(layout));
    }
}

} // namespace qlx
