// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TColumnInfo.h"
#include "TDataTable.h"
#include "engine/core/LockOrder.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qlx {

class TColumnFormula;

// One column of the workbook: a sensor channel or derived variable (RAW), a formula
// over other columns (CALCULATED) or a copy of a series' data (TEMP).
//
// Threads: the data-handling thread appends, the main thread and the view thread
// read, so every access to the rows, the last added item and the settings holds the
// column's lock. A delivered batch is staged by the writer and handed over with one
// lock of each column it touched; the staged rows and the formula row being
// assembled belong to the writer and are touched only under the column manager's
// exclusive lock. A column's lock comes after the column manager's in the lock
// order (engine/core/LockOrder.h); never two column locks at once.
class TColumnObject {
public:
    // Readers (views, grids) see at most this many rows; the table keeps all.
    static constexpr int kMaxReaderRows = 60000;
    // The writer prepares the table's next chunk when fewer free rows than this (or
    // than four batches) are left.
    static constexpr int kSpareHeadroomRows = 4096;

    TColumnObject();
    ~TColumnObject();
    TColumnObject(const TColumnObject&) = delete;
    TColumnObject& operator=(const TColumnObject&) = delete;

    // Takes the settings. A CALCULATED column gets a new formula compiled from its
    // text followed by "+0" (`formulaAsStored`: the text as written, for a column read
    // from a file); a formula that does not compile leaves a column that never
    // computes rows. Call before the column is registered.
    void Assign(const TColumnInfo& info, bool formulaAsStored = false);

    // Settings (copies taken under the lock).
    TColumnInfo Info() const;
    // Stores settings without touching the rows or the formula object.
    void SetInfo(const TColumnInfo& info);
    // Takes Name, UnitLocal and FormatStr of `info` (the column editor's change).
    void UpdateFrom(const TColumnInfo& info);
    // A sensor slot takes over this column: sensor ID, slot, Name, Description,
    // UnitLocal, VarName, Max, Min and both format texts come from `slotInfo`, the
    // formula text is cleared and the type stays.
    void AdoptSlotInfo(const TColumnInfo& slotInfo);
    QString Type() const;
    QString Name() const;
    QString VarName() const;
    QString UnitLocal() const;
    QString Formula() const;
    QString SyncVarName() const;
    std::int32_t Sensorid() const;
    std::int32_t Slot() const;
    void SetSlot(std::int32_t slot);
    std::int32_t CollectOrder() const;
    void SetCollectOrder(std::int32_t order);
    double Max() const;
    double Min() const;
    // FormatStr, or "0.0000" when it is empty.
    QString GetFormatStr() const;

    QString ElementName() const { return m_elementName; }
    int DuplicateCounter() const;
    void SetDuplicateCounter(int counter);

    // Appends a row, which also becomes the last added item; answers its index.
    // `stored` receives the row as stored (with its row number).
    int AddItem(const TDataItem& item, TDataItem* stored = nullptr);
    // Appends `count` rows in order under one lock, as that many AddItem calls would
    // (the rows of a file being loaded).
    void AppendRows(const TStagedRow* rows, int count);
    // Row access for the grid editor; reads outside give the empty item, writes
    // outside are ignored.
    TDataItem GetItem(int index) const;
    TDataItem FirstItem() const;
    TDataItem LastItem() const;
    void DeleteItem(int index);
    void InsertItem(int index, const TDataItem& item);
    void SetItem(int index, const TDataItem& item);
    // The copy of the last appended row (zeroed when the column is cleared).
    TDataItem LastAdded() const;

    // min(rows, 60000): what every reader sees.
    int RowCount() const;
    // All rows, beyond the readers' limit too (file writer, recalculation).
    int ItemCount() const;
    // Copies the rows from `from` up to RowCount (or up to the last row when
    // `allRows`), in one pass under the lock.
    std::vector<TDataItem> ReadRows(int from, bool allRows = false) const;
    // The time keys and values of every row from `from` on (all rows, not only the
    // readers' 60000), appended to `keys` and `values`.
    void ReadKeysAndValues(int from, TLargeArray<std::uint32_t>& keys, TLargeArray<double>& values) const;
    // Every stored row, also those a replay has not shown yet: what a save keeps.
    std::vector<TDataItem> ReadStoredRows() const;
    // Time key of the last row, 0 when empty.
    std::uint32_t LastTime() const;
    // The time key that reads as 0 s. A run recorded with the points before its
    // trigger starts its keys at its first point, which lies this far before the
    // trigger; every time shown (and a formula's TIMESTAMP@) is key minus origin,
    // while keys stay unsigned and ordered. 0 for every other run. Cleared with
    // the rows; moves and copies with them.
    std::uint32_t TimeOrigin() const { return m_timeOrigin.load(std::memory_order_relaxed); }
    void SetTimeOrigin(std::uint32_t origin) { m_timeOrigin.store(origin, std::memory_order_relaxed); }
    // A row's time in microseconds from the origin (negative before it).
    std::int64_t SignedTime(std::uint32_t timeKey) const
    {
        return static_cast<std::int64_t>(timeKey) - static_cast<std::int64_t>(TimeOrigin());
    }
    // Grows with every change of the rows (appended, typed, inserted, deleted,
    // cleared); a replay moving the rows aside and back leaves it as it was. The
    // workbook compares it to know whether its rows changed since the last save.
    std::uint64_t EditCount() const { return m_edits.load(std::memory_order_relaxed); }

