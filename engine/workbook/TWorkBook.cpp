// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TWorkBook.h"

#include "IAcquireControl.h"
#include "T1DSerie.h"
#include "T2DSerie.h"
#include "TDataHandleThread.h"
#include "TLayouts.h"
#include "TRunList.h"
#include "TSensorList.h"
#include "TTypedSamples.h"
#include "TViewKinds.h"
#include "TViewThread.h"
#include "TWorkbookProperty.h"
#include "TWorkbookReport.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/views/TViewForm.h"

#include <algorithm>

namespace qlx {

namespace {
// Keys with this prefix name a column's row count: GetFormatStr shows them with no decimals and
// PlotColumn builds them for row-number x axes.
const QString kCountPrefix = QStringLiteral("count@");
// Highest copy number DuplicateColumn tries before it gives up and answers 0.
constexpr int kMaxDuplicate = 10000;
} // namespace

std::unique_ptr<IAcquireControl> CreateDefaultAcquisition();

TWorkBook::TWorkBook(ILayoutForm* layoutForm)
    : TWorkBook(layoutForm, TWorkBookSetup{})
{ }

// Parts are made in dependency order: the columns before the views that take them, and the two
// threads last, so each thread starts only after everything it reads exists.
TWorkBook::TWorkBook(ILayoutForm* layoutForm, TWorkBookSetup setup)
    : m_layoutForm(layoutForm)
{
    // A null slot table or pool in the setup falls back to the process-wide globals.
    TSensorIndicator& slotTable = setup.Slots ? *setup.Slots : Globals().SensorSlots;
    TDataPool& pool = setup.Pool ? *setup.Pool : Globals().DataPoolGlobal;
    m_property = std::make_unique<TWorkbookProperty>();
    m_sensors = std::make_unique<TSensorList>();
    m_columns = std::make_unique<TColumnManager>();
    m_layouts = std::make_unique<TLayouts>(layoutForm);
    m_views = std::make_unique<TViewManager>(this, *m_columns);
    m_report = std::make_unique<TWorkbookReport>();
    m_help = std::make_unique<THelp>();
    m_runs = std::make_unique<TRunList>();
    m_typed = std::make_unique<TTypedSamples>();
    // A given acquisition wins; without one, the default is made only when DefaultAcquisition is
    // set, otherwise the workbook has none.
    m_acquisition = setup.Acquisition ? std::move(setup.Acquisition)
                                      : (setup.DefaultAcquisition ? CreateDefaultAcquisition() : nullptr);
    m_dataThread = std::make_unique<TDataHandleThread>(*m_columns, slotTable, pool, setup.DataPeriod);
    m_viewThread = std::make_unique<TViewThread>(*m_views, setup.ViewPeriod);
}

TWorkBook::~TWorkBook()
{
    // Each thread is woken and joined before anything it uses goes.
    m_acquisition.reset();
    // The data thread writes the columns, so it must stop before they are freed below.
    m_dataThread.reset();
    // The view thread's pass walks every view, so it stops before m_views goes.
    m_viewThread.reset();
    m_property.reset();
    m_sensors.reset();
    // Views (and their windows and readers) before the columns they read.
    m_layouts.reset();
    m_views.reset();
    m_columns.reset();
    m_report.reset();
    m_help.reset();
}

void TWorkBook::ShowAll()
{
    // Pages come first because PlaceWindow puts each new window on its view's page.
    m_layouts->BuildPages();
    m_views->BuildWindows();
}

// ---------------------------------------------------------------------------------
// Unsaved work

std::uint64_t TWorkBook::RowEdits() const
{
    // A running total of every column's edit count; Modified compares it with the snapshot taken
    // at ClearModified. E.g. columns with 3 and 4 edits give 7; one more edit gives 8, which
    // differs from 7.
    std::uint64_t sum = 0;
    for (const TColumnPtr& column : m_columns->Columns())
        sum += column->EditCount();
    return sum;
}

bool TWorkBook::Modified() const
{
    // Either a model change flagged by touch() or any row edit since the last clear counts.
    return m_modified || RowEdits() != m_cleanRows;
}

void TWorkBook::ClearModified()
{
    // What the windows keep for themselves is taken as it stands, so that only later
    // changes of it count.
    m_views->StoreWindowState();
    m_modified = false;
    // The current total becomes the clean mark, so only edits made from now on count.
    m_cleanRows = RowEdits();
}

bool TWorkBook::HasUnsavedChanges()
{
    // Window state is pulled into the views first, so the answer reflects what a save would write.
    m_views->StoreWindowState();
    return Modified();
}

bool TWorkBook::HoldsRunRows() const
{
    // Temp columns (such as duplicates) never count; the first other column holding any item
    // answers true, and a workbook without such columns answers false.
    for (const TColumnPtr& column : m_columns->Columns())
        if (column->Type() != kColumnTypeTemp && column->ItemCount() > 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------
// Columns

TColumnPtr TWorkBook::AddColumn(const TColumnInfo& info, bool computeNow)
{
    TColumnPtr column = m_columns->CreateColumn(info);
    touch();
    if (computeNow)
        m_columns->RecalculateColumn(column->VarName());
    return column;
}

bool TWorkBook::DeleteColumn(const QString& varName)
{
    const bool deleted = m_columns->DeleteColumn(varName);
    // Only a real deletion marks the workbook modified; an unknown name changes nothing.
    if (deleted)
        touch();
    return deleted;
}

bool TWorkBook::CheckFormula(const QString& text, QString& message) const
{
    return m_columns->CheckFormula(text, message);
}

bool TWorkBook::ColumnExists(const QString& varName) const
{
    return m_columns->FindColumn(varName) != nullptr;
}

TColumnPtr TWorkBook::FindColumn(const QString& varName) const
{
    return m_columns->FindColumn(varName);
}

void TWorkBook::RecalculateColumn(const QString& varName)
{
    m_columns->RecalculateColumn(varName);
}

void TWorkBook::UpdateColumn(const TColumnInfo& info)
{
    m_columns->UpdateColumn(info);
    touch();
}

QString TWorkBook::GetFormatStr(const QString& key) const
{
    // E.g. "count@T1" gives "0", a known column gives its own format, and any other key gives
    // "0.0000".
    if (key.startsWith(kCountPrefix))
        return QStringLiteral("0");
    if (const TColumnPtr column = m_columns->FindColumn(key))
        return column->GetFormatStr();
    return QStringLiteral("0.0000");
}

// ---------------------------------------------------------------------------------
// Layouts and views

TLayout* TWorkBook::AddLayout(std::unique_ptr<TLayout> layout)
{
    touch();
    return m_layouts->Add(std::move(layout));
}

TLayout* TWorkBook::FindLayout(int index) const
{
    return m_layouts->FindByIndex(index);
}

bool TWorkBook::DeleteLayout(int index)
{
    TLayout* layout = m_layouts->FindByIndex(index);
    if (!layout)
        return false;
    // The page's views are removed by name before the page itself, so no view is left pointing at
    // a missing layout index.
    TViewList views;
    m_views->GetViewsOfLayout(index, views);
    for (const auto& entry : views)
        m_views->Delete(entry.first);
    m_layouts->RemoveLayoutPage(layout->Name);
    m_layouts->Remove(layout);
    touch();
    return true;
}

void TWorkBook::GetPanelNames(QStringList& names) const
{
    names = m_layouts->PanelNames();
}

bool TWorkBook::HasCapturePanel() const
{
    return m_layouts->HasCapturePanel();
}

std::unique_ptr<TView> TWorkBook::NewView() const
{
    return m_views->NewView();
}

TView* TWorkBook::AddView(std::unique_ptr<TView> view)
{
    TView* added = m_views->Add(std::move(view));
    // A null view is refused by Add and leaves the workbook unmodified.
    if (added)
        touch();
    return added;
}

bool TWorkBook::DeleteView(const QString& name)
{
    const bool deleted = m_views->Delete(name);
    if (deleted)
        touch();
    return deleted;
}

TView* TWorkBook::FindView(const QString& name) const
{
    return m_views->FindView(name);
}

int TWorkBook::GetViewsOfLayout(int layoutIndex, TViewList& list, const QString& viewType) const
{
    m_views->GetViewsOfLayout(layoutIndex, list);
    // An empty viewType keeps every view; otherwise only an exact Type match stays.
    if (!viewType.isEmpty())
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&viewType](const auto& entry) { return entry.second->Type != viewType; }),
                   list.end());
    return static_cast<int>(list.size());
}

