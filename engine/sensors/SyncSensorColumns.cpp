// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyncSensorColumns.h"

#include <mutex>

namespace qlx {

namespace {

// Links slot i to the column of its variable, creating or taking over the column.
void linkSlot(int slot, const TSensorInfo& record, ISensorColumnSide& columns)
{
    const ISensorColumnSide::TColumnRef found = columns.FindColumn(record.VarName);
    TColumnObject* column = found.Column;
    if (!column) {
        column = columns.CreateRawColumn(slot, record);
    } else if (found.Slot == -1 && (found.SensorID != record.SensorID || found.Name != record.Name)) {
        columns.AdoptSlotRecord(column, slot, record);
    }
    // A column read from a file (slot 0) or already linked stays as it is.
    if (column)
        columns.MapSlot(column, slot);
}

} // namespace

bool SyncSensorColumns(TSensorIndicator& table, TSlotRecords& synced, ISensorColumnSide& columns)
{
    std::unique_lock lock(table.SlotLock);
    if (!table.SlotsChanged)
        return false;
    for (int i = 1; i <= kSlotCount; ++i) {
        const TSensorInfo& current = table.Slot(i);
        TSensorInfo& previous = synced[static_cast<std::size_t>(i)];
        if (current.SensorID == previous.SensorID)
            continue;
        if (previous.SensorID != 0)
            columns.DetachSlot(i);
        if (current.SensorID != 0)
            linkSlot(i, current, columns);
        previous = current;
    }
    table.SlotsChanged = false;
    return true;
}

} // namespace qlx
