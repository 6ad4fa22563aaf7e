#include "TView.h"

#include "TLayouts.h"
#include "TViewForm.h"
#include "TViewKinds.h"
#include "TWorkBook.h"

#include <chrono>

namespace qlx {

TView::TView(TWorkBook* workbook, TColumnManager& columns)
    : m_workbook(workbook)
    , m_series(columns)
{ }

TView::~TView()
{
    // Series and window go before the lock.
    std::lock_guard guard(m_lock);
    m_form.reset();
}

void TView::CreateWindow()
{
    std::lock_guard guard(m_lock);
    if (LayoutIndex < 0)
        return;
    std::shared_ptr<TViewForm> form;
    if (Type == kViewType2D) {
        form = std::make_shared<T2DViewForm>(*this);
        m_refreshPeriod = kWindowRefreshMs;
    } else if (IsMeterViewType(Type)) {
        form = std::make_shared<T1DViewForm>(*this);
        m_refreshPeriod = kMeterRefreshMs;
    } else if (Type == kViewTypeGrid) {
        form = std::make_shared<TGridViewForm>(*this);
        m_refreshPeriod = kWindowRefreshMs;
    }
    if (!form || !form->Create())
        return;
    m_form = std::move(form);
    for (const auto& serie : m_series.Items())
        m_form->AddSerie(*serie);
}

void TView::PlaceWindow()
{
    std::lock_guard guard(m_lock);
    if (m_form && m_workbook)
        m_workbook->Layouts().PlaceView(*m_form, LayoutIndex, Position);
}

TBaseSerie* TView::AddSerie(std::unique_ptr<TBaseSerie> serie)
{
    if (!serie)
        return nullptr;
    std::lock_guard guard(m_lock);
    m_series.ViewType = Type;
    TBaseSerie* added = m_series.Append(std::move(serie));
    added->Bind();
    if (m_form && ViewWindowTakesSeries(Type))
        m_form->AddSerie(*added);
    return added;
}

bool TView::RemoveSerie(const QString& name)
{
    std::lock_guard guard(m_lock);
    TBaseSerie* serie = m_series.FindByName(name);
    if (!serie)
        return false;
    const std::int32_t index = serie->Index;
    m_series.Remove(serie);
    if (Type == kViewType2D && m_form)
        m_form->RemoveSerie(index);
    return true;
}

TBaseSerie* TView::FindSerie(const QString& name) const
{
    std::lock_guard guard(m_lock);
    return m_series.FindByName(name);
}

void TView::ClearWindow()
{
    std::lock_guard guard(m_lock);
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

void TView::RefreshIfDue()
{
    using namespace std::chrono;
    RefreshIfDue(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TView::RefreshIfDue(std::int64_t nowMs)
{
    std::lock_guard guard(m_lock);
    if (m_nextRefresh >= nowMs)
        return;
    FetchAll();
    m_nextRefresh = nowMs + m_refreshPeriod;
}

void TView::FetchAll()
{
    std::lock_guard guard(m_lock);
    for (const auto& serie : m_series.Items())
        serie->FetchData(m_form.get());
    // Lines derived from the view's lines are rebuilt on their data, not before.
    if (m_analysisPending && m_form) {
        m_analysisPending = false;
        m_form->RestoreAnalysis(Analysis);
    }
}

void TView::FreeForm()
{
    std::lock_guard guard(m_lock);
    m_form.reset();
}

void TView::SaveToXml(TXML& xml, TXmlElement* element, bool withData)
{
    std::lock_guard guard(m_lock);
    // The window's current axis limits are what the user last saw.
    if (m_form) {
        m_form->StoreAxisRange();
        if (!m_analysisPending)
            m_form->StoreAnalysis(Analysis);
    }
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
    m_series.ViewType = Type;
    m_series.SaveToXml(xml, xml.AddChild(element, QStringLiteral("Series")), withData);
    // A template keeps no data, and the analysis is made of data.
    if (withData)
        Analysis.SaveToXml(xml, element);
}

void TView::LoadFromXml(TXML& xml, TXmlElement* element, bool withData)
{
    std::lock_guard guard(m_lock);
    Type = xml.ReadString(element, QStringLiteral("Type"), QString()).toUpper();
    Name = xml.ReadString(element, QStringLiteral("Name"), QString());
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
    m_series.LoadFromXml(xml, xml.FindChild(element, QStringLiteral("Series")), withData);
    Analysis.LoadFromXml(xml, element);
    m_analysisPending = !Analysis.Empty();
}

} // namespace qlx
