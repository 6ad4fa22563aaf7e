// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TViewData.h"

#include "engine/columns/TColumnManager.h"

#include <algorithm>
#include <limits>

namespace qlx {

TViewData::TViewData(TColumnManager& manager)
    : m_manager(manager)
{ }

bool TViewData::Bind(const QStringList& keys)
{
    m_managerLocked = false;
    return BindWith(keys, [this](const QString& name) { return m_manager.FindColumn(name); });
}

bool TViewData::BindUnderManagerLock(const QStringList& keys, const TColumnFinder& find)
{
    m_managerLocked = true;
    return BindWith(keys, find);
}

bool TViewData::BindWith(const QStringList& keys, const TColumnFinder& find)
{
    m_readers.clear();
    m_keys = keys;
    m_width = 0;
    if (keys.isEmpty())
        return false;
    m_readers.resize(static_cast<std::size_t>(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_readers[static_cast<std::size_t>(i)].Bind(ParseViewKey(keys[i].toLower()), find);
    m_width = static_cast<int>(keys.size()) + 1;
    return true;
}

void TViewData::GetRows(TMDRealArray& rows)
{
    Merge(rows, false, true, false);
}

void TViewData::GetTimedRows(TMDRealArray& rows)
{
    Merge(rows, true, false, true);
}

void TViewData::GetFlatRows(std::vector<double>& values)
{
    values.clear();
    const std::size_t width = static_cast<std::size_t>(m_width);
    // At least as many rows as the longest column has left: an hour's run is tens of
    // megabytes, grown once instead of doubling its way there.
    std::size_t rows = 0;
    for (const TViewColumnReader& reader : m_readers)
        if (reader.Column)
            rows = std::max(rows, static_cast<std::size_t>(std::max(reader.Column->ItemCount() - reader.Position, 0)));
    values.reserve(rows * width);
    MergeRows(true, false, [&](std::int64_t key, const double* cells) {
        values.push_back(static_cast<double>(key));
        values.insert(values.end(), cells, cells + width - 1);
    });
}

void TViewData::Merge(TMDRealArray& rows, bool seconds, bool allRows, bool limitRows)
{
    rows.clear();
    const std::size_t width = static_cast<std::size_t>(m_width);
    MergeRows(allRows, limitRows, [&](std::int64_t key, const double* cells) {
        TMDReal row(width);
        row[0] = seconds ? static_cast<double>(key) / 1000000.0 : static_cast<double>(key);
        std::copy(cells, cells + width - 1, row.begin() + 1);
        rows.push_back(std::move(row));
    });
}

template <typename Emit>
void TViewData::MergeRows(bool allRows, bool limitRows, Emit&& emit)
{
    if (m_readers.empty())
        return;
    // Copy each column's new rows under its own lock, all between two appended
    // batches, then merge without locks.
    const std::size_t count = m_readers.size();
    std::vector<std::vector<TDataItem>> pending(count);
    std::vector<std::size_t> taken(count, 0);
    auto copy = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            if (m_readers[i].Column)
                pending[i] = m_readers[i].Column->ReadRows(m_readers[i].Position, allRows);
        }
    };
    if (m_managerLocked)
        copy();
    else
        m_manager.ReadConsistent(copy);
    // At most as many rows as the longest column shows (its RowCount at the copy,
    // so never past the readers' limit). Every key's column counts: an empty or
    // missing first column must not hold back the rows of the others.
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    if (limitRows) {
        limit = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (m_readers[i].Column)
                limit = std::max(limit, static_cast<std::size_t>(m_readers[i].Position) + pending[i].size());
    }
    // Rows meet on the time they show: a run kept with the points before its trigger
    // counts from a later key than one without.
    std::vector<std::int64_t> origins(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        if (m_readers[i].Column)
            origins[i] = m_readers[i].Column->TimeOrigin();
    const auto timeOf = [&](std::size_t i) {
        return static_cast<std::int64_t>(pending[i][taken[i]].TimeKey) - origins[i];
    };
    // One row's cells, filled and handed on before the next row is merged.
    std::vector<double> cells(count);
    for (std::size_t merged = 0; merged < limit; ++merged) {
        bool any = false;
        std::int64_t key = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (taken[i] < pending[i].size()) {
                const std::int64_t t = timeOf(i);
                if (!any || t < key)
                    key = t;
                any = true;
            }
        }
        if (!any)
            break;
        for (std::size_t i = 0; i < count; ++i) {
            cells[i] = kEmptyValue;
            if (taken[i] < pending[i].size() && timeOf(i) == key) {
                const TViewColumnReader& reader = m_readers[i];
                const int rowNumber = reader.Position + static_cast<int>(taken[i]) + 1;
                cells[i] = reader.Cell(pending[i][taken[i]], rowNumber);
                ++taken[i];
            }
        }
        emit(key, cells.data());
    }
    // Only rows placed in a merged row count as read; the rest come next time.
    for (std::size_t i = 0; i < count; ++i)
        m_readers[i].Position += static_cast<int>(taken[i]);
}

const TColumnPtr* TViewData::ColumnAt(int i) const
{
    if (i < 0 || i >= ColumnCount() || !m_readers[static_cast<std::size_t>(i)].Column)
        return nullptr;
    return &m_readers[static_cast<std::size_t>(i)].Column;
}

TColumnPtr TViewData::Column(int i) const
{
    const TColumnPtr* column = ColumnAt(i);
    return column ? *column : nullptr;
}

QString TViewData::GetVarName(int i) const
{
    const TColumnPtr* column = ColumnAt(i);
    return column ? (*column)->VarName() : QString();
}

QString TViewData::GetUnit(int i) const
{
    const TColumnPtr* column = ColumnAt(i);
    return column ? (*column)->UnitLocal() : QString();
}

QString TViewData::GetSyncVarName(int i) const
{
    const TColumnPtr* column = ColumnAt(i);
    return column ? (*column)->SyncVarName() : QString();
}

std::int32_t TViewData::GetSensorId(int i) const
{
    const TColumnPtr* column = ColumnAt(i);
    return column ? (*column)->Sensorid() : 0;
}

int TViewData::Position(int i) const
{
    return i >= 0 && i < ColumnCount() ? m_readers[static_cast<std::size_t>(i)].Position : 0;
}

void TViewData::SetPosition(int i, int position)
{
    if (i >= 0 && i < ColumnCount())
        m_readers[static_cast<std::size_t>(i)].Position = std::max(position, 0);
}

void TViewData::Rewind()
{
    for (TViewColumnReader& reader : m_readers)
        reader.Position = 0;
}

} // namespace qlx
