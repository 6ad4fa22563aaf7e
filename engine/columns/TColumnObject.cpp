// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TColumnObject.h"

#include "ColumnFormula.h"

#include <algorithm>
#include <new>

namespace qlx {

TColumnObject::TColumnObject() = default;

TColumnObject::~TColumnObject() = default;

// Every formula field is reset before the type is checked, so a column reassigned from CALCULATED
// to another type keeps no formula, inputs or half-assembled row. A zero m_allInputs makes
// OfferInput never complete a row.
void TColumnObject::Assign(const TColumnInfo& info, bool formulaAsStored)
{
    std::lock_guard guard(m_lock);
    m_info = info;
    // The type is stored upper-cased, so this comparison and the TEMP test in ClearData see one
    // spelling, whatever case `info` used.
    m_info.Type = info.Type.toUpper();
    m_formula.reset();
    m_inputs.reset();
    m_variables.clear();
    m_inputCount = 0;
    m_allInputs = 0;
    m_arrived = 0;
    if (m_info.Type != kColumnTypeCalculated)
        return;
    m_formula = std::make_unique<TColumnFormula>();
    QString ignored;
    const QString text = formulaAsStored ? m_info.Formula : m_info.Formula + QStringLiteral("+0");
    // The compiler's message is discarded. On failure m_formula stays set, so HasFormula answers
    // true, but m_inputCount and m_allInputs stay 0 and no row is ever completed.
    if (!m_formula->Compile(text, ignored))
        return;
    // Taken once: binding a variable may take it off the formula's own list.
    m_variables = m_formula->VariableNames();
    m_inputCount = static_cast<int>(m_variables.size());
    m_inputs = std::make_unique<double[]>(static_cast<std::size_t>(m_inputCount));
    // Each input slot starts as kEmptyValue and keeps the last value offered to it. For 3
    // variables the mask below is (1<<3)-1 = 0b111. Exactly 64 uses all ones, because shifting by
    // 64 is undefined.
    std::fill_n(m_inputs.get(), m_inputCount, kEmptyValue);
    // One bit per input; a formula with more inputs than bits never completes a row
    // on its own (RecalculateColumn still computes it).
    if (m_inputCount <= 64)
        m_allInputs = m_inputCount == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << m_inputCount) - 1;
}

TColumnInfo TColumnObject::Info() const
{
    std::lock_guard guard(m_lock);
    return m_info;
}

void TColumnObject::SetInfo(const TColumnInfo& info)
{
    std::lock_guard guard(m_lock);
    m_info = info;
}

// Each generated getter returns a copy taken under the column lock, so callers never hold
// references into m_info or the table.
#define QLX_COLUMN_GETTER(type, name, expr)                                                                            \
    type TColumnObject::name() const                                                                                   \
    {                                                                                                                  \
        std::lock_guard guard(m_lock);                                                                                 \
        return expr;                                                                                                   \
    }

QLX_COLUMN_GETTER(QString, Type, m_info.Type)
QLX_COLUMN_GETTER(QString, Name, m_info.Name)
QLX_COLUMN_GETTER(QString, VarName, m_info.VarName)
QLX_COLUMN_GETTER(QString, UnitLocal, m_info.UnitLocal)
QLX_COLUMN_GETTER(QString, Formula, m_info.Formula)
QLX_COLUMN_GETTER(QString, SyncVarName, m_info.SyncVarName)
QLX_COLUMN_GETTER(std::int32_t, Sensorid, m_info.Sensorid)
QLX_COLUMN_GETTER(std::int32_t, Slot, m_info.Slot)
QLX_COLUMN_GETTER(std::int32_t, CollectOrder, m_info.CollectOrder)
QLX_COLUMN_GETTER(double, Max, m_info.Max)
QLX_COLUMN_GETTER(double, Min, m_info.Min)
QLX_COLUMN_GETTER(int, DuplicateCounter, m_duplicateCounter)
QLX_COLUMN_GETTER(TDataItem, FirstItem, shownRows() > 0 ? m_table.First() : TDataItem::Empty())
QLX_COLUMN_GETTER(TDataItem, LastItem, m_table.GetItem(shownRows() - 1))
QLX_COLUMN_GETTER(TDataItem, LastAdded, m_lastItem)
QLX_COLUMN_GETTER(int, RowCount, std::min(shownRows(), kMaxReaderRows))
QLX_COLUMN_GETTER(int, ItemCount, shownRows())
QLX_COLUMN_GETTER(std::uint32_t, LastTime, shownRows() > 0 ? m_table.GetItem(shownRows() - 1).TimeKey : 0u)
QLX_COLUMN_GETTER(QString, FormulaError, m_formulaError)