int TWorkBook::GetSeriesOfView(const QString& viewName, std::vector<std::pair<QString, TBaseSerie*>>& list) const
{
    // The list is appended to, not cleared, so the count answered includes entries the caller
    // passed in.
    if (const TView* view = m_views->FindView(viewName)) {
        // The view thread reads the series during replay, so the list is walked under the view's
        // lock.
        std::lock_guard guard(view->Lock());
        for (const auto& serie : view->Series().Items())
            list.emplace_back(serie->Name, serie.get());
    }
    return static_cast<int>(list.size());
}

bool TWorkBook::PlotColumn(const QString& varName, int layoutIndex)
{
    const TColumnPtr column = m_columns->FindColumn(varName);
    if (!column)
        return false;
    TViewList views;
    // The first 2D view of that page is preferred; failing that, the first 2D view anywhere; with
    // none the column is not plotted.
    TView* view = GetViewsOfLayout(layoutIndex, views, kViewType2D) > 0 ? views.front().second : nullptr;
    for (const auto& other : m_views->Items())
        if (!view && other->Type == kViewType2D)
            view = other.get();
    if (!view)
        return false;
    QString xKey = QStringLiteral("timestamp@") + column->VarName();
    {
        std::lock_guard guard(view->Lock());
        // Only the first 2D line decides the x key; other series kinds are passed over.
        for (const auto& serie : view->Series().Items())
            if (const auto* line = dynamic_cast<const T2DSerie*>(serie.get())) {
                const TViewKey x = ParseViewKey(line->XDataColumn);
                // A time or row number goes with the new column's own rows.
                if (x.Time)
                    xKey = QStringLiteral("timestamp@") + column->VarName();
                else if (x.RowNumber)
                    xKey = QStringLiteral("count@") + column->VarName();
                else
                    xKey = line->XDataColumn;
                break;
            }
    }
    TLineInfo line = InitLineInfo();
    // The line takes the view's current colour, which advances only after AddLine succeeds, so a
    // failure leaves the next colour unchanged.
    line.LineColor = line.PointColor = view->LineColors().CurrentColor();
    line.Name = column->Name();
    if (!AddLine(view->Name, line.Name, line, xKey, column->VarName()))
        return false;
    view->LineColors().NextColor();
    return true;
}

