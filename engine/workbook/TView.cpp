// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TView.h"

#include "TLayouts.h"
#include "TViewKinds.h"
#include "TWorkBook.h"
#include "engine/views/TViewForm.h"
#include "engine/views/uMainThread.h"

#include <chrono>

namespace qlx {

// The series share the workbook's column manager.
TView::TView(TWorkBook* workbook, TColumnManager& columns)
    : m_workbook(workbook)
    , m_series(columns)
{ }

TView::~TView()
{
    // The window goes before the series, and outside the lock.
    std::shared_ptr<TViewForm> form;
    {
        std::lock_guard guard(m_lock);
        form = std::move(m_form);
    }
}

void TView::CreateWindow()
{
    // A negative layout index means the view gets no window.
    if (LayoutIndex < 0)
        return;
    std::shared_ptr<TViewForm> form;
    // 2D and grid windows use this period, meters their own; any other Type gives no window.
    int period = kWindowRefreshMs;
    if (Type == kViewType2D) {
        form = std::make_shared<T2DViewForm>(*this);
    } else if (IsMeterViewType(Type)) {
        form = std::make_shared<T1DViewForm>(*this);
        period = kMeterRefreshMs;
    } else if (Type == kViewTypeGrid) {
        form = std::make_shared<TGridViewForm>(*this);
    }
    // The period is stored even if Create then fails.
    if (form) {
        std::lock_guard guard(m_lock);
        m_refreshPeriod = period;
    }
    // On a failed Create, the existing window, if any, stays.
    if (!form || !form->Create())
        return;
    // A window made before goes after the lock is released.
    std::shared_ptr<TViewForm> previous = form;
    {
        std::lock_guard guard(m_lock);
        // Swapping under the lock installs the new window; the old one ends in `previous`, freed
        // just below, outside the lock.
        m_form.swap(previous);
    }
    previous.reset();
    // The new window is given every existing series, in list order.
    for (const auto& serie : m_series.Items())
        form->AddSerie(*serie);
}

void TView::PlaceWindow()
{
    // Placement needs both a window and a workbook; before CreateWindow this does nothing.
    if (m_form && m_workbook)
        m_workbook->Layouts().PlaceView(*m_form, LayoutIndex, Position);
}

TBaseSerie* TView::AddSerie(std::unique_ptr<TBaseSerie> serie)
{
    if (!serie)
        return nullptr;
    TBaseSerie* added = nullptr;
    {
        std::lock_guard guard(m_lock);
        // ViewType is kept in step, so the list's kind follows the view's Type.
        m_series.ViewType = Type;
        added = m_series.Append(std::move(serie));
        // Bound under the lock, before the window sees it.
        added->Bind();
    }
    if (m_form && ViewWindowTakesSeries(Type))
        m_form->AddSerie(*added);
    return added;
}

bool TView::RemoveSerie(const QString& name)
{
    std::int32_t index = 0;
    {
        std::lock_guard guard(m_lock);
        TBaseSerie* serie = m_series.FindByName(name);
        if (!serie)
            return false;
        // The Index is copied before Remove frees the series, because the window is told by Index.
        index = serie->Index;
        m_series.Remove(serie);
    }
    // Only 2D windows are told of a removal.
    if (Type == kViewType2D && m_form)
        m_form->RemoveSerie(index);
    return true;
}

TBaseSerie* TView::FindSerie(const QString& name) const
{
    std::lock_guard guard(m_lock);
    // The pointer is used after the lock is released; it stays valid until that series is removed.
    return m_series.FindByName(name);
}

void TView::ClearWindow()
{
    if (m_form)
        m_form->UpdateData();
    RewindSeries();
}

void TView::RewindSeries()
{
    std::lock_guard guard(m_lock);
    for (const auto& serie : m_series.Items())
        serie->Rewind();
}

void TView::ResetSeries()
{
    std::lock_guard guard(m_lock);
    for (const auto& serie : m_series.Items())
        serie->Reset();
}

void TView::StartOver(const std::function<bool(const TBaseSerie&)>& settled)
{
    std::vector<std::int32_t> kept;
    {
        std::lock_guard guard(m_lock);
        // Collects the Index of each series the caller deems settled, so the window can keep their
        // lines.
        for (const auto& serie : m_series.Items())
            if (settled(*serie))
                kept.push_back(serie->Index);
    }
    // A window that cannot empty some of its lines alone starts over whole.
    if (kept.empty() || !m_form || !m_form->UpdateDataExcept(kept)) {
        ResetSeries();
        ClearWindow();
        return;
    }
    std::lock_guard guard(m_lock);
    // Example: series 1, 2 and 3 with only 2 settled: the window empties all but 2, then series 1
    // and 3 are reset.
    for (const auto& serie : m_series.Items())
        if (std::find(kept.begin(), kept.end(), serie->Index) == kept.end())
            serie->Reset();
}

void TView::RefreshIfDue()
{
    using namespace std::chrono;
    // The steady clock is used, so changes to the system clock do not shift refreshes.
    RefreshIfDue(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TView::RefreshIfDue(std::int64_t nowMs)
{
    std::shared_ptr<TViewForm> form;
    {
        std::lock_guard guard(m_lock);
        // With m_nextRefresh at 1100, a call at 1100 returns and one at 1101 fetches.
        if (m_nextRefresh >= nowMs)
            return;
        TViewForm::THold hold;
        FetchLocked();
        m_nextRefresh = nowMs + m_refreshPeriod;
        // The shared_ptr copy keeps the window alive for the flush after the lock is released.
        form = m_form;
    }
    FlushDeliveries(form);
}

void TView::FetchAll()
{
    std::shared_ptr<TViewForm> form;
    {
        std::lock_guard guard(m_lock);
        TViewForm::THold hold;
        FetchLocked();
        form = m_form;
    }
    FlushDeliveries(form);
}

void TView::Fetch(TBaseSerie& serie)
{
    std::shared_ptr<TViewForm> form;
    {
        std::lock_guard guard(m_lock);
        TViewForm::THold hold;
        // Fetches only the given series, unlike FetchAll.
        serie.FetchData(m_form.get());
        form = m_form;
    }
    FlushDeliveries(form);
}

void TView::FetchLocked()
{
    // The caller must hold m_lock.
    for (const auto& serie : m_series.Items())
        serie->FetchData(m_form.get());
    // Lines derived from the view's lines are rebuilt on their data, not before.
    if (m_analysisPending && m_form) {
        // Cleared first, so a loaded analysis is handed to the window once.
        m_analysisPending = false;
        m_form->RestoreAnalysis(Analysis);
    }
}

void TView::FlushDeliveries(const std::shared_ptr<TViewForm>& form)
{
    // A worker's deliveries are already on their way to the main thread.
    if (form && IsMainThread())
        form->FlushDeliveries();
}

void TView::FreeForm()
{
    std::shared_ptr<TViewForm> form;
    {
        std::lock_guard guard(m_lock);
        // The window is released outside the lock, as in the destructor.
        form = std::move(m_form);
    }
}

void TView::SaveToXml(TXML& xml, TXmlElement* element, bool withData)
{
    // The window's current axis limits and analysis are what the user last saw. The
    // window hands them back through this view's lock, so it is asked before the lock
    // is taken.
    TChartAnalysis shown;
    bool analysisShown = false;
    if (m_form) {
        m_form->StoreAxisRange();
        bool pending = false;
        {
            std::lock_guard guard(m_lock);
            // The flag is read under the lock; the window is queried outside it.
            pending = m_analysisPending;
        }
        // A loaded analysis not yet handed to the window is kept as it was read.
        if (!pending)
            analysisShown = m_form->StoreAnalysis(shown);
    }
    std::lock_guard guard(m_lock);
    if (analysisShown)
        Analysis = std::move(shown);
    xml.WriteString(element, QStringLiteral("Type"), Type);
    xml.WriteString(element, QStringLiteral("Name"), Name);
    xml.WriteString(element, QStringLiteral("Caption"), Caption);
    xml.WriteString(element, QStringLiteral("Title"), Title);
    xml.WriteString(element, QStringLiteral("Description"), Description);
    xml.WriteInt(element, QStringLiteral("background-color"), BackgroundColor);
    xml.WriteFloat(element, QStringLiteral("XMax"), XMax);
    xml.WriteFloat(element, QStringLiteral("XMin"), XMin);
    xml.WriteFloat(element, QStringLiteral("YMax"), YMax);
    xml.WriteFloat(element, QStringLiteral("YMin"), YMin);
    TXmlElement* layout = xml.AddChild(element, QStringLiteral("Layout"));
    xml.WriteInt(layout, QStringLiteral("Index"), LayoutIndex);
    xml.WriteString(layout, QStringLiteral("Position"), Position);
    // ViewType is kept in step before the series are saved.
    m_series.ViewType = Type;
    m_series.SaveToXml(xml, xml.AddChild(element, QStringLiteral("Series")), withData);
    // A template keeps no data, and the analysis is made of data.
    if (withData)
        Analysis.SaveToXml(xml, element);
}

void TView::LoadFromXml(TXML& xml, TXmlElement* element, bool withData)
{
    std::lock_guard guard(m_lock);
    // Upper-cased so that later comparisons of Type with the view kinds match.
    Type = xml.ReadString(element, QStringLiteral("Type"), QString()).toUpper();
    Name = xml.ReadString(element, QStringLiteral("Name"), QString());
    // A missing Caption takes the Name.
    Caption = xml.ReadString(element, QStringLiteral("Caption"), Name);
    Title = xml.ReadString(element, QStringLiteral("Title"), QString());
    Description = xml.ReadString(element, QStringLiteral("Description"), QString());
    BackgroundColor = xml.ReadInt(element, QStringLiteral("background-color"), 0);
    XMax = xml.ReadFloat(element, QStringLiteral("XMax"), 0.0);
    XMin = xml.ReadFloat(element, QStringLiteral("XMin"), 0.0);
    YMax = xml.ReadFloat(element, QStringLiteral("YMax"), 0.0);
    YMin = xml.ReadFloat(element, QStringLiteral("YMin"), 0.0);
    const TXmlElement* layout = xml.FindChild(element, QStringLiteral("Layout"));
    LayoutIndex = xml.ReadInt(layout, QStringLiteral("Index"), 0);
    Position = xml.ReadString(layout, QStringLiteral("Position"), QString()).toUpper();
    m_series.ViewType = Type;
    // Loaded series are appended to any already held, since TSeries does not clear on load.
    m_series.LoadFromXml(xml, xml.FindChild(element, QStringLiteral("Series")), withData);
    Analysis.LoadFromXml(xml, element);
    // Set so that the first fetch with a window restores the analysis after the data arrive.
    m_analysisPending = !Analysis.Empty();
}

} // namespace qlx
