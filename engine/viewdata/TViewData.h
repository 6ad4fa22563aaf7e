// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TViewColumnReader.h"

#include <QStringList>

#include <vector>

namespace qlx {

class TColumnManager;

// The rows a merge of columns by time key gives, kept as each column's time keys and
// cells instead of laid out row by row: an hour's run is gathered with a copy of half
// its bytes, and any range of rows is laid out where and when it is wanted.
class TMergedRows {
public:
    std::size_t Count() const { return m_rows; }
    std::size_t Width() const { return m_columns.size() + 1; }
    // Rows [begin, end) laid end to end at `out`, Width() values each: the time key in
    // seconds, then each column's cell (kEmptyValue where it has no row at that time).
    // Several threads may lay out rows at once.
    void Fill(std::size_t begin, std::size_t end, double* out) const;
    // The newest of column `column`'s cells that holds a number (what a meter shows),
    // found without laying out the rows; false when none does.
    bool LastNumber(std::size_t column, double& value) const;

private:
    friend class TViewData;
    struct TColumnRows {
        TLargeArray<std::uint32_t> Keys;
        TLargeArray<double> Cells;
        std::int64_t Origin = 0;
        // The merged row of each of its rows; empty while row i holds the column's
        // row i (every column's rows meet at the same times, as a run records them).
        std::vector<std::uint32_t> RowOf;
        std::int64_t Time(std::size_t i) const { return static_cast<std::int64_t>(Keys[i]) - Origin; }
    };
    // Finds how the columns' rows meet: row by row, or merged by time.
    void Merge();

    std::vector<TColumnRows> m_columns;
    // Each row's time key; empty while the columns meet row by row, their longest
    // column then giving the times.
    std::vector<std::int64_t> m_keys;
    std::size_t m_longest = 0;
    std::size_t m_rows = 0;
};

// Merges any number of columns by time key into table rows (the data grid, and the
// recalculation of a formula column). Remembers how far each column has been merged.
class TViewData {
public:
    explicit TViewData(TColumnManager& manager);

    // Each key is lower-cased before its prefix is read; a key without a column gives
    // a reader that is always at its end. No keys: false, width 0.
    bool Bind(const QStringList& keys);
    // For the column manager itself, which already holds its lock: columns are found
    // with `find` and reads take no manager lock.
    bool BindUnderManagerLock(const QStringList& keys, const TColumnFinder& find);

    // Every row not yet merged, of the whole tables (not only the readers' 60000):
    // element 0 the time key in microseconds.
    void GetRows(TMDRealArray& rows);
    // The same rows laid end to end, Width() values each: no allocation per row.
    void GetFlatRows(std::vector<double>& values);
    // The same rows as GetFlatRows (element 0 in seconds), kept per column.
    void GetMergedRows(TMergedRows& rows);
    // The rows added since the last call, element 0 in seconds; at most as many as
    // the longest bound column shows (RowCount). Rows that do not fit come next time.
    void GetTimedRows(TMDRealArray& rows);

    int ColumnCount() const { return static_cast<int>(m_readers.size()); }
    int Width() const { return m_width; }
    // Of the i-th key's column (from 0); empty or 0 out of range or without a column.
    QString GetVarName(int i) const;
    QString GetUnit(int i) const;
    QString GetSyncVarName(int i) const;
    std::int32_t GetSensorId(int i) const;
    void Rewind();
    // The i-th key's column; null out of range or without a column.
    TColumnPtr Column(int i) const;
    // The keys as bound, and how many rows of the i-th key's column were merged.
    const QStringList& Keys() const { return m_keys; }
    int Position(int i) const;
    void SetPosition(int i, int position);

private:
    const TColumnPtr* ColumnAt(int i) const;
    bool BindWith(const QStringList& keys, const TColumnFinder& find);
    void Merge(TMDRealArray& rows, bool seconds, bool allRows, bool limitRows);
    // Hands each merged row to `emit` as its time key and its Width() - 1 cells.
    template <typename Emit>
    void MergeRows(bool allRows, bool limitRows, Emit&& emit);

    TColumnManager& m_manager;
    std::vector<TViewColumnReader> m_readers;
    QStringList m_keys;
    int m_width = 0;
    bool m_managerLocked = false;
};

} // namespace qlx