bool TWorkBook::AddLine(const QString& viewName, const QString& serieName, const TLineInfo& line, const QString& xKey,
                        const QString& yKey)
{
    TView* view = m_views->FindView(viewName);
    if (!view)
        return false;
    // Keys are parsed down to their column name, so "timestamp@T1" or "count@T1" both need column
    // T1; either column missing answers false.
    const TColumnPtr x = m_columns->FindColumn(ParseViewKey(xKey).VarName);
    const TColumnPtr y = m_columns->FindColumn(ParseViewKey(yKey).VarName);
    if (!x || !y)
        return false;

    auto serie = std::make_unique<T2DSerie>(*m_columns);
    serie->Name = serieName;
    {
        // The lock is released before AddSerie and Fetch below, which take the same plain lock
        // themselves.
        std::lock_guard guard(view->Lock());
        const auto& items = view->Series().Items();
        if (!items.empty()) {
            std::int32_t largest = items.front()->Index;
            for (const auto& item : items)
                largest = std::max(largest, item->Index);
            // The new line is numbered one past the largest index, e.g. indices 0, 3 and 1 give 4;
            // in an empty view it keeps its default index.
            serie->Index = largest + 1;
        }
    }
    serie->XDataColumn = xKey;
    serie->XName = x->Name();
    serie->XUnit = x->UnitLocal();
    serie->YDataColumn = yKey;
    serie->YName = y->Name();
    serie->YUnit = y->UnitLocal();
    CopyLineLook(line, *serie);
    // AddSerie answers the series it now holds, which is what the immediate fetch works on.
    TBaseSerie* added = view->AddSerie(std::move(serie));
    // Rows already present are drawn at once.
    view->Fetch(*added);
    touch();
    return true;
}