#undef QLX_COLUMN_GETTER

TDataItem TColumnObject::GetItem(int index) const
{
    std::lock_guard guard(m_lock);
    // The upper bound is the shown row count, so rows a replay has not handed back yet read as
    // empty.
    return index < shownRows() ? m_table.GetItem(index) : TDataItem::Empty();
}

QString TColumnObject::GetFormatStr() const
{
    std::lock_guard guard(m_lock);
    return m_info.FormatStr.isEmpty() ? QStringLiteral("0.0000") : m_info.FormatStr;
}

void TColumnObject::UpdateFrom(const TColumnInfo& info)
{
    std::lock_guard guard(m_lock);
    m_info.Name = info.Name;
    m_info.UnitLocal = info.UnitLocal;
    m_info.FormatStr = info.FormatStr;
}

void TColumnObject::AdoptSlotInfo(const TColumnInfo& slotInfo)
{
    std::lock_guard guard(m_lock);
    m_info.Sensorid = slotInfo.Sensorid;
    m_info.Slot = slotInfo.Slot;
    m_info.Name = slotInfo.Name;
    m_info.Description = slotInfo.Description;
    m_info.UnitLocal = slotInfo.UnitLocal;
    m_info.VarName = slotInfo.VarName;
    m_info.Max = slotInfo.Max;
    m_info.Min = slotInfo.Min;
    m_info.FormatStr = slotInfo.FormatStr;
    m_info.FormatStr2 = slotInfo.FormatStr2;
    m_info.Formula.clear();
}

void TColumnObject::SetFormulaError(const QString& error)
{
    std::lock_guard guard(m_lock);
    m_formulaError = error;
}

void TColumnObject::SetSlot(std::int32_t slot)
{
    std::lock_guard guard(m_lock);
    m_info.Slot = slot;
}

void TColumnObject::SetCollectOrder(std::int32_t order)
{
    std::lock_guard guard(m_lock);
    m_info.CollectOrder = order;
}

void TColumnObject::SetDuplicateCounter(int counter)
{
    std::lock_guard guard(m_lock);
    m_duplicateCounter = counter;
}

// The caller holds m_lock. RowNumber is 1-based: the first row (index 0) is stored in m_lastItem
// with RowNumber 1, matching the numbers StageRow predicts.
int TColumnObject::AddItemLocked(const TDataItem& item)
{
    const int index = m_table.Add(item);
    m_lastItem = item;
    m_lastItem.RowNumber = index + 1;
    return index;
}

int TColumnObject::AddItem(const TDataItem& item, TDataItem* stored)
{
    std::lock_guard guard(m_lock);
    // A replayed column shows its stored rows: an edit then would land among them.
    if (m_inReplay)
        return -1;
    const int index = AddItemLocked(item);
    m_edits.fetch_add(1, std::memory_order_relaxed);
    if (stored)
        *stored = m_lastItem;
    return index;
}

void TColumnObject::AppendRows(const TStagedRow* rows, int count)
{
    std::lock_guard guard(m_lock);
    if (m_inReplay || count <= 0)
        return;
    // The last item comes from the table after the append. The edit count grows by `count`, unlike
    // CommitStagedRows, which adds one per batch.
    m_table.Append(rows, count);
    m_lastItem = m_table.Last();
    m_edits.fetch_add(static_cast<std::uint64_t>(count), std::memory_order_relaxed);
}

void TColumnObject::DeleteItem(int index)
{
    std::lock_guard guard(m_lock);
    if (m_inReplay)
        return;
    // The edit count grows only for an index the table can act on. For InsertItem an index equal
    // to Count is also valid (an append at the end).
    if (index >= 0 && index < m_table.Count())
        m_edits.fetch_add(1, std::memory_order_relaxed);
    m_table.Delete(index);
}

void TColumnObject::InsertItem(int index, const TDataItem& item)
{
    std::lock_guard guard(m_lock);
    if (m_inReplay)
        return;
    if (index >= 0 && index <= m_table.Count())
        m_edits.fetch_add(1, std::memory_order_relaxed);
    m_table.Insert(index, item);
}

void TColumnObject::SetItem(int index, const TDataItem& item)
{
    std::lock_guard guard(m_lock);
    if (m_inReplay)
        return;
    if (index >= 0 && index < m_table.Count())
        m_edits.fetch_add(1, std::memory_order_relaxed);
    m_table.SetItem(index, item);
}

std::vector<TDataItem> TColumnObject::ReadRows(int from, bool allRows) const
{
    std::vector<TDataItem> rows;
    std::lock_guard guard(m_lock);
    const int to = allRows ? shownRows() : std::min(shownRows(), kMaxReaderRows);
    m_table.CopyRange(from, to, rows);
    return rows;
}

