// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TViewData.h"

#include "engine/columns/TColumnManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qlx {

namespace {

// Rows of several columns meet on their times: each merged row is the earliest time
// among the columns' next rows. False once every column is used up.
template <typename HasNext, typename TimeOf>
bool earliestNextTime(std::size_t count, const HasNext& hasNext, const TimeOf& timeOf, std::int64_t& key)
{
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (hasNext(i)) {
            const std::int64_t t = timeOf(i);
            if (!any || t < key)
                key = t;
            any = true;
        }
    }
    return any;
}

} // namespace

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

void TViewData::GetMergedRows(TMergedRows& rows)
{
    rows = TMergedRows();
    const std::size_t count = m_readers.size();
    rows.m_columns.resize(count);
    // The memory is handed over before the columns are locked: the collector would
    // otherwise wait for every page of an hour's run. (Huge pages where there are,
    // each handed over in one go.)
    for (std::size_t i = 0; i < count; ++i) {
        const TViewColumnReader& reader = m_readers[i];
        if (!reader.Column)
            continue;
        const auto left = static_cast<std::size_t>(std::max(reader.Column->ItemCount() - reader.Position, 0));
        TMergedRows::TColumnRows& column = rows.m_columns[i];
        column.Keys.reserve(left);
        column.Cells.reserve(left);
        PrefaultPages(column.Keys.data(), left * sizeof(std::uint32_t));
        PrefaultPages(column.Cells.data(), left * sizeof(double));
    }
    // Each column is copied under its own lock, all between two appended batches.
    auto copy = [&] {
        for (std::size_t i = 0; i < count; ++i)
            if (m_readers[i].Column)
                m_readers[i].Column->ReadKeysAndValues(m_readers[i].Position, rows.m_columns[i].Keys,
                                                       rows.m_columns[i].Cells);
    };
    if (m_managerLocked)
        copy();
    else
        m_manager.ReadConsistent(copy);
    for (std::size_t i = 0; i < count; ++i) {
        const TViewColumnReader& reader = m_readers[i];
        if (!reader.Column)
            continue;
        TMergedRows::TColumnRows& column = rows.m_columns[i];
        column.Origin = reader.Column->TimeOrigin();
        // A time or row-number key reads the row, not its value.
        if (reader.Time || reader.RowNumber)
            for (std::size_t j = 0; j < column.Cells.size(); ++j)
                column.Cells[j] = reader.Cell(TDataItem{column.Keys[j], column.Cells[j], 0},
                                              reader.Position + static_cast<int>(j) + 1);
    }
    rows.Merge();
    for (std::size_t i = 0; i < count; ++i)
        m_readers[i].Position += static_cast<int>(rows.m_columns[i].Keys.size());
}

void TMergedRows::Merge()
{
    m_rows = 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].Keys.size() > m_rows) {
            m_rows = m_columns[i].Keys.size();
            m_longest = i;
        }
    }
    // Row by row while every column that still has row r has it at the same time:
    // then the merge below takes row r of each, and the longest column's alone once the
    // others end.
    bool rowByRow = true;
    for (std::size_t i = 0; i < m_columns.size() && rowByRow; ++i) {
        const TColumnRows& column = m_columns[i];
        const TColumnRows& longest = m_columns[m_longest];
        for (std::size_t r = 0; r < column.Keys.size(); ++r) {
            if (column.Time(r) != longest.Time(r)) {
                rowByRow = false;
                break;
            }
        }
    }
    if (rowByRow)
        return;
    // As TViewData::MergeRows merges: the earliest time of the columns' next rows, and
    // the next row of every column at that time.
    const std::size_t count = m_columns.size();
    std::vector<std::size_t> taken(count, 0);
    m_rows = 0;
    const auto hasNext = [&](std::size_t i) { return taken[i] < m_columns[i].Keys.size(); };
    const auto nextTime = [&](std::size_t i) { return m_columns[i].Time(taken[i]); };
    std::int64_t key = 0;
    while (earliestNextTime(count, hasNext, nextTime, key)) {
        for (std::size_t i = 0; i < count; ++i) {
            if (hasNext(i) && nextTime(i) == key) {
                m_columns[i].RowOf.push_back(static_cast<std::uint32_t>(m_rows));
                ++taken[i];
            }
        }
        m_keys.push_back(key);
        ++m_rows;
    }
}

bool TMergedRows::LastNumber(std::size_t column, double& value) const
{
    if (column >= m_columns.size())
        return false;
    // A column's rows keep their order in the merged rows: its last number is the
    // last number of any row.
    const TLargeArray<double>& cells = m_columns[column].Cells;
    const auto last = std::find_if(cells.rbegin(), cells.rend(), [](double cell) { return std::isfinite(cell); });
    if (last == cells.rend())
        return false;
    value = *last;
    return true;
}

void TMergedRows::Fill(std::size_t begin, std::size_t end, double* out) const
{
    end = std::min(end, m_rows);
    if (begin >= end)
        return;
    const std::size_t count = m_columns.size();
    if (m_keys.empty()) {
        const TColumnRows& longest = m_columns[m_longest];
        for (std::size_t r = begin; r < end; ++r) {
            *out++ = static_cast<double>(longest.Time(r)) / 1e6;
            for (std::size_t i = 0; i < count; ++i)
                *out++ = r < m_columns[i].Cells.size() ? m_columns[i].Cells[r] : kEmptyValue;
        }
        return;
    }
    // Where each column's rows stand at the first row asked for.
    std::vector<std::size_t> next(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<std::uint32_t>& rowOf = m_columns[i].RowOf;
        next[i] = static_cast<std::size_t>(std::lower_bound(rowOf.begin(), rowOf.end(), begin) - rowOf.begin());
    }
    for (std::size_t r = begin; r < end; ++r) {
        *out++ = static_cast<double>(m_keys[r]) / 1e6;
        for (std::size_t i = 0; i < count; ++i) {
            const TColumnRows& column = m_columns[i];
            if (next[i] < column.RowOf.size() && column.RowOf[next[i]] == r)
                *out++ = column.Cells[next[i]++];
            else
                *out++ = kEmptyValue;
        }
    }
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
    const auto hasNext = [&](std::size_t i) { return taken[i] < pending[i].size(); };
    std::int64_t key = 0;
    for (std::size_t merged = 0; merged < limit && earliestNextTime(count, hasNext, timeOf, key); ++merged) {
        for (std::size_t i = 0; i < count; ++i) {
            cells[i] = kEmptyValue;
            if (hasNext(i) && timeOf(i) == key) {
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