int TWorkBook::DuplicateColumn(const TColumnPtr& source)
{
    const QString base = source->VarName() + QLatin1Char('_');
    // Numbering starts after the source's last copy and skips taken names: with counter 2 and
    // "T1_3" present, "T1_4" is made and the counter becomes 4.
    int n = source->DuplicateCounter() + 1;
    while (n <= kMaxDuplicate && m_columns->FindColumn(base + QString::number(n)))
        ++n;
    if (n > kMaxDuplicate)
        return 0;
    TColumnPtr copy = source->Clone();
    TColumnInfo info = source->Info();
    // The copy is a temp column named VarName_n, so HoldsRunRows ignores it.
    info.Type = kColumnTypeTemp;
    info.VarName = base + QString::number(n);
    copy->SetInfo(info);
    source->SetDuplicateCounter(n);
    m_columns->Register(copy);
    return n;
}

bool TWorkBook::DuplicateSerie(const QString& viewName, const QString& serieName, const QString& newName)
{
    TView* view = m_views->FindView(viewName);
    if (!view)
        return false;
    TLineInfo line = InitLineInfo();
    QString xKey;
    QString yKey;
    {
        std::lock_guard guard(view->Lock());
        const auto* serie = dynamic_cast<const T2DSerie*>(view->Series().FindByName(serieName));
        // Only a 2D line whose reader has both columns can be duplicated; anything else answers
        // false.
        if (!serie || !serie->Reader() || !serie->Reader()->XColumn() || !serie->Reader()->YColumn())
            return false;
        const TColumnPtr x = serie->Reader()->XColumn();
        const TColumnPtr y = serie->Reader()->YColumn();
        // Every copy name up to 10000 taken: no copy is made.
        const int nx = DuplicateColumn(x);
        if (nx == 0)
            return false;
        // When x and y are the same column it is copied once and both keys share its number.
        int ny = nx;
        if (y != x) {
            ny = DuplicateColumn(y);
            if (ny == 0) {
                // The x copy already made is removed, so a failed duplicate leaves no stray
                // column.
                m_columns->DeleteColumn(x->VarName() + QLatin1Char('_') + QString::number(nx));
                return false;
            }
        }
        // The copy looks like its source, shown or hidden parts included.
        CopyLineLook(*serie, line);
        xKey = serie->XDataColumn + QLatin1Char('_') + QString::number(nx);
        // The number is appended to each whole data key, matching the copy names DuplicateColumn
        // gave.
        yKey = serie->YDataColumn + QLatin1Char('_') + QString::number(ny);
    }
    // AddLine takes the view's lock itself, so it runs after the guarded block.
    return AddLine(viewName, newName, line, xKey, yKey);
}

void TWorkBook::Bind1DView(const IMeterWindow* meter, const QString& varName)
{
    // An unknown meter or column leaves the view untouched.
    TView* view = m_views->FindViewOfMeter(meter);
    const TColumnPtr column = m_columns->FindColumn(varName);
    if (!view || !column)
        return;
    {
        std::lock_guard guard(view->Lock());
        // The meter's first series, if any, is dropped so the new column takes its place.
        if (TBaseSerie* first = view->Series().At(0))
            view->Series().Remove(first);
    }
    auto serie = std::make_unique<T1DSerie>(*m_columns);
    serie->Name = column->Name();
    serie->DataColumn = column->VarName();
    serie->DataUnit = column->UnitLocal();
    // Added outside the lock, since AddSerie locks the view itself.
    view->AddSerie(std::move(serie));
    touch();
}

bool TWorkBook::RemoveSerie(const QString& viewName, const QString& serieName)
{
    TView* view = m_views->FindView(viewName);
    // An unknown view answers false without calling RemoveSerie.
    const bool removed = view && view->RemoveSerie(serieName);
    if (removed)
        touch();
    return removed;
}

} // namespace qlx