void TColumnObject::ReadKeysAndValues(int from, TLargeArray<std::uint32_t>& keys, TLargeArray<double>& values) const
{
    std::lock_guard guard(m_lock);
    m_table.CopyKeysAndValues(from, shownRows(), keys, values);
}

std::vector<TDataItem> TColumnObject::ReadStoredRows() const
{
    std::vector<TDataItem> rows;
    std::lock_guard guard(m_lock);
    m_table.CopyRange(0, m_table.Count(), rows);
    return rows;
}

void TColumnObject::ClearData()
{
    std::lock_guard guard(m_lock);
    // A TEMP column returns before anything is reset, so its pending formula state, last item and
    // error also stay.
    if (m_info.Type == kColumnTypeTemp)
        return;
    // The row being assembled goes too: a stale arrived mask would let the first
    // input of the next run complete a row alone.
    m_pendingTime = 0;
    m_arrived = 0;
    m_lastItem = TDataItem::Zero();
    m_formulaError.clear();
    // A replay starts over from no row shown; the stored rows stay where they are.
    if (m_inReplay) {
        m_replayPosition = 0;
        return;
    }
    // Clearing an already empty table leaves EditCount unchanged, so the workbook does not see a
    // change that did not happen.
    if (m_table.Count() > 0)
        m_edits.fetch_add(1, std::memory_order_relaxed);
    m_table.ClearKeepingStorage();
    m_timeOrigin.store(0, std::memory_order_relaxed);
}

std::shared_ptr<TColumnObject> TColumnObject::Clone() const
{
    // The source's settings and shown rows are copied under its lock; the copy is filled
    // afterwards through Assign and AddItem, so two column locks are never held together. During a
    // replay only the shown rows are copied. Assign is called without formulaAsStored, so the
    // copy's formula is compiled with "+0" appended.
    auto copy = std::make_shared<TColumnObject>();
    std::vector<TDataItem> rows;
    TColumnInfo info;
    {
        std::lock_guard guard(m_lock);
        info = m_info;
        m_table.CopyRange(0, shownRows(), rows);
        copy->m_elementName = m_elementName;
    }
    copy->Assign(info);
    for (const TDataItem& row : rows)
        copy->AddItem(row);
    copy->SetTimeOrigin(TimeOrigin());
    return copy;
}

void TColumnObject::TakeRowsOf(TColumnObject& source)
{
    // Without this guard both swaps would run on the same table and the column would lose its own
    // rows.
    if (&source == this)
        return;
    TDataTable rows;
    std::uint32_t origin = 0;
    {
        std::lock_guard guard(source.m_lock);
        // The source is left holding the local empty table. Its settings and m_lastItem are not
        // touched.
        rows.Swap(source.m_table);
        if (rows.Count() > 0)
            source.m_edits.fetch_add(1, std::memory_order_relaxed);
        origin = source.m_timeOrigin.exchange(0, std::memory_order_relaxed);
    }
    std::lock_guard guard(m_lock);
    // This column's previous rows end up in `rows`. The guard is declared after `rows`, so it is
    // released first and the old rows are freed outside the lock.
    m_table.Swap(rows);
    // Prepared (its pages touched) for rows that will never come: a kept run of
    // twenty would hold twenty of them.
    m_table.DropSpareChunk();
    m_timeOrigin.store(origin, std::memory_order_relaxed);
    m_lastItem = m_table.Count() > 0 ? m_table.Last() : TDataItem::Zero();
    m_edits.fetch_add(1, std::memory_order_relaxed);
}

int TColumnObject::ReservedRows() const
{
    std::lock_guard guard(m_lock);
    return m_table.ReservedRows();
}

void TColumnObject::EnterReplay()
{
    std::lock_guard guard(m_lock);
    if (m_inReplay)
        return;
    // The replay shows the stored rows one after the other in place: no copy of
    // them is made, and none has to be put back.
    m_replayPosition = 0;
    m_lastItem = TDataItem::Zero();
    m_inReplay = true;
}

void TColumnObject::RestartReplay()
{
    std::lock_guard guard(m_lock);
    if (!m_inReplay)
        return;
    m_replayPosition = 0;
    m_lastItem = TDataItem::Zero();
}

