// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TColumnInfo.h"
#include "TColumnObject.h"
#include "TColumnObjectNode.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace qlx {

struct TDataObject;

// An entry of the column chooser: Name + "(" + VarName + ")" and its column.
struct TColumnListEntry {
    QString Text;
    TColumnPtr Column;
};

// The columns of one workbook: finds them by variable name, links the 78 sensor
// slots to their columns and pushes every new row on to the formula columns that
// use it; a formula row is computed once all its inputs have delivered its time key.
//
// Columns are shared: whoever still holds a deleted column (a view's reader) keeps
// reading it, empty and detached.
class TColumnManager {
public:
    static constexpr int kSlotCount = 78;

    TColumnManager();
    ~TColumnManager();
    TColumnManager(const TColumnManager&) = delete;
    TColumnManager& operator=(const TColumnManager&) = delete;

    // A new column from `info`, registered.
    TColumnPtr CreateColumn(const TColumnInfo& info);
    // Appends the column to the list and links a formula column to its inputs (only
    // columns registered before it are found). Registering a column twice does nothing.
    void Register(const TColumnPtr& column);
    // The first column whose VarName equals `varName` without regard to case.
    TColumnPtr FindColumn(const QString& varName) const;

    int ColumnCount() const;
    // The columns in list order (a copy of the list).
    std::vector<TColumnPtr> Columns() const;
    QStringList GetVarNames() const;
    // RAW columns with a slot (slot <> -1), CALCULATED and TEMP columns.
    int VisibleColumnCount() const;
    std::vector<TColumnListEntry> GetColumnList() const;

    // Rows of `slot` (1..78) go to `column` from now on. Called by the sensor-column
    // synchronisation under the slot table's write lock.
    void MapSlot(const TColumnPtr& column, int slot) { MapSlot(column.get(), slot); }
    void MapSlot(TColumnObject* column, int slot);
    // The slot's column loses its slot (rows and column stay).
    void DetachSlot(int slot);
    TColumnPtr SlotColumn(int slot) const;

    // Appends a batch of pooled items in order to their slots' columns and computes
    // the formula rows they complete. Items of unlinked slots are dropped. Runs on
    // the data-handling thread; a formula that fails to evaluate gives an empty row.
    // Readers see a batch's rows of a column all at once.
    void AppendPooled(const TDataObject& batch);

    // False with "<variable>:variable not exist." when a variable names no column,
    // with the compiler's message when the text does not compile, and with an empty
    // message for a formula without variables.
    bool CheckFormula(const QString& text, QString& message) const;
    // True with a message naming the first formula column that uses `varName`.
    bool FindFormulaUsers(const QString& varName, QString& message) const;
    // Computes the formula column's rows again from all rows of its inputs (a column
    // with an empty SyncVarName is emptied first).
    void RecalculateColumn(const QString& varName);
    void RecalculateAll();
    // Removes the column and its links. Refused (false, nothing changed) while a
    // sensor slot feeds it.
    bool DeleteColumn(const QString& varName);
    // The column of info.VarName takes info's Name, UnitLocal and FormatStr.
    void UpdateColumn(const TColumnInfo& info);

    // Runs `read` between two appended batches, so that rows copied from several
    // columns inside it belong to one state of the workbook (a frame is not seen in
    // one column and missed in the next). Not to be called under this manager's lock.
    void ReadConsistent(const std::function<void()>& read) const;

    void ClearAll();
    // CollectOrder of every RAW and CALCULATED column := n.
    void SetRunNumber(int n);
    int MaxCollectOrder() const;

    // Where the user paused a run: the time key of the first frame each pause
    // dropped, in order. Rows of that run at or after a mark follow a gap.
    void AddPauseMark(int run, std::uint32_t timeKey);
    std::vector<std::uint32_t> PauseMarks(int run) const;
    void ClearPauseMarks(int run);
    // Every run's marks, by run number.
    std::map<int, std::vector<std::uint32_t>> AllPauseMarks() const;
    void SetAllPauseMarks(std::map<int, std::vector<std::uint32_t>> marks);

private:
    TColumnPtr FindColumnLocked(const QString& varName) const;
    void RegisterLocked(const TColumnPtr& column);
    void LinkFormulaInputs(TColumnObjectNode* own);
    void Propagate(const TColumnObjectNode* node, const TDataItem& row);
    void AppendToSlot(int slot, std::uint32_t timeKey, double value);
    // Stages a row of the batch being delivered on `column`, noting the column.
    TDataItem Stage(TColumnObject& column, std::uint32_t timeKey, double value);

    // After the slot table's and the views' locks, before any column's
    // (engine/core/LockOrder.h). Exclusive for structural changes, AppendPooled and
    // recalculation; shared for look-ups.
    mutable TRankedMutex<std::shared_mutex, TLockRank::ColumnManager> m_lock;
    std::vector<TColumnPtr> m_columns;
    // Own and dependency nodes of every column, in creation order.
    std::vector<std::unique_ptr<TColumnObjectNode>> m_nodes;
    // Index 1..78: the own node of the column fed by that slot.
    std::array<TColumnObjectNode*, kSlotCount + 1> m_slotLinks{};
    // Columns holding staged rows of the batch being delivered (AppendPooled only).
    std::vector<TColumnObject*> m_touched;
    // Pause marks by run number, ascending in each run.
    std::map<int, std::vector<std::uint32_t>> m_pauseMarks;
};

} // namespace qlx
