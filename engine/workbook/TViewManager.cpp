// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TViewManager.h"

#include "engine/views/TViewForm.h"

#include <mutex>

namespace qlx {

TViewManager::TViewManager(TWorkBook* workbook, TColumnManager& columns)
    : m_workbook(workbook)
    , m_columns(columns)
{ }

TViewManager::~TViewManager()
{
    std::vector<std::unique_ptr<TView>> views;
    {
        std::unique_lock guard(m_listLock);
        views.swap(m_views);
    }
}

std::unique_ptr<TView> TViewManager::NewView() const
{
    return std::make_unique<TView>(m_workbook, m_columns);
}

TView* TViewManager::Add(std::unique_ptr<TView> view)
{
    if (!view)
        return nullptr;
    TView* added = view.get();
    {
        std::unique_lock guard(m_listLock);
        m_views.push_back(std::move(view));
    }
    added->CreateWindow();
    added->PlaceWindow();
    return added;
}

void TViewManager::BuildWindows()
{
    // A window is placed as soon as it exists, so an opened workbook's pages show
    // their views.
    for (std::size_t i = 0; i < m_views.size(); ++i) { // NOLINT(modernize-loop-convert): a window may change the list
        m_views[i]->CreateWindow();
        m_views[i]->PlaceWindow();
    }
}

void TViewManager::UpdateAll()
{
    for (std::size_t i = 0; i < m_views.size(); ++i) // NOLINT(modernize-loop-convert): a window may change the list
        m_views[i]->ClearWindow();
}

bool TViewManager::Delete(const QString& name)
{
    std::unique_ptr<TView> removed;
    {
        std::unique_lock guard(m_listLock);
        for (auto it = m_views.begin(); it != m_views.end(); ++it) {
            if ((*it)->Name == name) {
                removed = std::move(*it);
                m_views.erase(it);
                break;
            }
        }
    }
    // Freed outside the lock: no refresh pass can reach it any more.
    return removed != nullptr;
}

TView* TViewManager::FindView(const QString& name) const
{
    for (const auto& view : m_views)
        if (view->Name == name)
            return view.get();
    return nullptr;
}

int TViewManager::GetViewsOfLayout(int layoutIndex, TViewList& list) const
{
    list.clear();
    for (const auto& view : m_views)
        if (view->LayoutIndex == layoutIndex)
            list.emplace_back(view->Name, view.get());
    return static_cast<int>(list.size());
}

TView* TViewManager::FindViewOfMeter(const IMeterWindow* meter) const
{
    if (!meter)
        return nullptr;
    for (const auto& view : m_views) {
        const auto* form = dynamic_cast<const T1DViewForm*>(view->Form());
        if (form && form->Meter() == meter)
            return view.get();
    }
    return nullptr;
}

void TViewManager::RefreshDue()
{
    // By index: a window may change the list from inside a fetch on this thread.
    for (std::size_t i = 0; i < m_views.size(); ++i) // NOLINT(modernize-loop-convert): a window may change the list
        m_views[i]->RefreshIfDue();
}

void TViewManager::RefreshDueFromWorker()
{
    std::shared_lock guard(m_listLock);
    for (const auto& view : m_views)
        view->RefreshIfDue();
}

void TViewManager::ApplyAxisRanges()
{
    for (const auto& view : m_views) {
        if (!view->Form())
            continue;
        if (view->XMax == 0.0 && view->XMin == 0.0 && view->YMax == 0.0 && view->YMin == 0.0)
            continue;
        view->Form()->SetAxisRange(view->XMax, view->XMin, view->YMax, view->YMin);
    }
}

void TViewManager::StoreWindowState()
{
    // The windows hand their state back through each view's lock: none is held here.
    for (const auto& view : m_views)
        if (view->Form())
            view->Form()->StoreAxisRange();
}

void TViewManager::SmoothAll()
{
    for (const auto& view : m_views)
        if (view->Form())
            view->Form()->RestyleSeries();
}

void TViewManager::SetEditable(bool editable)
{
    for (const auto& view : m_views)
        if (view->Form())
            view->Form()->SetEditable(editable);
}

void TViewManager::ResetAllSeries()
{
    for (const auto& view : m_views)
        view->ResetSeries();
}

void TViewManager::SaveToXml(TXML& xml, TXmlElement* element, bool withData)
{
    for (const auto& view : m_views)
        view->SaveToXml(xml, xml.AddChild(element, TView::ElementName()), withData);
}

void TViewManager::LoadFromXml(TXML& xml, TXmlElement* element, bool withData)
{
    for (int i = 0; element && i < element->ChildCount(); ++i) {
        std::unique_ptr<TView> view = NewView();
        view->LoadFromXml(xml, element->Child(i), withData);
        std::unique_lock guard(m_listLock);
        m_views.push_back(std::move(view));
    }
}

} // namespace qlx