bool TColumnObject::ReplayStep(std::int32_t run, std::uint64_t clock)
{
    std::lock_guard guard(m_lock);
    // A column of another run answers true, so it never holds back a replay that waits for every
    // column to finish.
    if (!m_inReplay || m_info.CollectOrder != run)
        return true;
    const int count = m_table.Count();
    while (m_replayPosition < count) {
        // Stops at the first key above the clock. With keys 1000, 2000, 3000 and clock 1500, the
        // position becomes 1 and the answer is false.
        const TDataItem row = m_table.GetItem(m_replayPosition);
        if (row.TimeKey > clock)
            break;
        ++m_replayPosition;
        m_lastItem = row;
        m_lastItem.RowNumber = m_replayPosition;
    }
    return m_replayPosition >= count;
}

void TColumnObject::LeaveReplay()
{
    std::lock_guard guard(m_lock);
    if (!m_inReplay)
        return;
    m_replayPosition = 0;
    m_inReplay = false;
    // Leaving restores the true last row, which replay steps had replaced.
    m_lastItem = m_table.Count() > 0 ? m_table.Last() : TDataItem::Zero();
}

int TColumnObject::shownRows() const
{
    return m_inReplay ? m_replayPosition : m_table.Count();
}

bool TColumnObject::InReplay() const
{
    std::lock_guard guard(m_lock);
    return m_inReplay;
}

void TColumnObject::BindFormulaInput(int input, const QString& variable)
{
    // Out-of-range inputs or a column without a formula are ignored. The caller binds under the
    // manager's exclusive lock, as the header requires.
    if (!m_formula || input < 0 || input >= m_inputCount)
        return;
    m_formula->BindVariable(variable, &m_inputs[input]);
}

TDataItem TColumnObject::StageRow(std::uint32_t time, double value)
{
    // The table count is read only for the first staged row of a batch; later rows are numbered
    // from it without the lock. With 10 stored rows, the staged rows get numbers 11, 12 and so on.
    if (m_staged.empty()) {
        std::lock_guard guard(m_lock);
        m_stagedBase = m_table.Count();
    }
    const auto number = m_stagedBase + static_cast<std::int32_t>(m_staged.size()) + 1;
    m_staged.push_back({time, value});
    return TDataItem{time, value, number};
}

void TColumnObject::CommitStagedRows()
{
    if (m_staged.empty())
        return;
    // The next chunk of the table is made ready while a few batches still fit.
    const int headroom = std::max(kSpareHeadroomRows, 4 * static_cast<int>(m_staged.size()));
    // The headroom above is the larger of kSpareHeadroomRows and four batches. For a 2000-row
    // batch that is max(4096, 8000) = 8000.
    int spareRows = 0;
    {
        std::lock_guard guard(m_lock);
        m_table.Append(m_staged.data(), static_cast<int>(m_staged.size()));
        m_lastItem = m_table.Last();
        spareRows = m_table.SpareChunkWanted(headroom);
        // One edit is counted per committed batch, whatever its size.
        m_edits.fetch_add(1, std::memory_order_relaxed);
    }
    // The buffer is kept for the next batch.
    m_staged.clear();
    if (spareRows > 0) {
        // The spare chunk is allocated outside the lock, so readers are not blocked during the
        // allocation; only the hand-over takes the lock.
        try {
            TDataTable::TSpareChunk spare(spareRows);
            std::lock_guard guard(m_lock);
            m_table.GiveSpareChunk(std::move(spare));
        } catch (const std::bad_alloc&) {
            // Without a spare the table allocates when it grows, as it always could.
        }
    }
}

bool TColumnObject::OfferInput(std::uint64_t mask, std::uint32_t time, int input, double value, TDataItem* appended)
{
    // Example with inputs A (mask 1) and B (mask 2), so the all-inputs mask is 3. A at time 100
    // sets the pending time to 100 and the arrived mask to 1. B at 100 makes it 3, and the row is
    // computed. If A then arrives at 200 before B at 100, the older offer is dropped.
    if (time > m_pendingTime) {
        m_pendingTime = time;
        m_arrived = mask;
    } else if (time < m_pendingTime) {
        // An older offer returns before its value is stored, so it cannot overwrite a newer input
        // value.
        return false;
    } else {
        m_arrived |= mask;
    }
    if (input >= 0 && input < m_inputCount)
        m_inputs[input] = value;
    // A zero mask covers both a formula that failed to compile and one with more than 64 inputs.
    if (m_allInputs == 0 || m_arrived != m_allInputs)
        return false;
    // The arrived mask is cleared before evaluation, so the next offer starts a fresh row even at
    // the same time key.
    m_arrived = 0;
    QString error;
    const double result = m_formula->Evaluate(error);
    // The error is recorded, but the row is still staged with whatever value Evaluate returned.
    if (!error.isEmpty()) {
        std::lock_guard guard(m_lock);
        m_formulaError = error;
    }
    const TDataItem row = StageRow(m_pendingTime, result);
    if (appended)
        *appended = row;
    return true;
}

} // namespace qlx