    // Empties the rows and the formula row being assembled; a TEMP column keeps its rows.
    void ClearData();
    // A new column with the same settings, element name and a copy of every row
    // (renumbered 1..n).
    std::shared_ptr<TColumnObject> Clone() const;
    // Moves every row of `source` into this column, whose own rows go: the rows
    // change hands without a copy, and the chunk made ready for the source's next
    // rows is let go, so a kept run takes no more room than its rows.
    // `source` is left without rows; its settings and last reading stay. Never
    // holds both columns' locks.
    void TakeRowsOf(TColumnObject& source);
    // Rows the column holds memory for (the readers' limit aside).
    int ReservedRows() const;

    // Replay. While replayed a column shows only the first of its stored rows, as
    // many as were handed back so far; the rows themselves stay where they are.
    // EnterReplay and RestartReplay show none; ReplayStep shows the next rows of run
    // `run` whose time key is at or below `clock` and answers whether every row is
    // shown (a column of another run answers true); LeaveReplay shows every row
    // again. Entering twice or leaving without entering changes nothing, so no rows
    // are lost; clearing the data while replayed shows none and keeps the rows.
    void EnterReplay();
    void RestartReplay();
    bool ReplayStep(std::int32_t run, std::uint64_t clock);
    void LeaveReplay();
    bool InReplay() const;

    // Formula side. The column manager links inputs and offers rows under its lock.
    bool HasFormula() const { return m_formula != nullptr; }
    // The variables of the formula as compiled by Assign, in formula order.
    QStringList FormulaVariables() const { return m_variables; }
    std::uint64_t AllInputsMask() const { return m_allInputs; }
    // Points formula variable `input` at this column's copy of that input's value.
    void BindFormulaInput(int input, const QString& variable);
    // Input `input` (bit `mask`) delivered `value` at `time`. When every input has
    // delivered this time key the formula row is staged (`appended` receives it as
    // it will be stored) and the answer is true. An older time key than the one
    // being assembled is ignored; a newer one starts a new row.
    bool OfferInput(std::uint64_t mask, std::uint32_t time, int input, double value, TDataItem* appended);

    // Writer side of a delivered batch (column manager's exclusive lock held): a row
    // is staged and answered as it will be stored, row number included; the staged
    // rows go into the table together, under one lock, at CommitStagedRows.
    TDataItem StageRow(std::uint32_t time, double value);
    bool HasStagedRows() const { return !m_staged.empty(); }
    void CommitStagedRows();
    // The message of the last failed evaluation of this column's formula (empty
    // when none failed since the data were last cleared).
    QString FormulaError() const;
    void SetFormulaError(const QString& error);

private:
    int AddItemLocked(const TDataItem& item);

    mutable TRankedMutex<std::mutex, TLockRank::Column> m_lock;
    TColumnInfo m_info;
    TDataTable m_table;
    TDataItem m_lastItem = TDataItem::Zero();
    // Rows the readers see: while replayed, only the first m_replayPosition.
    int shownRows() const;
    // How many rows the replay has handed back.
    int m_replayPosition = 0;
    bool m_inReplay = false;
    QString m_elementName = QStringLiteral("Column");
    int m_duplicateCounter = 0;
    std::atomic<std::uint64_t> m_edits{0};
    std::atomic<std::uint32_t> m_timeOrigin{0};

    // The writer's rows of the batch being delivered, and the table's row count
    // when the first of them was staged.
    std::vector<TStagedRow> m_staged;
    int m_stagedBase = 0;

    // The formula row being assembled.
    std::uint32_t m_pendingTime = 0;
    std::uint64_t m_arrived = 0;
    std::uint64_t m_allInputs = 0;
    std::unique_ptr<TColumnFormula> m_formula;
    // One value per formula variable, in formula order; the formula reads them.
    QStringList m_variables;
    std::unique_ptr<double[]> m_inputs;
    int m_inputCount = 0;
    QString m_formulaError;
};

using TColumnPtr = std::shared_ptr<TColumnObject>;

} // namespace qlx
